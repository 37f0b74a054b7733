// "+" as one whole on real files: all games in and the file moved, or the book, its list of added
// files and the PGN file exactly as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "book/book.h"
#include "files/book_builder.h"
#include "small_disk.h"
#include "test_util.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Games of 40 half-moves, so that 4,000 of them need more than one batch of records.
std::string LongGames(int n) {
  // The knights go out and back, so each game's 40 half-moves are legal and it ends 1/2-1/2. As a
  // record each game takes 4 + 40 × 7 + 9 = 293 bytes: the count word, seven bytes a move and
  // "1/2-1/2\r\n".
  const std::string moves =
      "1. Nf3 Nf6 2. Ng1 Ng8 3. Nc3 Nc6 4. Nb1 Nb8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nc3 Nc6 8. Nb1 Nb8 "
      "9. Nf3 Nf6 10. Ng1 Ng8 11. Nc3 Nc6 12. Nb1 Nb8 13. Nf3 Nf6 14. Ng1 Ng8 15. Nc3 Nc6 16. Nb1 Nb8 "
      "17. Nf3 Nf6 18. Ng1 Ng8 19. Nc3 Nc6 20. Nb1 Nb8";
  std::string text;
  // Only the Event tag differs from game to game; the moves and the result are the same in every
  // game.
  for (int i = 0; i < n; ++i)
    text += "[Event \"" + std::to_string(i) + "\"]\n[Result \"1/2-1/2\"]\n\n" + moves + " 1/2-1/2\n\n";
  return text;
}

// Paths of the PGN to add and of the book, plus the games scanned from that PGN, which each test
// hands to AddPgnFileToBook.
struct Files {
  std::string Pgn, Book;
  PgnGames Games;
};

// Lays out pgn/partien.pgn with an empty pgn/fertig beside it, and a one-record book at
// bookFolder/buch, which may sit on another disk than dir. It uses EXPECT, not ASSERT, because
// gtest's ASSERT only works in functions returning void.
Files Prepare(const TempDir& dir, const std::string& bookFolder, const std::string& pgnText) {
  Files f{dir.File("pgn/partien.pgn"), bookFolder + "/buch", {}};
  fs::create_directories(dir.File("pgn/fertig"));
  WriteFile(f.Pgn, pgnText);
  // An old book of one record: the old content the failures must keep.
  WriteFile(dir.File("old.pgn"), "[Event \"alt\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n");
  PgnGames old;
  std::string error;
  EXPECT_TRUE(ScanPgnFile(dir.File("old.pgn"), &old, &error));
  auto pos = Position::Create();
  BookBuildCounts counts;
  EXPECT_TRUE(BuildBookFromGames(*pos, old, f.Book, &counts, &error)) << error;
  EXPECT_TRUE(ScanPgnFile(f.Pgn, &f.Games, &error)) << error;
  return f;
}

long Records(const std::string& book) {
  // n starts at -1, a value no record count can take, so a count ScanBook never set shows up in
  // the checks.
  long n = -1;
  ScanBook(book, &n);
  return n;
}

TEST(BookAdd, FullDiskPartWayLeavesTheBookAsItWasAndARetryAddsEachGameOnce) {
  TempDir dir;
  testing::SmallDisk disk(dir.File("disk"));
  Files f = Prepare(dir, disk.Folder(), LongGames(4000));
  const std::string oldBook = ReadFile(f.Book);
  auto pos = Position::Create();
  // 4,000 records of 293 bytes go out in two batches: room for the first only.
  disk.LeaveRoom(1100 * 1024);
  BookAddResult r = AddPgnFileToBook(*pos, f.Games, f.Pgn, f.Book);
  // Room comes back before the checks so that the retry below can write.
  disk.Free();
  EXPECT_EQ(r.Outcome, BookAddOutcome::CannotWrite);
  EXPECT_FALSE(r.Detail.empty());
  EXPECT_EQ(ReadFile(f.Book), oldBook);
  EXPECT_FALSE(fs::exists(AddedFilesList(f.Book)));
  EXPECT_TRUE(fs::exists(f.Pgn));
  // Besides the book, the small disk holds no partial or temporary file after the failure.
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"buch"});

  // The retry uses the same scanned games; the counts below show that each goes in once, after the
  // old record.
  r = AddPgnFileToBook(*pos, f.Games, f.Pgn, f.Book);
  ASSERT_EQ(r.Outcome, BookAddOutcome::Added) << r.Detail;
  EXPECT_EQ(r.Counts.RecordsWritten, 4000);
  EXPECT_EQ(Records(f.Book), 4001);
  // rfind at position 0 is true only when the book still starts with the old bytes.
  EXPECT_EQ(ReadFile(f.Book).rfind(oldBook, 0), 0u);
  // The PGN is moved into fertig only once the add has succeeded.
  EXPECT_TRUE(fs::exists(dir.File("pgn/fertig/partien.pgn")));
}

