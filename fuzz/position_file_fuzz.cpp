// Position files: reading, checking and loading one as a new game; what loads, saved again,
// loads to the same position.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "board/fen.h"
#include "board/game_move.h"
#include "files/position_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<zf::Position> pos = zf::Position::Create();
  const std::string& path = zf::fuzz::WriteInput(data, size);
  std::string error;
  const std::string before = zf::ToFen(*pos);
  if (!zf::LoadPositionFile(path, *pos, &error)) {
    if (zf::ToFen(*pos) != before) __builtin_trap();  // a failed load leaves the board alone
    return 0;
  }
  // A loaded position can be played from and written back.
  for (const zf::Move& m : zf::LegalGameMoves(*pos)) zf::IsLegalGameMove(*pos, m);
  const std::string loaded = zf::ToFen(*pos);
  const std::string text = zf::PositionFileText(*pos);
  zf::fuzz::WriteInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!zf::LoadPositionFile(path, *pos, &error) || zf::ToFen(*pos) != loaded) __builtin_trap();
  return 0;
}
