#include <algorithm>
#include <fstream>
#include <sstream>

#include "board/perft.h"
#include "helpers.h"

namespace zf {
namespace {

struct PerftCase {
  std::string fen;
  std::vector<uint64_t> counts;  // depth 1, 2, ...
};

// The positions and published counts that bench/perft.sh also runs, to its deeper depths.
std::vector<PerftCase> ReadPerftPositions() {
  std::vector<PerftCase> cases;
  std::ifstream in(ZF_PERFT_POSITIONS);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PerftCase c;
    std::getline(fields, c.fen, ';');
    c.fen.erase(c.fen.find_last_not_of(' ') + 1);
    std::string rest, depth;
    std::getline(fields, rest);
    std::replace(rest.begin(), rest.end(), ';', ' ');
    std::istringstream counts(rest);
    for (uint64_t count = 0; counts >> depth >> count;) {
      EXPECT_EQ(depth, std::string("D").append(std::to_string(c.counts.size() + 1))) << line;
      c.counts.push_back(count);
    }
    cases.push_back(c);
  }
  return cases;
}

TEST(Perft, MatchesPublishedCounts) {
  const std::vector<PerftCase> cases = ReadPerftPositions();
  ASSERT_EQ(cases.size(), 5u) << ZF_PERFT_POSITIONS;
  for (const PerftCase& c : cases) {
    auto pos = testing::FromFen(c.fen);
    // The deeper counts are for the benchmark.
    for (size_t d = 0; d < c.counts.size() && c.counts[d] <= 200000; ++d)
      EXPECT_EQ(Perft(*pos, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
    // Perft leaves the game position as it was.
    EXPECT_EQ(ToFen(*pos).substr(0, 20), c.fen.substr(0, 20));
  }
}

// Positions where a move's legality turns on a pin, an en-passant capture that uncovers a line,
// castling beside attacked squares or a promotion that checks: the last level judges such moves
// from the board without making them, and these counts (checked against other generators) catch
// a wrong judgement.
TEST(Perft, PinsEnPassantCastlingAndPromotions) {
  const struct {
    const char* fen;
    int depth;
    uint64_t count;
  } cases[] = {
      {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 5, 185429},
      {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 5, 135655},
      {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 5, 206379},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 5, 120330},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 5, 141077},
      {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826},
      {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50509},
      {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 5, 266199},
      {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4, 31961},
      {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 5, 38983},
      {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 5, 18135},
      {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
      {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 6, 43261},
      {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
  };
  for (const auto& c : cases) {
    auto pos = testing::FromFen(c.fen);
    EXPECT_EQ(Perft(*pos, c.depth), c.count) << c.fen;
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
