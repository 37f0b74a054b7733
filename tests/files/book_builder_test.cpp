/*
 * Builds opening books from scanned PGN games with BuildBookFromGames and checks the result. The
 * checks cover the counts of games read, written and skipped, the candidates a probe finds at the
 * start position, and the exact bytes of a record. Building twice into the same path appends, a
 * write failure stops the run, and MoveToFertig moves a file into a "fertig" folder beside it
 * without replacing one already there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "board/game_move.h"
#include "book/book.h"
#include "files/book_builder.h"
#include "test_util.h"

namespace zf {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Writes the text to in.pgn in dir and scans it; each call overwrites the same file.
PgnGames Table(const std::string& text, const TempDir& dir) {
  WriteFile(dir.File("in.pgn"), text);
  PgnGames games;
  std::string error;
  EXPECT_TRUE(ScanPgnFile(dir.File("in.pgn"), &games, &error)) << error;
  return games;
}

TEST(BookBuilder, RecordsGamesFromTheStartAndTheProbeCountsThem) {
  TempDir dir;
  const PgnGames games = Table(
      "[Event \"1\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
      "[Event \"2\"]\n[Result \"0-1\"]\n\n1. e4 c5 0-1\n\n"
      "[Event \"3\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n\n"
      "[Event \"set\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n[Result \"1-0\"]\n\n1. e4 1-0\n\n"
      "[Event \"empty\"]\n[Result \"*\"]\n\nXx9 *\n",
      dir);
  auto pos = Position::Create();
  BookBuildCounts counts;
  std::string error;
  int ticks = 0;
  // The progress callback gets (k, n), with k running 1, 2, … in order and n the total of 5 games.
  ASSERT_TRUE(BuildBookFromGames(*pos, games, dir.File("buch"), &counts, &error, [&](int k, int n) {
    EXPECT_EQ(n, 5);
    EXPECT_EQ(k, ++ticks);
  })) << error;
  // 3 records, 1 set-up game and 1 game without moves account for all 5 games read.
  EXPECT_EQ(counts.GamesRead, 5);
  EXPECT_EQ(counts.RecordsWritten, 3);
  EXPECT_EQ(counts.SkippedSetUp, 1);
  EXPECT_EQ(counts.SkippedNoMoves, 1);
  EXPECT_EQ(counts.WithUnmatched, 1);

  auto start = Position::Create();
  const BookProbeResult r = BookProbe(dir.File("buch"), start->HashWord1[1], start->StartKey, White, 1);
  ASSERT_TRUE(r.Opened);
  // The two book moves at the start are e2e4, from the 1-0 and the 0-1 game, and d2d4, from the
  // draw.
  ASSERT_EQ(r.Candidates.size(), 2u);
  EXPECT_EQ(UciMoveText({r.Candidates[0].From, r.Candidates[0].To, 0}), "e2e4");
  EXPECT_EQ(r.Candidates[0].WhiteWins, 1);
  EXPECT_EQ(r.Candidates[0].BlackWins, 1);
  EXPECT_EQ(UciMoveText({r.Candidates[1].From, r.Candidates[1].To, 0}), "d2d4");
  EXPECT_EQ(r.Candidates[1].Draws, 1);
}

TEST(BookBuilder, RecordBytesAndAppendingKeepsEarlierRecords) {
  TempDir dir;
  const PgnGames games = Table("[Event \"x\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n", dir);
  auto pos = Position::Create();
  BookBuildCounts counts;
  std::string error;
  ASSERT_TRUE(BuildBookFromGames(*pos, games, dir.File("buch"), &counts, &error)) << error;
  const std::string once = ReadFile(dir.File("buch"));

  auto truth = Position::Create();
  ASSERT_TRUE(PlayGameMove(*truth, {SquareFromName("e2"), SquareFromName("e4"), 0}));
  ASSERT_TRUE(PlayGameMove(*truth, {SquareFromName("e7"), SquareFromName("e5"), 0}));
  // The count word holds the number of moves minus one. Each move takes three bytes followed by
  // the 32-bit little-endian key stored in truth's game list, and the result text ends the record
  // with CR LF.
  const std::string want = testing::Le32(1) + std::string("\x2A\x42\x00", 3) + testing::Le32(truth->Game[0].Key) +
                           std::string("\x66\x4E\x00", 3) + testing::Le32(truth->Game[1].Key) + "1-0\r\n";
  EXPECT_EQ(once, want);

  ASSERT_TRUE(BuildBookFromGames(*pos, games, dir.File("buch"), &counts, &error)) << error;
  // A second build to the same path appends, so the file holds the record twice.
  EXPECT_EQ(ReadFile(dir.File("buch")), once + once);
}

TEST(BookBuilder, AFailedWriteIsReportedAndStopsTheRun) {
  TempDir dir;
  const PgnGames games = Table("[Event \"x\"]\n\n1. e4 e5 1-0\n\n[Event \"y\"]\n\n1. d4 d5 0-1\n", dir);
  // A directory where the book file should go makes the first write fail.
  std::filesystem::create_directory(dir.File("buch"));
  auto pos = Position::Create();
  BookBuildCounts counts;
  std::string error;
  EXPECT_FALSE(BuildBookFromGames(*pos, games, dir.File("buch"), &counts, &error));
  EXPECT_FALSE(error.empty());
  // The run stops at the failure, so not even the first game counts as written.
  EXPECT_EQ(counts.RecordsWritten, 0);
}

TEST(BookBuilder, MoveToFertig) {
  TempDir dir;
  std::string error;
  WriteFile(dir.File("a.pgn"), "one");
  EXPECT_FALSE(MoveToFertig(dir.File("a.pgn"), &error));  // no folder "fertig" yet
  std::filesystem::create_directory(dir.File("fertig"));
  ASSERT_TRUE(MoveToFertig(dir.File("a.pgn"), &error)) << error;
  EXPECT_EQ(ReadFile(dir.File("fertig/a.pgn")), "one");
  // A file processed earlier under the same name is not replaced.
  WriteFile(dir.File("a.pgn"), "two");
  // A name clash in fertig refuses the move and leaves both files as they were.
  EXPECT_FALSE(MoveToFertig(dir.File("a.pgn"), &error));
  EXPECT_EQ(ReadFile(dir.File("fertig/a.pgn")), "one");
  EXPECT_EQ(ReadFile(dir.File("a.pgn")), "two");
}

}  // namespace
}  // namespace zf
