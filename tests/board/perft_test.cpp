#include "board/perft.h"
#include "helpers.h"

namespace zf {
namespace {

struct PerftCase {
  const char* fen;
  std::vector<uint64_t> counts;  // depth 1, 2, ...
};

// Published node counts; the deeper ones run in bench/perft.sh.
TEST(Perft, MatchesPublishedCounts) {
  const PerftCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281}},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862}},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238}},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467}},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
  };
  for (const PerftCase& c : cases) {
    auto pos = testing::FromFen(c.fen);
    for (size_t d = 0; d < c.counts.size(); ++d)
      EXPECT_EQ(Perft(*pos, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
    // Perft leaves the game position as it was.
    EXPECT_EQ(ToFen(*pos).substr(0, 20), std::string(c.fen).substr(0, 20));
  }
}

TEST(Perft, DivideAddsUpAndMatchesLegalMoves) {
  auto pos = Position::Create();
  pos->NewGameState();
  ASSERT_TRUE(PlayGameMove(*pos, testing::M("e2e4")));
  uint64_t sum = 0;
  size_t rootMoves = 0;
  const uint64_t total = Perft(*pos, 3, [&](const Move&, uint64_t n) { sum += n, ++rootMoves; });
  EXPECT_EQ(sum, total);
  EXPECT_EQ(rootMoves, LegalGameMoves(*pos).size());
  EXPECT_EQ(total, 13160u);
}

}  // namespace
}  // namespace zf
