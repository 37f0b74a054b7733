// Writing records, appending them safely, the start-up scan and the listing.
#include <signal.h>
#include <sys/resource.h>

#include "book_fixture.h"

namespace zf::testing {
namespace {

// A record is a little-endian 32-bit count, then one 7-byte entry per move (from, to, kind, key
// after the move), then the result and CR LF. The count is one less than the number of entries: 2
// for these three moves.
TEST(BookRecordEncoding, StoresCountEntriesAndResultLine) {
  auto pos = AfterMoves({"e2e4", "e7e5", "g1f3"});
  const std::string bytes = EncodeBookRecord(pos->Game, "1-0");

  std::string expected;
  expected += Le32(2);
  PutEntry(&expected, SquareFromName("e2"), SquareFromName("e4"), 0, KeyAfter({"e2e4"}));
  PutEntry(&expected, SquareFromName("e7"), SquareFromName("e5"), 0, KeyAfter({"e2e4", "e7e5"}));
  PutEntry(&expected, SquareFromName("g1"), SquareFromName("f3"), 0, pos->HashWord1[1]);
  expected += "1-0\r\n";
  EXPECT_EQ(bytes, expected);
}

TEST(BookRecordEncoding, StoresSpecialMoveKinds) {
  // Castling, en passant and an under-promotion keep their kinds.
  auto pos = AfterMoves({"e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "g8h6", "f6g7", "b8c6", "g7h8n", "c8e6",
                     "f1e2", "d8d6", "g1f3", "e8c8", "e1g1"});
  const std::string bytes = EncodeBookRecord(pos->Game, "*");
  // 4 count bytes, 15 entries of 7 bytes, and 3 bytes for "*" with CR LF.
  ASSERT_EQ(bytes.size(), 4u + 15 * 7 + 3);
  EXPECT_EQ(ReadLe32(bytes, 0), 14u);
  // The last entry, index 14, starts at 4 + 7 * 14, and its key starts 3 bytes in, after from, to
  // and kind.
  EXPECT_EQ(ReadLe32(bytes, 4 + 7 * 14 + 3), pos->HashWord1[1]) << "the last entry's key";
  auto kindAt = [&](int k) { return static_cast<int>(bytes[4 + 7 * k + 2]); };
  EXPECT_EQ(kindAt(4), KindEnPassant);
  EXPECT_EQ(kindAt(8), KindPromoteKnight);
  EXPECT_EQ(kindAt(13), KindCastleLong);
  EXPECT_EQ(kindAt(14), KindCastleShort);
}

// A fresh position has no played moves, so the encoder returns an empty string.
TEST(BookRecordEncoding, RefusesAGameWithoutMoves) {
  auto pos = Position::Create();
  EXPECT_EQ(EncodeBookRecord(pos->Game, "1-0"), "");
}

TEST(BookRecordEncoding, CutsTheResultAtALineEnd) {
  // A line end inside the text would make the reader take the rest as the next record.
  auto pos = AfterMoves({"d2d4"});
  // CR LF, a bare LF and a NUL each cut the text to "1-0", so every record still ends in exactly
  // one "1-0" CR LF.
  for (const std::string& text : {std::string("1-0\r\nxx"), std::string("1-0\nxx"), std::string("1-0\0xx", 6)}) {
    const std::string bytes = EncodeBookRecord(pos->Game, text);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "1-0\r\n") << text;
  }
}

TEST(BookAppend, CreatesTheFileAndKeepsEarlierRecords) {
  TempDir dir;
  const std::string book = dir.File("buch");
  // The first AddGame creates the file; the second must append its bytes unchanged after the first
  // record.
  AddGame(book, {"e2e4", "e7e5"}, "1-0");
  const std::string first = ReadFile(book);
  AddGame(book, {"d2d4", "d7d5"}, "0-1");
  const std::string both = ReadFile(book);
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(both.substr(first.size()), EncodeBookRecord(AfterMoves({"d2d4", "d7d5"})->Game, "0-1"));
}

TEST(BookAppend, ReportsWhenTheFileCannotBeOpened) {
  TempDir dir;
  WriteFile(dir.File("plain"), "x");
  const std::string record = EncodeBookRecord(AfterMoves({"e2e4"})->Game, "1-0");
  // A path under a regular file, a path under a missing folder, and the folder itself all fail to
  // open, and the plain file keeps its one byte.
  for (const std::string& path : {dir.File("plain/buch"), dir.File("missing/buch"), dir.Path()}) {
    std::string error;
    EXPECT_FALSE(AppendToBook(path, record, &error)) << path;
    EXPECT_NE(error, "") << path;
  }
  EXPECT_EQ(ReadFile(dir.File("plain")), "x");
}

TEST(BookAppend, RefusesAnEmptyRecord) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(AppendToBook(dir.File("buch"), "", &error));
  EXPECT_NE(error, "");
}

// A write that stops part-way (here at the file size limit) must leave the old records alone.
TEST(BookAppend, AFailedWriteLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string book = dir.File("buch");
  AddGame(book, {"e2e4", "e7e5"}, "1-0");
  const std::string before = ReadFile(book);

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit tight = old;
  // The limit is 10 bytes past the current size, less than the 30-byte three-move record (4 + 21 +
  // 5), so the append stops part-way.
  tight.rlim_cur = before.size() + 10;
  // SIGXFSZ is ignored so that passing the limit makes the write fail instead of ending the test
  // process.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  std::string error;
  const bool written = AppendToBook(book, EncodeBookRecord(AfterMoves({"d2d4", "d7d5", "c2c4"})->Game, "0-1"), &error);
  // The limit and the handler are restored before the checks, so later tests run without them.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_NE(error, "");
  EXPECT_EQ(ReadFile(book), before);
  long records = 0;
  // The scan still finds exactly the one earlier record, so no partial bytes were left behind.
  EXPECT_TRUE(ScanBook(book, &records));
  EXPECT_EQ(records, 1);
}

