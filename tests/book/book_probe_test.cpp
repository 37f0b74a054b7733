// Probing the book: candidates, result counts and the random choice.
#include <algorithm>
#include <map>
#include <set>

#include "board/lagged_random.h"
#include "book_fixture.h"

namespace zf::testing {
namespace {

// Two candidates are equal only when both squares and all three result counts agree; their order
// in the result is checked by ExpectCandidates, not here.
bool SameCandidate(const BookCandidate& a, const BookCandidate& b) {
  return a.From == b.From && a.To == b.To && a.WhiteWins == b.WhiteWins && a.Draws == b.Draws &&
         a.BlackWins == b.BlackWins;
}

// The counts follow the field order of BookCandidate: white wins, draws, black wins; the squares
// come from the UCI text through M.
BookCandidate Cand(const char* uci, int white, int draws, int black) {
  const Move m = M(uci);
  return {m.From, m.To, white, draws, black};
}

// Compares index by index, so the probe must list candidates in the order the book first shows
// them; the size assertion stops the loop before it could index past the end.
void ExpectCandidates(const BookProbeResult& r, const std::vector<BookCandidate>& expected) {
  ASSERT_EQ(r.Candidates.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_TRUE(SameCandidate(r.Candidates[k], expected[k]))
        << "candidate " << k << ": " << r.Candidates[k].From << "-" << r.Candidates[k].To << " "
        << r.Candidates[k].WhiteWins << "/" << r.Candidates[k].Draws << "/" << r.Candidates[k].BlackWins;
}

// Each test gets a fresh temporary folder whose book file starts absent, and every AddGame adds
// one record to it.
class BookProbeTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string book = dir.File("buch");
  uint32_t start = StartKey();
};

// Here e2e4 counts one white and one black win (1/0/1) and d2d4 one draw (0/1/0); both won or drew
// for white, so over 1000 seeds each should come up well over 400 times.
TEST_F(BookProbeTest, ThreeGamesFromTheStartGiveTwoEquallyLikelyMoves) {
  AddGame(book, {"e2e4", "e7e5"}, "1-0");
  AddGame(book, {"e2e4", "c7c5"}, "0-1");
  AddGame(book, {"d2d4", "d7d5"}, "1/2-1/2");

  std::map<std::string, int> picks;
  for (uint32_t seed = 0; seed < 1000; ++seed) {
    const BookProbeResult r = BookProbe(book, start, start, White, seed);
    EXPECT_TRUE(r.Opened);
    ExpectCandidates(r, {Cand("e2e4", 1, 0, 1), Cand("d2d4", 0, 1, 0)});
    ++picks[Chosen(r)];
  }
  EXPECT_EQ(picks.size(), 2u);
  EXPECT_GT(picks["e2e4"], 400);
  EXPECT_GT(picks["d2d4"], 400);
}

TEST_F(BookProbeTest, TheSideToMoveOnlyPlaysMovesThatDidNotOnlyLose) {
  AddGame(book, {"e2e4", "e7e5", "g1f3"}, "1-0");
  AddGame(book, {"e2e4", "c7c5", "g1f3"}, "1-0");
  AddGame(book, {"e2e4", "c7c5", "b1c3"}, "1-0");
  const uint32_t afterE4 = KeyAfter({"e2e4"});

  // Every game was won by white, so for black both replies only lost: they are still listed, but
  // none is chosen.
  const BookProbeResult black = BookProbe(book, afterE4, start, Black, 7);
  ExpectCandidates(black, {Cand("e7e5", 1, 0, 0), Cand("c7c5", 2, 0, 0)});
  EXPECT_EQ(Chosen(black), "");

  // Only the key counts: the same arrangement with white to move takes the white wins.
  const BookProbeResult white = BookProbe(book, afterE4, start, White, 7);
  EXPECT_EQ(white.Candidates.size(), 2u);
  EXPECT_NE(Chosen(white), "");
}

// A game of one move gives the start an entry with nothing after it, so the start sees only d2d4,
// and the position after the last move of the second game sees nothing.
TEST_F(BookProbeTest, TheLastEntryOfARecordNeverMatches) {
  AddGame(book, {"e2e4"}, "1-0");
  AddGame(book, {"d2d4", "d7d5"}, "1-0");

  ExpectCandidates(BookProbe(book, start, start, White, 1), {Cand("d2d4", 1, 0, 0)});
  EXPECT_TRUE(BookProbe(book, KeyAfter({"e2e4"}), start, Black, 1).Candidates.empty());
  EXPECT_TRUE(BookProbe(book, KeyAfter({"d2d4", "d7d5"}), start, White, 1).Candidates.empty());
}

TEST_F(BookProbeTest, OnlyTheThreeResultTextsCount) {
  // Near misses of the three exact texts: a trailing space, an empty text, partial or extended
  // forms and a multi-byte text.
  const char* ignored[] = {"*", "1-0 ", "", "1/2", "0-1x", "\xc2\xbd-\xc2\xbd"};
  for (const char* text : ignored) AddGame(book, {"e2e4", "e7e5"}, text);

  for (uint32_t seed = 0; seed < 50; ++seed) {
    const BookProbeResult r = BookProbe(book, start, start, White, seed);
    ExpectCandidates(r, {Cand("e2e4", 0, 0, 0)});
    EXPECT_EQ(Chosen(r), "") << "a move without counted games is never chosen";
  }
  AddGame(book, {"e2e4", "e7e5"}, "0-1");
  AddGame(book, {"e2e4", "e7e5"}, "1/2-1/2");
  // Now e2e4 has one black win and one draw, and the six ignored records still add nothing.
  ExpectCandidates(BookProbe(book, start, start, White, 1), {Cand("e2e4", 0, 1, 1)});
}

TEST_F(BookProbeTest, MatchesByKeyAcrossTranspositionsAndTakesTheFirstMatch) {
  AddGame(book, {"d2d4", "g8f6", "g1f3", "d7d5"}, "1-0");
  AddGame(book, {"g1f3", "g8f6", "d2d4", "e7e6"}, "0-1");
  // The position after Nf3 comes twice in this game; its first follow-up counts, once.
  AddGame(book, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "b8c6"}, "1/2-1/2");

