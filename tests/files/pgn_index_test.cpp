/*
 * Tests the PGN scan, which splits a file into games, and the helpers that read those games for
 * the game list. Each game is a list of raw tag lines plus one joined move-text string. The Scan
 * helper writes the text to a temporary file and runs ScanPgnFile on it, so every case goes
 * through the same file path as real input. The scanned games sit from slot 1 up, one slot past
 * what the count alone would suggest: two games give a table of size 3. Later tests read tag
 * values, list rows and the UTF-8 conversion straight from that table.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "files/pgn_index.h"
#include "test_util.h"

namespace zf {
namespace {

using testing::Fixture;
using testing::TempDir;
using testing::WriteFile;

// A failed scan fails the calling test through EXPECT_TRUE, but the helper still returns whatever
// table was built, so the assertions that follow run and report too.
PgnGames Scan(const std::string& text) {
  TempDir dir;
  WriteFile(dir.File("t.pgn"), text);
  PgnGames games;
  std::string error;
  EXPECT_TRUE(ScanPgnFile(dir.File("t.pgn"), &games, &error)) << error;
  return games;
}

TEST(PgnIndex, ScanFillsTableCountersAndListRows) {
  // The first game uses CRLF endings and the second LF, and both must scan alike.
  const PgnGames g = Scan(
      "[Event \"Open\"]\r\n[White \"Anna\"]\r\n[WhiteElo \"2100\"]\r\n[Black \"Bert\"]\r\n[BlackElo \"1900\"]\r\n"
      "[Result \"1-0\"]\r\n\r\n1. e4 e5\r\n2. Nf3 1-0\r\n\r\n"
      "[Event \"Second\"]\n[WhiteElo \"2000\"]\n[White \"Carl\"]\n[Black \"Dora\"]\n\n1. d4 *\n");
  // Two games fill slots 1 and 2. The current game ends on the last one read, and the list row
  // stays at 0.
  ASSERT_EQ(g.PgnGameCount, 2);
  EXPECT_EQ(g.PgnCurrentGame, 2);
  EXPECT_EQ(g.PgnListRow, 0);
  ASSERT_EQ(g.Games.size(), 3u);
  EXPECT_EQ(g.Games[1].Tags.size(), 6u);
  EXPECT_EQ(g.Games[1].Tags[0], "[Event \"Open\"]");
  // Move lines are joined with one space and the text keeps a trailing space, so "1. e4 e5" and
  // "2. Nf3 1-0" become "1. e4 e5 2. Nf3 1-0 ".
  EXPECT_EQ(g.Games[1].MoveText, "1. e4 e5 2. Nf3 1-0 ");
  // A row holds number, Event, White, Black and Result. A name that has an Elo tag gets four
  // spaces and the rating in parentheses. The second game's Result column is empty although its
  // moves end in "*", because the row reads only the Result tag.
  EXPECT_EQ(PgnListRowTexts(g.Games[1], 1),
            (std::vector<std::string>{"1", "Open", "Anna    ( 2100 )", "Bert    ( 1900 )", "1-0"}));
  // A rating before the name is overwritten by the later White tag.
  EXPECT_EQ(PgnListRowTexts(g.Games[2], 2), (std::vector<std::string>{"2", "Second", "Carl", "Dora", ""}));
  // The title carries the game count, and the column table has one entry per row text.
  EXPECT_EQ(PgnListTitle(2), "PGN 2 Partien");
  ASSERT_EQ(PgnListColumns().size(), 5u);
  EXPECT_STREQ(PgnListColumns()[2].Name, "Weiss");
  EXPECT_EQ(PgnListColumns()[3].Width, 225);
}

// Each case names a fixture, its game count and the tag count of its last game. An empty file must
// scan successfully with zero games, so the tag check is skipped there.
TEST(PgnIndex, FixtureFilesGiveTheirGames) {
  struct Case {
    const char* File;
    int Games;
    int TagsOfLast;
  };
  const Case cases[] = {
      {"empty.pgn", 0, 0},        {"no_event.pgn", 2, 3}, {"truncated.pgn", 2, 4},
      {"many_tags.pgn", 1, 25},   {"latin1.pgn", 1, 4},   {"standard_forms.pgn", 3, 8},
      {"annotated.pgn", 2, 8},    {"no_result.pgn", 2, 3},
  };
  for (const Case& c : cases) {
    PgnGames g;
    std::string error;
    ASSERT_TRUE(ScanPgnFile(Fixture(c.File), &g, &error)) << c.File << ": " << error;
    EXPECT_EQ(g.PgnGameCount, c.Games) << c.File;
    if (c.Games) {
      EXPECT_EQ(static_cast<int>(g.Games.back().Tags.size()), c.TagsOfLast) << c.File;
    }
  }
}

TEST(PgnIndex, CommentsAndEscapesDoNotBreakGames) {
  // The first game starts with a byte order mark and quotes tag-like text inside a brace comment.
  // The second opens a comment it never closes.
  const PgnGames g = Scan(
      "\xEF\xBB\xBF[Event \"A\"]\n\n1. e4 {see [1] and\n[Site \"quoted\"] below} e5 ; a [note]\n% escape\n2. Nf3 *\n"
      "[Event \"B\"]\n\n1. d4 {never closed\n\n[Event \"C\"]\n\n1. c4 *\n");
  // The double space after e5 in the expected move text comes from the ";" remark being cut off:
  // the space before it and the line-join space both stay.
  ASSERT_EQ(g.PgnGameCount, 3);
  EXPECT_EQ(TagValue(g.Games[1], "Event"), "A");  // the BOM is gone
  // The bracket inside the comment and after ";" stays move text; the escape line is dropped.
  EXPECT_EQ(g.Games[1].MoveText, "1. e4 {see [1] and [Site \"quoted\"] below} e5  2. Nf3 * ");
  // Lines ended by a lone CR.
  const PgnGames mac = Scan("[Event \"M\"]\r[White \"W\"]\r\r1. e4 e5 *\r[Event \"N\"]\r\r1. d4 *\r");
  // Two CRs in a row count as a blank line, which ends the tag block just as it does with LF
  // endings.
  ASSERT_EQ(mac.PgnGameCount, 2);
  EXPECT_EQ(TagValue(mac.Games[1], "White"), "W");
  EXPECT_EQ(mac.Games[1].MoveText, "1. e4 e5 * ");
  // An Event tag after an unclosed comment still starts the next game.
  EXPECT_EQ(TagValue(g.Games[3], "Event"), "C");
  EXPECT_EQ(g.Games[3].MoveText, "1. c4 * ");
}

// Each case lists the move texts of games 1 to PgnGameCount in order, so a game boundary shows as
// the place where one string ends and the next begins.
TEST(PgnIndex, GamesEndWhereTheirMovesEnd) {
  struct Case {
    const char* Name;
    const char* Text;
    std::vector<std::string> MoveTexts;
  };
  // In the last case the comment between games leads the next game's move text. The comment after
  // the last game joins no game and makes none of its own.
  const Case cases[] = {
      {"games without tags, each ended by its result and a blank line",
       "1. e4 e5 1-0\n\n1. d4 d5\n2. c4 0-1\n\n1. c4 *\n",
       {"1. e4 e5 1-0 ", "1. d4 d5 2. c4 0-1 ", "1. c4 * "}},
      {"a game without tags after one with tags", "[Event \"A\"]\n\n1. e4 1/2-1/2\n\n1. d4 0-1\n",
       {"1. e4 1/2-1/2 ", "1. d4 0-1 "}},
      {"a blank line inside the moves, or after a result in a comment, ends nothing",
       "1. e4 e5\n\n2. Nf3 {1-0}\n\n2... Nc6 1-0\n",
       {"1. e4 e5 2. Nf3 {1-0} 2... Nc6 1-0 "}},
      {"a comment spanning lines that quotes tags",
       "[Event \"A\"]\n\n1. e4 {from\n[Event \"Old\"]\n[Site \"x\"]\nabove} e5 *\n\n[Event \"B\"]\n\n1. d4 *\n",
       {"1. e4 {from [Event \"Old\"] [Site \"x\"] above} e5 * ", "1. d4 * "}},
      {"a comment between tag lines", "[Event \"A\"]\n{about the event}\n[White \"W\"]\n\n1. e4 *\n",
       {"{about the event} 1. e4 * "}},
      {"comments between games and after the last", "1. e4 1-0\n\n{next}\n\n[Event \"B\"]\n\n1. d4 0-1\n\n{end}\n",
       {"1. e4 1-0 ", "{next} 1. d4 0-1 "}},
  };
  for (const Case& c : cases) {
    const PgnGames g = Scan(c.Text);
    std::vector<std::string> texts;
    // Collects from slot 1 up, matching the scan's table.
    for (int n = 1; n <= g.PgnGameCount; ++n) texts.push_back(g.Games[n].MoveText);
    EXPECT_EQ(texts, c.MoveTexts) << c.Name;
  }
  // In the comment-between-tags case the comment joins the move text, yet the White tag after it
  // is still read as a tag.
  EXPECT_EQ(TagValue(Scan(cases[4].Text).Games[1], "White"), "W");
}

TEST(PgnIndex, TagPairsAndValues) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ParseTagPairs("[White \"Kasparov, G.\"]"), (Pairs{{"White", "Kasparov, G."}}));
  EXPECT_EQ(ParseTagPairs("[Event \"The \\\"Big\\\" One \\\\ 2\"]"), (Pairs{{"Event", "The \"Big\" One \\ 2"}}));
  EXPECT_EQ(ParseTagPairs("[White \"A\"] [Black \"B\"]"), (Pairs{{"White", "A"}, {"Black", "B"}}));
  EXPECT_EQ(ParseTagPairs("[Broken]"), Pairs{});
  EXPECT_EQ(ParseTagPairs("[Site \"unterminated"), (Pairs{{"Site", "unterminated"}}));
}

// Two hundred thousand games, the last with 31 tags, check that neither the game table nor one
// game's tag list is capped.
TEST(PgnIndex, TablesGrowBeyondTheirOldBounds) {
  std::ostringstream text;
  for (int i = 1; i <= 200000; ++i) {
    text << "[Event \"G" << i << "\"]\n";
    if (i == 200000)
      for (int t = 0; t < 30; ++t) text << "[Tag" << t << " \"" << t << "\"]\n";
    text << "\n1. e4 *\n\n";
  }
  const PgnGames g = Scan(text.str());
  ASSERT_EQ(g.PgnGameCount, 200000);
  EXPECT_EQ(TagValue(g.Games[200000], "Tag29"), "29");
  EXPECT_EQ(g.Games[200000].Tags.size(), 31u);
  // A game in the middle keeps its own tags, so growing the table did not mix up slots.
  EXPECT_EQ(TagValue(g.Games[110000], "Event"), "G110000");
}

TEST(PgnIndex, MissingFileIsAnError) {
  TempDir dir;
  PgnGames g;
  // The preset count of 7 shows that a failed scan leaves the caller's table as it was.
  g.PgnGameCount = 7;
  std::string error;
  EXPECT_FALSE(ScanPgnFile(dir.File("nope.pgn"), &g, &error));
  // The error names the file that failed.
  EXPECT_NE(error.find("nope.pgn"), std::string::npos);
  EXPECT_EQ(g.PgnGameCount, 7);  // the table loaded before stays
}

}  // namespace
}  // namespace zf

namespace zf {
namespace {

// Bytes that already form valid UTF-8 pass through. Every other byte is taken as a Latin-1
// character and written in its two-byte UTF-8 form. This includes a lead byte cut off at the end
// of the text and the bytes of overlong or surrogate sequences, which do not count as valid.
TEST(PgnText, Utf8KeptAndOtherBytesReadAsLatin1) {
  const std::pair<std::string, std::string> cases[] = {
      {"Polg\xE1r", "Polg\xC3\xA1r"},                         // Latin-1
      {"Polg\xC3\xA1r", "Polg\xC3\xA1r"},                     // UTF-8 stays
      {"\xFC und \xC3\xBC", "\xC3\xBC und \xC3\xBC"},         // both on one line
      {"Ende \xC3", "Ende \xC3\x83"},                         // a sequence cut off at the end
      {"\xC0\xAF \xED\xA0\x80", "\xC3\x80\xC2\xAF \xC3\xAD\xC2\xA0\xC2\x80"},  // overlong, surrogate
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},        // three and four bytes
  };
  // The input itself is streamed as the failure message, so a mismatch shows the raw bytes.
  for (const auto& [in, want] : cases) EXPECT_EQ(TextAsUtf8(in), want) << in;
}

}  // namespace
}  // namespace zf
