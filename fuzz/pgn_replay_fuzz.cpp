// Replaying the games of a PGN text: comments and variations, move tokens, SAN matching. What
// was replayed, written out again as standard PGN, must replay to the same moves.
#include <cstdint>
#include <memory>
#include <sstream>

#include "board/fen.h"
#include "board/game_move.h"
#include "files/pgn_index.h"
#include "files/pgn_reader.h"
#include "files/pgn_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<zf::Position> pos = zf::Position::Create();
  static std::unique_ptr<zf::Position> scratch = zf::Position::Create();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  zf::PgnScanner scanner(in);
  zf::PgnGame game;
  // A few games are enough per input; the scan has its own target.
  for (int games = 0; games < 8 && scanner.Next(game); ++games) {
    zf::PgnGame setUp = game;
    setUp.MoveText.clear();
    zf::ReadPgnGame(*pos, setUp);
    const std::string startFen = zf::ToFen(*pos);

    const zf::PgnReplay replay = zf::ReadPgnGame(*pos, game);
    // A game that starts with black to move has an empty entry first.
    if (replay.HalfMoves < 0 || replay.HalfMoves > pos->Game.GameIndex) __builtin_trap();
    // Whatever was replayed must leave a position the rest of the program can use.
    zf::LegalGameMoves(*pos);
    const std::string endFen = zf::ToFen(*pos);
    std::string error;
    if (!zf::SetFromFen(*scratch, endFen, &error)) __builtin_trap();
    // The writer checks every move again, which costs several replays: the first game only, if short.
    if (games > 0 || !replay.Problem.empty() || replay.HalfMoves > 40) continue;

    const std::vector<zf::Move> moves = zf::GameMoves(pos->Game);
    if (static_cast<int>(moves.size()) != replay.HalfMoves) __builtin_trap();
    std::string text;
    if (!zf::WritePgnGame(*scratch, startFen, moves, {}, &text, &error)) __builtin_trap();
    std::istringstream written(text);
    zf::PgnScanner again(written);
    zf::PgnGame back;
    if (!again.Next(back)) __builtin_trap();
    const zf::PgnReplay second = zf::ReadPgnGame(*scratch, back);
    if (second.HalfMoves != replay.HalfMoves || second.Unmatched != 0 || zf::ToFen(*scratch) != endFen)
      __builtin_trap();
  }
  return 0;
}
