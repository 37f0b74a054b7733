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
