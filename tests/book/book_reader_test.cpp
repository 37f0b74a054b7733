// Damaged, hostile and very large books: read as far as they make sense, never past the file.
#include <algorithm>

#include "book/book_listing.h"
#include "book/book_reader.h"
#include "book_fixture.h"

namespace zf::testing {
namespace {

std::string Record(int32_t count, const std::vector<BookEntry>& entries, const std::string& tail) {
  std::string out;
  out += Le32(static_cast<uint32_t>(count));
  for (const BookEntry& e : entries) PutEntry(&out, e.From, e.To, e.Kind, e.Key);
  return out + tail;
}

// Entry k of a made-up game: squares derived from k, key 1000 + k.
BookEntry Made(int k) {
  return {static_cast<uint8_t>(26 + k % 90), static_cast<uint8_t>(27 + k % 90), 0, 1000u + k};
}
std::vector<BookEntry> MadeGame(int length) {
  std::vector<BookEntry> entries;
  for (int k = 0; k < length; ++k) entries.push_back(Made(k));
  return entries;
}

// The listing of a record of MadeGame(3) with the result line.
std::vector<std::string> Made3Listing(const std::string& result) {
  return {"2", "a1-b1 0 1000 ", "b1-c1 0 1001 ", "c1-d1 0 1002 ", result};
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The on-demand listing's lines, asked for from the last to the first so that every record is
// read again at its offset.
std::vector<std::string> ListedOnDemand(const std::string& book) {
  BookListing listing;
  EXPECT_TRUE(listing.Open(book));
  std::vector<std::string> lines(listing.LineCount());
  for (uint64_t i = lines.size(); i-- > 0;) lines[i] = listing.Line(i);
  return lines;
}

struct Damage {
  const char* Name;
  std::string Tail;      // bytes after one sound record
  long Records;          // records the scan counts, the sound one included; -1: any
  bool Damaged;          // reading stopped before the end
  int SoundCandidateWins;  // white wins counted for the sound record's move from key 1000
  std::vector<std::string> Listing;  // the listing after the sound record's lines
};

TEST(BookReaderDamage, ReadsTheSoundRecordsAndStopsSafely) {
  const std::string sound = Record(2, MadeGame(3), "1-0\r\n");
  const std::string damagedAtTheSecond = "Buch beschädigt ab Byte " + std::to_string(sound.size());
  const std::vector<Damage> cases{
      {"cut inside the entries", Record(5, MadeGame(6), "").substr(0, 4 + 7 * 2 + 3), 2, true, 1,
       {"5", "a1-b1 0 1000 ", "b1-c1 0 1001 ", "c1-d1 0 0 ", "", damagedAtTheSecond}},
      // The result line's bytes are read as the third entry.
      {"count of a billion", Record(1000000000, MadeGame(2), "1-0\r\n"), 2, true, 1,
       {"1000000000", "a1-b1 0 1000 ", "b1-c1 0 1001 ", "\?\?-h2 48 2573 ", "", damagedAtTheSecond}},
      {"count of 2^31 - 1", Record(2147483647, {}, ""), 2, true, 1, {"2147483647", "", damagedAtTheSecond}},
      {"negative count", Record(-1, {}, "1-0\r\n") + sound, 1, true, 1, {damagedAtTheSecond}},
      {"most negative count", Record(INT32_MIN, MadeGame(3), "1-0\r\n"), 1, true, 1, {damagedAtTheSecond}},
      {"count cut off", std::string("\x02\x00", 2), 1, true, 1, {damagedAtTheSecond}},
      {"no result line at the end", Record(2, MadeGame(3), ""), 2, false, 1, Made3Listing("")},
      // The next record's count is taken for the result line (up to its zero byte): what follows
      // is garbage, read safely.
      {"no result line before the next record", Record(2, MadeGame(3), "") + sound, -1, true, 1,
       Joined({Made3Listing("\x02"),
               {"454688768", "\?\?-\?\? 3 471531520 ", "\?\?-\?\? 3 488374272 ", "\?\?-\?\? 3 758185984 ", "\?\?-\?\? 10 0 ", "",
                "Buch beschädigt ab Byte 57"}})},
      {"zero byte line end", Record(2, MadeGame(3), std::string("1-0\0", 4)) + sound, 3, false, 3,
       Joined({Made3Listing("1-0"), Made3Listing("1-0")})},
      {"LF line end", Record(2, MadeGame(3), "1-0\n") + sound, 3, false, 3,
       Joined({Made3Listing("1-0"), Made3Listing("1-0")})},
      {"CR line end", Record(2, MadeGame(3), "1-0\r") + sound, 3, false, 3,
       Joined({Made3Listing("1-0"), Made3Listing("1-0")})},
      {"result line at the end", Record(2, MadeGame(3), "1-0"), 2, false, 2, Made3Listing("1-0")},
      {"long result line", Record(2, MadeGame(3), std::string(100000, 'x') + "\r\n") + sound, 3, false, 2,
       Joined({Made3Listing(std::string(BookReader::MaxResultLength, 'x')), Made3Listing("1-0")})},
  };
  TempDir dir;
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string book = dir.File("buch");
    WriteFile(book, sound + c.Tail);

    long records = -1;
    EXPECT_TRUE(ScanBook(book, &records));
    if (c.Records >= 0) {
      EXPECT_EQ(records, c.Records);
    }
    BookReader reader(book);
    BookRecord record;
    while (reader.Next(&record)) {
      EXPECT_LE(record.Entries.size(), static_cast<size_t>(record.StoredCount) + 1);
      EXPECT_LE(record.Result.size(), BookReader::MaxResultLength);
    }
    EXPECT_EQ(reader.Damaged(), c.Damaged);
    if (c.Damaged) {
      EXPECT_GE(reader.DamageOffset(), sound.size());
    }

    const BookProbeResult r = BookProbe(book, 1000, 1, White, 3);
    for (uint32_t key : {1000u, 1001u, 1002u, 1u, 0u}) EXPECT_TRUE(IndexAgrees(book, key, 1, White, 3));
    ASSERT_FALSE(r.Candidates.empty());
    EXPECT_EQ(r.Candidates[0].From, Made(1).From);
    EXPECT_EQ(r.Candidates[0].WhiteWins, c.SoundCandidateWins);
    bool listed = false;
    EXPECT_EQ(BookLister(book, &listed), Joined({Made3Listing("1-0"), c.Listing}));
    EXPECT_TRUE(listed);
    EXPECT_EQ(ListedOnDemand(book), BookLister(book, &listed));
  }
}

TEST(BookReaderDamage, ACutRecordKeepsTheEntriesThatAreThere) {
  TempDir dir;
  WriteFile(dir.File("buch"), Record(1000000000, MadeGame(4), "") + "\x50\x51");
  BookReader reader(dir.File("buch"));
  BookRecord record;
  ASSERT_TRUE(reader.Next(&record));
  EXPECT_TRUE(record.Truncated);
  EXPECT_EQ(record.StoredCount, 1000000000);
  ASSERT_EQ(record.Entries.size(), 5u);
  EXPECT_EQ(record.Entries[4].From, 0x50);
  EXPECT_EQ(record.Entries[4].To, 0x51);
  EXPECT_EQ(record.Entries[4].Key, 0u) << "bytes past the end read as 0";
  EXPECT_FALSE(reader.Next(&record));
  EXPECT_TRUE(reader.Damaged());
  EXPECT_EQ(reader.DamageOffset(), 0u);

  // Its moves still show up, without a counted result.
  const BookProbeResult r = BookProbe(dir.File("buch"), 1002, 1, White, 3);
  EXPECT_TRUE(IndexAgrees(dir.File("buch"), 1002, 1, White, 3));
  ASSERT_EQ(r.Candidates.size(), 1u);
  EXPECT_EQ(r.Candidates[0].From, Made(3).From);
  EXPECT_EQ(r.Candidates[0].WhiteWins + r.Candidates[0].Draws + r.Candidates[0].BlackWins, 0);
}

TEST(BookReaderLimits, RecordsLongerThanFourHundredEntriesAreReadWhole) {
  TempDir dir;
  WriteFile(dir.File("buch"), Record(599, MadeGame(600), "0-1\r\n") + Record(1, MadeGame(2), "1-0\r\n"));
  long records = 0;
  EXPECT_TRUE(ScanBook(dir.File("buch"), &records));
  EXPECT_EQ(records, 2);
  const struct {
    uint32_t Key;
    int Candidates;
  } probes[] = {{1000 + 450, 1}, {1000 + 598, 1}, {1000 + 599, 0}, {1000 + 1, 1}};
  for (const auto& p : probes) {
    const BookProbeResult r = BookProbe(dir.File("buch"), p.Key, 1, Black, 3);
    EXPECT_TRUE(IndexAgrees(dir.File("buch"), p.Key, 1, Black, 3));
    ASSERT_EQ(static_cast<int>(r.Candidates.size()), p.Candidates) << p.Key;
    if (p.Candidates == 1) {
      EXPECT_EQ(r.Candidates[0].From, Made(p.Key - 1000 + 1).From);
      EXPECT_EQ(r.Candidates[0].BlackWins, 1);
      EXPECT_NE(r.BookFrom, 0);
    }
  }
}

TEST(BookReaderLimits, MoreThanAHundredCandidatesAreAllKept) {
  TempDir dir;
  std::string bytes;
  for (int k = 0; k < 150; ++k)
    bytes += Record(1, {{26, 26, 0, 77}, {static_cast<uint8_t>(26 + k / 8), static_cast<uint8_t>(100 + k % 8), 0, 78}},
                    k % 2 ? "1/2-1/2\r\n" : "0-1\r\n");
  bytes += Record(1, {{26, 26, 0, 77}, {26, 100, 0, 78}}, "1-0\r\n");  // the first move again
  WriteFile(dir.File("buch"), bytes);

  const BookProbeResult r = BookProbe(dir.File("buch"), 77, 1, White, 5);
  EXPECT_TRUE(IndexAgrees(dir.File("buch"), 77, 1, White, 5));
  ASSERT_EQ(r.Candidates.size(), 150u);
  for (int k = 0; k < 150; ++k) {
    EXPECT_EQ(r.Candidates[k].From, 26 + k / 8);
    EXPECT_EQ(r.Candidates[k].To, 100 + k % 8);
  }
  EXPECT_EQ(r.Candidates[0].WhiteWins, 1);
  EXPECT_EQ(r.Candidates[0].BlackWins, 1);
  // White may play the first move (a win) or any drawn one, never one that only lost.
  const auto chosen = std::find_if(r.Candidates.begin(), r.Candidates.end(),
                                   [&](const BookCandidate& c) { return c.From == r.BookFrom && c.To == r.BookTo; });
  ASSERT_NE(chosen, r.Candidates.end());
  EXPECT_TRUE(chosen - r.Candidates.begin() == 0 || (chosen - r.Candidates.begin()) % 2 == 1);
}

// Many records of changing length put every field and line end across the read blocks.
TEST(BookReaderLimits, ALargeBookReadsTheSameAcrossBlockBoundaries) {
  TempDir dir;
  std::string bytes;
  long draws = 0, whiteWins = 0;
  const int records = 20000;
  for (int k = 0; k < records; ++k) {
    const int length = 2 + k % 13;
    // A bare CR is left out: followed by a count whose low byte is 10 it reads as CR LF.
    const std::string ends[] = {"\r\n", "\n", "\r\n", std::string(1, '\0')};
    const std::string tail = (k % 3 ? "1-0" : "1/2-1/2") + ends[k % 4];
    (k % 3 ? whiteWins : draws) += 1;
    bytes += Record(length - 1, MadeGame(length), tail);
  }
  WriteFile(dir.File("buch"), bytes);

  long counted = 0;
  EXPECT_TRUE(ScanBook(dir.File("buch"), &counted));
  EXPECT_EQ(counted, records);
  const BookProbeResult r = BookProbe(dir.File("buch"), 1000, 1, White, 9);
  EXPECT_TRUE(IndexAgrees(dir.File("buch"), 1000, 1, White, 9));
  ASSERT_EQ(r.Candidates.size(), 1u);
  EXPECT_EQ(r.Candidates[0].WhiteWins, whiteWins);
  EXPECT_EQ(r.Candidates[0].Draws, draws);
  BookReader reader(dir.File("buch"));
  BookRecord record;
  long read = 0;
  while (reader.Next(&record)) {
    EXPECT_EQ(record.Entries.size(), static_cast<size_t>(2 + read % 13));
    ++read;
  }
  EXPECT_FALSE(reader.Damaged());
  EXPECT_EQ(reader.Offset(), bytes.size());
}

}  // namespace
}  // namespace zf::testing