TEST(BookAdd, NothingIsWrittenWhenTheFileCannotGoIntoFertig) {
  struct Case {
    const char* Name;
    std::function<void(const TempDir&)> Spoil;
    const char* Says;
  };
  // Each case spoils one thing that Prepare set up. The Detail must contain the German phrase
  // given in the case.
  const Case cases[] = {
      {"no folder", [](const TempDir& d) { fs::remove(d.File("pgn/fertig")); }, "fehlt"},
      {"a file named fertig",
       [](const TempDir& d) {
         fs::remove(d.File("pgn/fertig"));
         WriteFile(d.File("pgn/fertig"), "");
       },
       "fehlt"},
      {"processed before", [](const TempDir& d) { WriteFile(d.File("pgn/fertig/partien.pgn"), "alt"); },
       "gibt es schon"},
      {"file gone", [](const TempDir& d) { fs::remove(d.File("pgn/partien.pgn")); }, "kann nicht gelesen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    // The book sits in dir itself here, with no small disk.
    Files f = Prepare(dir, dir.Path(), LongGames(3));
    const std::string oldBook = ReadFile(f.Book);
    c.Spoil(dir);
    auto pos = Position::Create();
    const BookAddResult r = AddPgnFileToBook(*pos, f.Games, f.Pgn, f.Book);
    EXPECT_NE(r.Outcome, BookAddOutcome::Added);
    EXPECT_NE(r.Detail.find(c.Says), std::string::npos) << r.Detail;
    // The book is unchanged and no list was made, so the check runs before anything is written.
    EXPECT_EQ(ReadFile(f.Book), oldBook);
    EXPECT_FALSE(fs::exists(AddedFilesList(f.Book)));
  }
}

TEST(BookAdd, ReadOnlyFertigIsFoundBeforeWriting) {
  TempDir dir;
  Files f = Prepare(dir, dir.Path(), LongGames(3));
  const std::string fertig = dir.File("pgn/fertig");
  // A read-only bind mount: permissions alone do not stop root.
  if (::mount(fertig.c_str(), fertig.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no mounting here; a file named fertig stands for it in the test above";
  if (::mount(fertig.c_str(), fertig.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    ::umount2(fertig.c_str(), MNT_DETACH);
    GTEST_SKIP() << "no read-only remount here";
  }
  const std::string oldBook = ReadFile(f.Book);
  auto pos = Position::Create();
  const BookAddResult r = AddPgnFileToBook(*pos, f.Games, f.Pgn, f.Book);
  ::umount2(fertig.c_str(), MNT_DETACH);
  // CannotMove with the book unchanged and the PGN still in place shows the folder is tested
  // before any record is written.
  EXPECT_EQ(r.Outcome, BookAddOutcome::CannotMove);
  EXPECT_NE(r.Detail.find("nicht beschreibbar"), std::string::npos) << r.Detail;
  EXPECT_EQ(ReadFile(f.Book), oldBook);
  EXPECT_TRUE(fs::exists(f.Pgn));
}

TEST(BookAdd, SameContentsAreNotAddedTwiceAndGamesThatCannotServeAreCounted) {
  TempDir dir;
  // Two playable games, then three that give no record: one with result "*", one with no Result
  // tag, and one starting from a set-up position.
  const std::string text = LongGames(2) +
                           "[Event \"offen\"]\n[Result \"*\"]\n\n1. e4 *\n\n"
                           "[Event \"ohne\"]\n\n1. d4 d5\n\n"
                           "[Event \"gestellt\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n"
                           "[Result \"1-0\"]\n\n1. e4 1-0\n\n";
  Files f = Prepare(dir, dir.Path(), text);
  auto pos = Position::Create();
  BookAddResult r = AddPgnFileToBook(*pos, f.Games, f.Pgn, f.Book);
  ASSERT_EQ(r.Outcome, BookAddOutcome::Added) << r.Detail;
  EXPECT_EQ(r.Counts.RecordsWritten, 2);
  // 5 games read and 2 records written, so the 3 left over are counted as games read.
  EXPECT_EQ(r.Counts.GamesRead - r.Counts.RecordsWritten, 3);
  // The old record plus the two new ones.
  EXPECT_EQ(Records(f.Book), 3);
  const std::string book = ReadFile(f.Book);

  // The same file again: once from the listed games whose file has gone, once as a copy.
  r = AddPgnFileToBook(*pos, f.Games, f.Pgn, f.Book);
  // The first add moved partien.pgn into fertig, so its old path now cannot be read.
  EXPECT_EQ(r.Outcome, BookAddOutcome::CannotRead);
  WriteFile(dir.File("pgn/kopie.pgn"), text);
  r = AddPgnFileToBook(*pos, f.Games, dir.File("pgn/kopie.pgn"), f.Book);
  EXPECT_EQ(r.Outcome, BookAddOutcome::AlreadyInBook);
  // The Detail names the earlier file whose games are already in, not the copy.
  EXPECT_EQ(r.Detail, "partien.pgn");
  EXPECT_EQ(ReadFile(f.Book), book);
  EXPECT_TRUE(fs::exists(dir.File("pgn/kopie.pgn")));

  // A new, shorter book does not hold those games: the copy goes in.
  fs::remove(f.Book);
  r = AddPgnFileToBook(*pos, f.Games, dir.File("pgn/kopie.pgn"), f.Book);
  EXPECT_EQ(r.Outcome, BookAddOutcome::Added) << r.Detail;
  EXPECT_EQ(Records(f.Book), 2);
}

}  // namespace
}  // namespace zf