  // The first two games reach this position by different orders; the third leaves and re-enters
  // the position after Nf3 but only its first reply, g8f6, counts, so b8c6 never appears.
  ExpectCandidates(BookProbe(book, KeyAfter({"d2d4", "g8f6", "g1f3"}), start, Black, 1),
                   {Cand("d7d5", 1, 0, 0), Cand("e7e6", 0, 0, 1)});
  ExpectCandidates(BookProbe(book, KeyAfter({"g1f3"}), start, Black, 1), {Cand("g8f6", 0, 1, 1)});
  // Back at the start position, every record plays its first move.
  ExpectCandidates(BookProbe(book, start, start, White, 1), {Cand("d2d4", 1, 0, 0), Cand("g1f3", 0, 1, 1)});
}

// The seed decides among the moves that won or drew for the side to move; these picks are the
// ones the program has always made, so a changed generator or draw order shows here.
TEST_F(BookProbeTest, TheSeedGivesThePinnedChoice) {
  AddGame(book, {"e2e4", "e7e5"}, "1-0");
  AddGame(book, {"d2d4", "d7d5"}, "0-1");  // lost for white: never chosen
  AddGame(book, {"c2c4", "e7e5"}, "1/2-1/2");
  AddGame(book, {"g1f3", "d7d5"}, "1-0");
  // Of the four first moves d2d4 only lost for white, so three moves are eligible and every one
  // should appear among the pinned seeds.
  const struct {
    uint32_t Seed;
    const char* Pick;
  } pinned[] = {
      {0u, "c2c4"},  {1u, "e2e4"},     {2u, "e2e4"},         {4u, "g1f3"},
      {99u, "c2c4"}, {12345u, "c2c4"}, {2147483648u, "c2c4"}, {4294967295u, "g1f3"},
  };
  std::set<std::string> picks;
  for (const auto& p : pinned) {
    EXPECT_EQ(Chosen(BookProbe(book, start, start, White, p.Seed)), p.Pick) << p.Seed;
    picks.insert(p.Pick);
  }
  EXPECT_EQ(picks.size(), 3u) << "the seeds between them pick every eligible move";
}

TEST_F(BookProbeTest, ADrawOfZeroStillPlaysTheOnlyBookMove) {
  // Searches for the first seed whose first Below(1000) draw is 0, the lowest value the draw can
  // take.
  uint32_t seed = 0;
  while (LaggedRandom(seed).Below(1000) != 0) ++seed;
  AddGame(book, {"e2e4", "e7e5"}, "1-0");
  EXPECT_EQ(Chosen(BookProbe(book, start, start, White, seed)), "e2e4") << seed;
}

// A missing file opens nothing, so there are neither candidates nor a choice.
TEST_F(BookProbeTest, NoFileMeansNoMove) {
  const BookProbeResult r = BookProbe(dir.File("missing"), start, start, White, 1);
  EXPECT_FALSE(r.Opened);
  EXPECT_TRUE(r.Candidates.empty());
  EXPECT_EQ(Chosen(r), "");
}

TEST_F(BookProbeTest, PollsBetweenRecords) {
  for (int k = 0; k < 5; ++k) AddGame(book, {"e2e4", "e7e5"}, "1-0");
  int polls = 0;
  // The callback counts calls; with five records it must be called at least once per record.
  BookProbe(book, start, start, White, 1, [&] { ++polls; });
  EXPECT_GE(polls, 5);
}

}  // namespace
}  // namespace zf::testing