TEST(BookScan, CountsRecordsAndTellsAMissingFile) {
  TempDir dir;
  long records = -1;
  // A missing file reports false and sets the count to 0, replacing the -1 it started with.
  EXPECT_FALSE(ScanBook(dir.File("buch"), &records));
  EXPECT_EQ(records, 0);
  EXPECT_FALSE(ScanBook(dir.Path(), &records)) << "a folder is no book";

  WriteFile(dir.File("buch"), "");
  // An empty file is a readable book with no records.
  EXPECT_TRUE(ScanBook(dir.File("buch"), &records));
  EXPECT_EQ(records, 0);

  AddGame(dir.File("buch"), {"e2e4"}, "1-0");
  AddGame(dir.File("buch"), {"d2d4", "d7d5"}, "*");
  AddGame(dir.File("buch"), {"c2c4", "e7e5", "b1c3"}, "1/2-1/2");
  int polls = 0;
  std::vector<uint64_t> offsets;
  EXPECT_TRUE(ScanBook(dir.File("buch"), &records, [&] { ++polls; }));
  EXPECT_EQ(records, 3);
  // The poll callback runs at least once for each of the three records.
  EXPECT_GE(polls, 3);
  EXPECT_TRUE(ScanBookWithProgress(dir.File("buch"), &records, [&](uint64_t at, uint64_t size) {
    EXPECT_EQ(size, ReadFile(dir.File("buch")).size());
    offsets.push_back(at);
  }));
  // One report before each record and one at the end, each at a record boundary.
  const std::vector<uint64_t> expected{0, 4 + 7 + 5, 16 + 4 + 14 + 3, 37 + 4 + 21 + 9};
  // Record 1 is 4 + 7 + 5 = 16 bytes (one entry, "1-0" CR LF), record 2 is 4 + 14 + 3 = 21, and
  // record 3 is 4 + 21 + 9 = 34, so the reports fall at 0, 16, 37 and 71.
  EXPECT_EQ(offsets, expected);
}

TEST(BookListing, ListsCountMovesAndResultOfEachRecord) {
  TempDir dir;
  const std::string book = dir.File("buch");
  AddGame(book, {"e2e4", "e7e5"}, "1-0");
  // "Remis?" shows the result text is kept as given rather than checked against known results.
  AddGame(book, {"e2e4", "d7d5", "e4d5", "d8d5"}, "Remis?");
  bool opened = false;
  const std::vector<std::string> lines = BookLister(book, &opened);
  EXPECT_TRUE(opened);
  // Each entry lists as from-to, kind and key, with a trailing space.
  auto line = [](const char* move, uint32_t key) { return std::string(move) + " 0 " + std::to_string(key) + " "; };
  const std::vector<std::string> expected{
      "1",
      line("e2-e4", KeyAfter({"e2e4"})),
      line("e7-e5", KeyAfter({"e2e4", "e7e5"})),
      "1-0",
      "3",
      line("e2-e4", KeyAfter({"e2e4"})),
      line("d7-d5", KeyAfter({"e2e4", "d7d5"})),
      line("e4-d5", KeyAfter({"e2e4", "d7d5", "e4d5"})),
      line("d8-d5", KeyAfter({"e2e4", "d7d5", "e4d5", "d8d5"})),
      "Remis?",
  };
  EXPECT_EQ(lines, expected);
}

TEST(BookListing, ShowsOddBytesSafelyAndKeysUnsigned) {
  TempDir dir;
  std::string bytes;
  bytes += Le32(1);
  PutEntry(&bytes, 0, 255, 9, 0xFFFFFFFFu);
  PutEntry(&bytes, 34, 117, 4, 2147483648u);  // 34 lies in the border
  bytes += "1-0\r\n";
  WriteFile(dir.File("buch"), bytes);
  bool opened = false;
  const std::vector<std::string> expected{"1", "\?\?-\?\? 9 4294967295 ", "\?\?-h8 4 2147483648 ", "1-0"};
  EXPECT_EQ(BookLister(dir.File("buch"), &opened), expected);

  EXPECT_TRUE(BookLister(dir.File("missing"), &opened).empty());
  EXPECT_FALSE(opened);
}

TEST(BookListing, EndsWithANoteWhereTheFileIsDamaged) {
  TempDir dir;
  std::string bytes = EncodeBookRecord(AfterMoves({"e2e4"})->Game, "1-0");
  const size_t good = bytes.size();
  // The second record claims 3 more entries than the one the file gives in full.
  bytes += Le32(3);
  PutEntry(&bytes, SquareFromName("d2"), SquareFromName("d4"), 0, 7);
  bytes += "\x35\x37";  // the next entry stops after two bytes
  WriteFile(dir.File("buch"), bytes);
  bool opened = false;
  const std::vector<std::string> lines = BookLister(dir.File("buch"), &opened);
  // After the cut-off entry the listing adds an empty line and a note naming the offset where the
  // damaged record starts, which is the size of the good record.
  const std::vector<std::string> tail{"3", "d2-d4 0 7 ", "d3-f3 0 0 ", "",
                                      "Buch beschädigt ab Byte " + std::to_string(good)};
  // The first 3 lines belong to the good record: count, one entry and result.
  ASSERT_EQ(lines.size(), 3 + tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), tail);
}

// Books written in one run are read in any later one only while the keys stay the same.
TEST(BookKeys, StartKeyIsTheOneBooksWereWrittenWith) {
  EXPECT_EQ(StartKey(), 1090209869u);
}

}  // namespace
}  // namespace zf::testing
