// The indexed book probe: the same answers as reading the whole file, on real books, and a fresh
// index whenever the file changes.
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>

#include "book_fixture.h"

namespace zf::testing {
namespace {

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
  BookIndex index;
  for (const Pinned& p : DefaultBookPicks) {
    SCOPED_TRACE(std::string(p.Line) + " seed " + std::to_string(p.Seed));
    auto pos = Position::Create();
    std::string error;
    ASSERT_TRUE(PlayUciMoves(*pos, p.Line, &error)) << error;
    const BookProbeResult r = BookProbe(book, pos->HashWord1[1], pos->StartKey, pos->SideToMove, p.Seed);
    EXPECT_EQ(r.Candidates.size(), p.Candidates);
    EXPECT_EQ(Chosen(r), p.Pick);
    const BookProbeResult fast = index.Probe(book, pos->HashWord1[1], pos->StartKey, pos->SideToMove, p.Seed);
    EXPECT_EQ(fast.Candidates.size(), p.Candidates);
    EXPECT_EQ(Chosen(fast), p.Pick);
  }
  EXPECT_TRUE(index.Indexed());
}

// Games that keep to a few moves per position, so that lines share positions, transpose, repeat
// positions inside a game (knights out and back) and end in every kind of result text.
void WriteNarrowGames(const std::string& book, int games, uint32_t seed) {
  std::mt19937 random(seed);
  const char* results[] = {"1-0", "0-1", "1/2-1/2", "*", "1-0", "0-1"};
  std::string bytes;
  for (int g = 0; g < games; ++g) {
    auto pos = Position::Create();
    const int length = 1 + static_cast<int>(random() % 40);
    for (int ply = 0; ply < length; ++ply) {
      std::vector<Move> moves = GeneratedGameMoves(*pos);
      if (moves.empty()) break;
      const size_t width = std::min<size_t>(moves.size(), 3);
      size_t pick = random() % width;
      bool played = false;
      for (size_t tries = 0; tries < moves.size() && !played; ++tries)
        played = PlayGameMove(*pos, moves[(pick + tries) % moves.size()]);
      if (!played) break;
    }
    bytes += EncodeBookRecord(pos->Game, results[random() % 6]);
  }
  std::string error;
  ASSERT_TRUE(AppendToBook(book, bytes, &error)) << error;
}

// Every position that occurs in the book, and one that does not.
std::vector<uint32_t> KeysOf(const std::string& book) {
  std::set<uint32_t> keys{0x5EED5EEDu};
  bool opened = false;
  for (const std::string& line : BookLister(book, &opened)) {
    // Move lines: "e2-e4 0 <key> ".
    const size_t first = line.find(' '), second = line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos || line.find('-') != 2) continue;
    keys.insert(static_cast<uint32_t>(std::stoul(line.substr(second + 1))));
  }
  return {keys.begin(), keys.end()};
}

TEST(BookOnARealBook, TheIndexAnswersAsTheFullReadForEveryPositionAndSeed) {
  TempDir dir;
  const std::string narrow = dir.File("narrow");
  WriteNarrowGames(narrow, 3000, 20261212);
  for (const std::string& book : {std::string(ZF_DEFAULT_BOOK), narrow}) {
    SCOPED_TRACE(book);
    BookIndex index;
    const std::vector<uint32_t> keys = KeysOf(book);
    ASSERT_GT(keys.size(), 500u);
    // An even spread of 300 positions (the start among them) keeps the full reads few.
    int compared = 0;
    for (size_t k = 0; k < keys.size(); k += keys.size() / 300)
      for (int side : {White, Black})
        for (uint32_t seed : {static_cast<uint32_t>(k), static_cast<uint32_t>(k * 2654435761u)}) {
          ASSERT_TRUE(IndexAgrees(index, book, keys[k], StartKey(), side, seed));
          ++compared;
        }
    ASSERT_TRUE(IndexAgrees(index, book, StartKey(), StartKey(), White, 4000000000u));
    EXPECT_TRUE(index.Indexed());
    EXPECT_GT(index.Positions(), 0u);
    EXPECT_GT(compared, 1000);
  }
}

TEST(BookIndex, SeesAppendedAndReplacedRecords) {
  TempDir dir;
  const std::string book = dir.File("buch");
  const uint32_t afterE4 = KeyAfter({"e2e4"});
  AddGame(book, {"e2e4", "e7e5"}, "1-0");
  BookIndex index;
  EXPECT_EQ(index.Probe(book, afterE4, StartKey(), Black, 1).Candidates.size(), 1u);
  EXPECT_EQ(index.Records(), 1);

  AddGame(book, {"e2e4", "c7c5"}, "0-1");
  EXPECT_EQ(Chosen(index.Probe(book, afterE4, StartKey(), Black, 1)), "c7c5") << "the only win for black";
  EXPECT_EQ(index.Records(), 2);
  EXPECT_TRUE(IndexAgrees(index, book, StartKey(), StartKey(), White, 5));

  // Replaced by a file of the same size: a new file, whatever its size and time.
  const std::string other = dir.File("other");
  AddGame(other, {"e2e4", "d7d5"}, "1-0");
  AddGame(other, {"e2e4", "e7e6"}, "0-1");
  ASSERT_EQ(std::filesystem::file_size(other), std::filesystem::file_size(book));
  std::filesystem::rename(other, book);
  EXPECT_EQ(Chosen(index.Probe(book, afterE4, StartKey(), Black, 1)), "e7e6");

  // Gone: no book, as with the full read.
  std::filesystem::remove(book);
  const BookProbeResult gone = index.Probe(book, afterE4, StartKey(), Black, 1);
  EXPECT_FALSE(gone.Opened);
  EXPECT_TRUE(gone.Candidates.empty());
  EXPECT_EQ(Chosen(gone), "");
  EXPECT_FALSE(index.Probe(dir.File("missing"), StartKey(), StartKey(), White, 1).Opened);
  EXPECT_FALSE(index.Probe(dir.Path(), StartKey(), StartKey(), White, 1).Opened) << "a folder";
}

TEST(BookIndex, ABookTooLargeToIndexIsReadWholeWithTheSameAnswers) {
  TempDir dir;
  const std::string book = dir.File("buch");
  WriteNarrowGames(book, 200, 7);
  BookIndex small(100);
  for (uint32_t key : KeysOf(book)) ASSERT_TRUE(IndexAgrees(small, book, key, StartKey(), Black, key));
  EXPECT_FALSE(small.Indexed());
  EXPECT_EQ(small.Records(), 200);
}

TEST(BookIndex, BuildingKeepsTheProgramResponsiveAndLaterProbesDoNotReadTheFile) {
  TempDir dir;
  const std::string book = dir.File("buch");
  WriteNarrowGames(book, 2000, 11);
  BookIndex index;
  int polls = 0;
  index.Probe(book, StartKey(), StartKey(), White, 1, [&] { ++polls; });
  EXPECT_GE(polls, 2000 / 64);
  polls = 0;
  index.Probe(book, KeyAfter({"b1a3"}), StartKey(), Black, 1, [&] { ++polls; });
  EXPECT_EQ(polls, 0) << "the file is unchanged: nothing to read";
}

}  // namespace
}  // namespace zf::testing
