// The book probe on real books: its choices for given seeds stay as they were.
#include <filesystem>

#include "book_fixture.h"

namespace zf::testing {
namespace {

std::string Chosen(const BookProbeResult& r) {
  if (r.BookFrom == 0 && r.BookTo == 0) return "";
  return UciMoveText({r.BookFrom, r.BookTo, 0});
}

struct Pinned {
  const char* Line;  // moves from the start position
  uint32_t Seed;
  size_t Candidates;
  const char* Pick;
};

// Picks of the default book (built from data/openings.pgn), as the program has always made them.
const Pinned DefaultBookPicks[] = {
    {"", 1u, 7, "g1f3"},
    {"", 7u, 7, "b2b4"},
    {"", 2024u, 7, "e2e4"},
    {"", 4000000000u, 7, "b2b3"},
    {"e2e4", 1u, 8, "e7e6"},
    {"e2e4", 7u, 8, "g8f6"},
    {"e2e4", 2024u, 8, "e7e5"},
    {"e2e4", 4000000000u, 8, "c7c6"},
    {"d2d4", 1u, 3, "d7d5"},
    {"e2e4 c7c5 g1f3", 1u, 4, "g8f6"},
    {"e2e4 c7c5 g1f3", 7u, 4, "d7d6"},
    {"e2e4 e7e5 g1f3 b8c6 f1b5", 1u, 7, "f7f5"},
    {"e2e4 e7e5 g1f3 b8c6 f1b5", 7u, 7, "d7d6"},
    {"e2e4 e7e5 g1f3 b8c6 f1b5", 2024u, 7, "a7a6"},
    {"e2e4 e7e5 g1f3 b8c6 f1b5", 4000000000u, 7, "f8c5"},
    {"d2d4 d7d5 c2c4 e7e6 b1c3 g8f6", 1u, 3, "c1g5"},
    {"g1f3 d7d5", 1u, 2, "c2c4"},
    {"a2a3 h7h6", 1u, 0, ""},  // not in the book
};

TEST(BookOnARealBook, SeedsGiveThePinnedPicks) {
  const std::string book = ZF_DEFAULT_BOOK;
  for (const Pinned& p : DefaultBookPicks) {
    SCOPED_TRACE(std::string(p.Line) + " seed " + std::to_string(p.Seed));
    auto pos = Position::Create();
    std::string error;
    ASSERT_TRUE(PlayUciMoves(*pos, p.Line, &error)) << error;
    const BookProbeResult r = BookProbe(book, pos->HashWord1[1], pos->StartKey, pos->SideToMove, p.Seed);
    EXPECT_EQ(r.Candidates.size(), p.Candidates);
    EXPECT_EQ(Chosen(r), p.Pick);
  }
}

}  // namespace
}  // namespace zf::testing
