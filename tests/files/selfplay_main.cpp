// Games of the UCI engine against itself, written as PGN by our writer with each game's moves in
// a "UciMoves" tag, for checking the reader against the moves as played.
//
//   zf_selfplay ENGINE GAMES DEPTH SEED > games.pgn
//
// The first two to seven half-moves of each game are random legal moves, so that the games differ.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game_move.h"
#include "child_process.h"
#include "files/pgn_writer.h"

namespace {

// The same xorshift64* step as the random game generator, used here to pick opening moves.
uint64_t Next(uint64_t* s) {
  *s ^= *s >> 12;
  *s ^= *s << 25;
  *s ^= *s >> 27;
  return *s * 0x2545F4914F6CDD1DULL;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: zf_selfplay ENGINE GAMES DEPTH SEED\n");
    return 2;
  }
  const int games = std::atoi(argv[2]);
  const std::string depth = argv[3];
  // The seed is spread and offset by 1, so seed 0 still gives state 1.
  uint64_t rng = std::strtoull(argv[4], nullptr, 10) * 0x9E3779B97F4A7C15ULL + 1;
  zf::testing::ChildProcess engine(argv[1]);
  // Any failure to start the engine or to finish the uci handshake exits with 1 before anything is
  // printed.
  if (!engine.Started() || !engine.Send("uci") || !engine.WaitFor("uciok", -1)) return 1;
  auto pos = zf::Position::Create();
  auto scratch = zf::Position::Create();
  std::cout << "% Engine games written by tests/files/zf_selfplay " << argv[2] << " " << argv[3] << " " << argv[4]
            << "\n\n";
  for (int n = 1; n <= games; ++n) {
    std::string error;
    zf::SetFromFen(*pos, zf::StartFen, &error);
    engine.Send("ucinewgame");
    std::vector<zf::Move> moves;
    std::string uci;
    // Next % 6 falls in 0..5, so each game opens with 2 to 7 random half-moves.
    const int openingPlies = 2 + static_cast<int>(Next(&rng) % 6);
    std::string result = "*";
    // Games are cut at 160 half-moves and then keep the result "*".
    for (int ply = 0; ply < 160; ++ply) {
      const std::vector<zf::Move> legal = zf::LegalGameMoves(*pos);
      if (legal.empty()) {
        // With an empty legal list a "#" suffix means the mover is mated, so white to move gives
        // "0-1". Any other suffix is stalemate.
        const std::string suffix = zf::CheckSuffix(*pos, legal);
        result = suffix == "#" ? (pos->SideToMove == zf::White ? "0-1" : "1-0") : "1/2-1/2";
        break;
      }
      zf::Move m;
      if (ply < openingPlies) {
        m = legal[Next(&rng) % legal.size()];
      } else {
        std::string position = "position startpos";
        // Each move in uci already carries a leading space, so " moves" plus uci gives a correctly
        // spaced list.
        if (!uci.empty()) position.append(" moves").append(uci);
        engine.Send(position);
        engine.Send(std::string("go depth ").append(depth));
        const std::string best = engine.WaitFor("bestmove", -1).value_or("");
        zf::Move chosen;
        // "bestmove " is 9 characters, so the move starts at 9. The shortest reply, such as
        // "bestmove e2e4", has 13. With no ponder part, find returns npos and substr runs to the
        // end. A bad reply ends the game with "*".
        if (best.size() < 13 || !zf::ParseUciMove(best.substr(9, best.find(' ', 9) - 9), &chosen)) break;
        bool found = false;
        for (const zf::Move& l : legal)
          if (l.From == chosen.From && l.To == chosen.To && (l.Kind < zf::KindPromoteQueen || l.Kind == chosen.Kind))
            m = l, found = true;
        if (!found) {
          std::fprintf(stderr, "game %d: engine move %s is not legal\n", n, best.c_str());
          return 1;
        }
      }
      zf::PlayGameMove(*pos, m);
      moves.push_back(m);
      uci.append(" ").append(zf::UciMoveText(m));
    }
    std::string text;
    const std::vector<zf::PgnTag> tags = {
        {"Event", "Selbstspiel " + std::to_string(n)}, {"Site", "Zanderfeld"}, {"Date", "2026.12.12"},
        {"Round", std::to_string(n)},  {"White", "Zanderfeld"}, {"Black", "Zanderfeld"},
        {"Result", result},            {"UciMoves", uci.empty() ? uci : uci.substr(1)}};
    if (!zf::WritePgnGame(*scratch, std::string(zf::StartFen), moves, tags, &text, &error)) {
      std::fprintf(stderr, "game %d: %s\n", n, error.c_str());
      return 1;
    }
    std::cout << text;
  }
  // The engine is told to quit, then its input is closed, then the program waits for it to exit.
  engine.Send("quit");
  engine.CloseInput();
  engine.Exited(-1);
  return 0;
}
