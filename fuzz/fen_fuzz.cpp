// The FEN parser, and that what it accepts it writes back as FEN it accepts again unchanged.
#include <cstdint>
#include <memory>
#include <string_view>

#include "board/fen.h"
#include "board/game_move.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<zf::Position> pos = zf::Position::Create();
  const std::string_view fen(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!zf::SetFromFen(*pos, fen, &error)) {
    if (error.empty()) __builtin_trap();  // a refusal says why
    return 0;
  }
  const std::string written = zf::ToFen(*pos);
  if (!zf::SetFromFen(*pos, written, &error)) __builtin_trap();
  if (zf::ToFen(*pos) != written) __builtin_trap();
  zf::BoardText(*pos);
  for (const zf::Move& m : zf::LegalGameMoves(*pos)) {
    if (!zf::PlayGameMove(*pos, m)) __builtin_trap();
    zf::LegalGameMoves(*pos);
    zf::ToFen(*pos);
    if (!zf::SetFromFen(*pos, written, &error)) __builtin_trap();
  }
  return 0;
}
