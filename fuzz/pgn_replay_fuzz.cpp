// Replaying the games of a PGN text: comments and variations, move tokens, SAN matching.
#include <cstdint>
#include <memory>
#include <sstream>

#include "board/fen.h"
#include "board/game_move.h"
#include "files/pgn_index.h"
#include "files/pgn_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<zf::Position> pos = zf::Position::Create();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  zf::PgnScanner scanner(in);
  zf::PgnGame game;
  // A few games are enough per input; the scan has its own target.
  for (int games = 0; games < 8 && scanner.Next(game); ++games) {
    const zf::PgnReplay replay = zf::ReadPgnGame(*pos, game);
    // A game that starts with black to move has an empty entry first.
    if (replay.HalfMoves < 0 || replay.HalfMoves > pos->Game.GameIndex) __builtin_trap();
    // Whatever was replayed must leave a position the rest of the program can use.
    zf::LegalGameMoves(*pos);
    std::string error;
    if (!zf::SetFromFen(*pos, zf::ToFen(*pos), &error)) __builtin_trap();
  }
  return 0;
}
