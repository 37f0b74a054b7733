// The command-line tools, run as real processes on files in a temporary folder.

#include <gtest/gtest.h>

#include <filesystem>

#include <sstream>

#include "board/fen.h"
#include "board/game_move.h"
#include "files/pgn_index.h"
#include "files/pgn_reader.h"
#include "files/pgn_writer.h"
#include "random_games.h"
#include "test_util.h"

namespace zf {
namespace {

using testing::Fixture;
using testing::Lines;
using testing::ReadFile;
using testing::RunTool;
using testing::SplitTabs;
using testing::TempDir;
using testing::WriteFile;

// Paths of the two tools, set by build macros.
const std::string Pgn = ZF_PGN_TOOL;
const std::string Book = ZF_BOOK_TOOL;

// RunTool takes one command string, so paths are wrapped in single quotes to survive the shell.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(PgnTool, ListsAndReplaysGames) {
  TempDir dir;
  auto r = RunTool(Pgn + " list " + Quote(Fixture("standard_forms.pgn")), dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::vector<std::string> rows = Lines(r.Out);
  // A header, then one row per game, so standard_forms.pgn holds three games.
  ASSERT_EQ(rows.size(), 4u);
  const std::string header = "NR.\tEvent\tWeiss\tSchwarz\tErgebnis";
  EXPECT_EQ(rows[0], header);
  EXPECT_EQ(rows[1], "1\tStandard forms\tWeiss, A.\tSchwarz, B.\t0-1");

  r = RunTool(Pgn + " list " + Quote(Fixture("latin1.pgn")), dir);
  // Latin-1 tags come out as UTF-8.
  EXPECT_EQ(r.Out, header + "\n1\tLatin-1 \u00e9v\u00e9nement\tM\u00fcller\tG\u00f6tz\t1-0\n");

  r = RunTool(Pgn + " replay " + Quote(Fixture("setup.pgn")), dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  // Replay columns: game number, half-moves played, move tokens left unplayed, and the final FEN.
  // Here 4 half-moves are played from the set-up position and none are left over.
  EXPECT_EQ(r.Out, "1\t4\t0\t8/8/4k3/8/4P3/8/4K3/8 b - - 2 42\n");

  // The trailing number asks for game 2 only.
  r = RunTool(Pgn + " replay " + Quote(Fixture("truncated.pgn")) + " 2", dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::vector<std::string> cells = SplitTabs(Lines(r.Out).at(0));
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], "2");
  EXPECT_EQ(cells[1], "4");
  EXPECT_EQ(cells[2], "1");
  // The one unplayed token, Bb, is quoted on standard error.
  EXPECT_NE(r.Err.find("\"Bb\""), std::string::npos) << r.Err;

  // A file with no games succeeds and prints nothing.
  r = RunTool(Pgn + " replay " + Quote(Fixture("empty.pgn")), dir);
  EXPECT_EQ(r.Exit, 0);
  EXPECT_EQ(r.Out, "");
}

// Moves the replay leaves unplayed are counted in the third column and named on standard error.
TEST(PgnTool, ReplayWarnsAboutMovesLeftUnplayed) {
  TempDir dir;
  WriteFile(dir.File("g.pgn"),
            "[Event \"Offen\"]\n\n1. e4 (1. d4 d5 2. c4 e5 *\n\n"
            "[Event \"Null\"]\n\n1. e4 e5 2. -- Nc6 *\n\n"
            "[Event \"Bauer\"]\n\n1. Pe4 *\n");
  // Game 1 stops at the unclosed "(" with d4 d5 c4 e5 left, so 4 tokens. Game 2 stops at "--" with
  // it and Nc6 left, so 2 tokens. Game 3's "Pe4", a pawn move written with its letter, plays in
  // full.
  const auto r = RunTool(Pgn + " replay " + Quote(dir.File("g.pgn")), dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 3u) << r.Out;
  EXPECT_EQ(SplitTabs(lines[0]).at(2), "4");
  EXPECT_EQ(SplitTabs(lines[1]).at(2), "2");
  EXPECT_EQ(SplitTabs(lines[2]).at(2), "0");
  const std::vector<std::string> warnings = Lines(r.Err);
  // Only the first two games warn; game 3 leaves nothing unplayed.
  ASSERT_EQ(warnings.size(), 2u) << r.Err;
  EXPECT_EQ(warnings[0], "game 1 (line 1): \"(\" never closed: 4 move tokens after it not replayed");
  EXPECT_EQ(warnings[1],
            "game 2 (line 5): null move \"--\" after 2 half-moves: the replay stops there, 2 move tokens not replayed");
}

TEST(PgnTool, ErrorsGiveAMessageAndAnExitCode) {
  TempDir dir;
  struct Case {
    std::string Args;
    int Exit;
    const char* Says;
  };
  // Exit 1 for files or games that cannot be read or found, exit 2 for bad arguments and usage
  // errors. Passing a folder as the PGN gives a read error.
  const Case cases[] = {
      {"list " + Quote(dir.File("missing.pgn")), 1, "cannot open"},
      {"replay " + Quote(Fixture("truncated.pgn")) + " 9", 1, "no game 9"},
      {"replay " + Quote(Fixture("truncated.pgn")) + " zwei", 2, "whole number"},
      {"replay " + Quote(dir.Path()), 1, "error while reading"},
      {"sort x.pgn", 2, "usage"},
      {"", 2, "usage"},
  };
  for (const Case& c : cases) {
    const auto r = RunTool(Pgn + " " + c.Args, dir);
    EXPECT_EQ(r.Exit, c.Exit) << c.Args;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << c.Args << ": " << r.Err;
  }
}

// A few hundred games written by the PGN writer replay through the tool to the positions the
// random player reached with the generator's legal moves.
TEST(PgnTool, ReplayAgreesWithTheGamesAsPlayed) {
  TempDir dir;
  auto pos = Position::Create();
  auto scratch = Position::Create();
  // A fixed seed makes the 300 random games, and so the test, the same on every run.
  uint64_t rng = 20261212;
  std::vector<RandomGame> games;
  std::string text;
  for (int n = 1; n <= 300; ++n) {
    games.push_back(PlayRandomGame(*pos, &rng, 160, std::string(StartFen)));
    std::string error;
    // The writer works on its own scratch position, so pos stays free for the next random game.
    ASSERT_TRUE(WritePgnGame(*scratch, games.back().StartFen, games.back().Moves,
                             {{"Event", "Zufall " + std::to_string(n)}, {"Result", games.back().Result}}, &text,
                             &error))
        << error;
  }
  WriteFile(dir.File("games.pgn"), text);
  const auto r = RunTool(Pgn + " replay " + Quote(dir.File("games.pgn")), dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  // One line per game written, compared in order with the games as played.
  ASSERT_EQ(lines.size(), games.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> cells = SplitTabs(lines[i]);
    ASSERT_EQ(cells.size(), 4u) << lines[i];
    EXPECT_EQ(cells[0], std::to_string(i + 1));
    EXPECT_EQ(cells[1], std::to_string(games[i].Moves.size())) << "game " << i + 1;
    EXPECT_EQ(cells[2], "0") << "game " << i + 1;
    EXPECT_EQ(cells[3], games[i].FinalFen) << "game " << i + 1;
  }
}

// Engine games (fixtures/selfplay.pgn, made by zf_selfplay with the moves as played in a UciMoves
// tag): the tool reaches the position of the moves as played, and the reader picks those very
// moves, each one legal by the generator in the position it is played from.
TEST(PgnTool, EngineGamesReplayMoveForMove) {
  TempDir dir;
  const auto r = RunTool(Pgn + " replay " + Quote(Fixture("selfplay.pgn")), dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  PgnGames games;
  std::string error;
  ASSERT_TRUE(ScanPgnFile(Fixture("selfplay.pgn"), &games, &error)) << error;
  ASSERT_EQ(games.PgnGameCount, 300);
  ASSERT_EQ(lines.size(), 300u);
  auto pos = Position::Create();
  auto truth = Position::Create();
  long plies = 0;
  for (int n = 1; n <= games.PgnGameCount; ++n) {
    std::vector<Move> played;
    ASSERT_TRUE(SetFromFen(*truth, StartFen, &error));
    // Games are indexed from 1 here, while the tool's output lines start at index 0.
    std::istringstream uci(TagValue(games.Games[n], "UciMoves"));
    for (std::string text; uci >> text;) {
      Move m;
      ASSERT_TRUE(ParseUciMove(text, &m)) << text;
      bool legal = false;
      for (const Move& l : LegalGameMoves(*truth))
        if (l.From == m.From && l.To == m.To && (l.Kind < KindPromoteQueen || l.Kind == m.Kind)) m = l, legal = true;
      ASSERT_TRUE(legal) << "game " << n << " " << text;
      ASSERT_TRUE(PlayGameMove(*truth, m));
      played.push_back(m);
    }
    const PgnReplay replay = ReadPgnGame(*pos, games.Games[n]);
    // The reader must match every token and pick exactly the moves as played.
    EXPECT_EQ(replay.Unmatched, 0) << "game " << n << ": " << replay.FirstUnmatched;
    EXPECT_EQ(GameMoves(pos->Game), played) << "game " << n;
    const std::vector<std::string> cells = SplitTabs(lines[n - 1]);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[1], std::to_string(played.size())) << "game " << n;
    EXPECT_EQ(cells[2], "0") << "game " << n;
    EXPECT_EQ(cells[3], ToFen(*truth)) << "game " << n;
    plies += static_cast<long>(played.size());
  }
  // More than 12,000 half-moves over 300 games, an average above 40, so the games are long enough
  // to test the replay.
  EXPECT_GT(plies, 300 * 40);
}

TEST(BookTool, BuildListAndProbe) {
  TempDir dir;
  WriteFile(dir.File("a.pgn"),
            "[Event \"1\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
            "[Event \"2\"]\n[Result \"0-1\"]\n\n1. e4 c5 0-1\n");
  WriteFile(dir.File("b.pgn"), "[Event \"3\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n");
  const std::string buch = Quote(dir.File("buch"));
  // Two input files go into one new book, one record per game.
  auto r = RunTool(Book + " build " + Quote(dir.File("a.pgn")) + " " + Quote(dir.File("b.pgn")) + " -o " + buch, dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, "3 games read, 3 records written to " + dir.File("buch") + "\n" + dir.File("buch") +
                       ": new book, 3 records (" + std::to_string(std::filesystem::file_size(dir.File("buch"))) +
                       " bytes)\n");
  EXPECT_TRUE(std::filesystem::exists(dir.File("a.pgn")));  // the tool leaves the PGN where it is

  r = RunTool(Book + " list " + buch, dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  // For each record the list prints its count word, one line per move, and the result. That gives
  // 1 + 3 + 1 = 5 lines for the first game and 4 for each of the other two.
  ASSERT_EQ(lines.size(), 1u + 5 + 4 + 4);  // a header, then per record: count, moves, result
  EXPECT_EQ(lines[0].substr(0, 2), "# ");
  // The stored count word is the number of moves minus one, so the three-move game shows "2".
  EXPECT_EQ(lines[1], "2");
  EXPECT_EQ(lines[2].substr(0, 8), "e2-e4 0 ");
  EXPECT_EQ(lines[5], "1-0");

  // Without a FEN the probe starts from the initial position. Either move may be picked with this
  // seed, so the test accepts both.
  r = RunTool(Book + " probe -b " + buch + " --seed 7", dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::vector<std::string> probe = Lines(r.Out);
  ASSERT_EQ(probe.size(), 4u);
  EXPECT_EQ(probe[0], "move white-wins draws black-wins");
  EXPECT_EQ(probe[1], "e2e4 1 0 1");
  EXPECT_EQ(probe[2], "d2d4 0 1 0");
  EXPECT_TRUE(probe[3] == "pick e2e4" || probe[3] == "pick d2d4") << probe[3];

  // After 1. e4 black has two book replies, one from a game black lost.
  r = RunTool(Book + " probe -b " + buch + " rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  // e7e5 comes from a game black lost and c7c5 from one black won, and the pick is c7c5.
  EXPECT_EQ(r.Out, "move white-wins draws black-wins\ne7e5 1 0 0\nc7c5 0 0 1\npick c7c5\n");

  r = RunTool(Book + " probe -b " + buch + " 8/8/8/8/8/8/8/8 w - - 0 1", dir);
  EXPECT_EQ(r.Out, "");
  // A position with no kings is refused with exit 2 before anything goes to standard output.
  EXPECT_EQ(r.Exit, 2);  // no kings: refused
  EXPECT_NE(r.Err.find("king"), std::string::npos) << r.Err;
}

// The summary says what the book held before and after, and when its new games give no move.
TEST(BookTool, BuildSummarySaysWhatTheBookHolds) {
  TempDir dir;
  WriteFile(dir.File("won.pgn"), "[Event \"1\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n");
  // Two games, one ending "*" and one with no result at all, so neither has a decisive or drawn
  // result.
  WriteFile(dir.File("open.pgn"), "[Event \"2\"]\n\n1. d4 d5 *\n\n[Event \"3\"]\n\n1. c4 e5\n");
  auto build = [&](const std::string& pgn, const std::string& book) {
    const auto r = RunTool(Book + " build " + Quote(dir.File(pgn)) + " -o " + Quote(dir.File(book)), dir);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    return Lines(r.Out);
  };
  auto bytes = [&](const std::string& book) { return std::to_string(std::filesystem::file_size(dir.File(book))); };

  std::vector<std::string> out = build("won.pgn", "buch");
  const std::string first = bytes("buch");
  EXPECT_EQ(out, (std::vector<std::string>{"1 game read, 1 record written to " + dir.File("buch"),
                                           dir.File("buch") + ": new book, 1 record (" + first + " bytes)"}));
  out = build("open.pgn", "buch");
  // The second line gives the book's size before and after the append, and the third says the new
  // records add no move the probe can pick.
  EXPECT_EQ(out, (std::vector<std::string>{
                     "2 games read, 2 records written to " + dir.File("buch") + ", 2 games without a result",
                     dir.File("buch") + ": appended to the 1 record (" + first + " bytes) it held; now 3 records (" +
                         bytes("buch") + " bytes)",
                     "none of these games has a result (1-0, 0-1 or 1/2-1/2): they add no move the book picks"}));

  // A fresh book of only result-less games gets a different third line, and its probe picks
  // nothing.
  out = build("open.pgn", "leer");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2], "no game has a result (1-0, 0-1 or 1/2-1/2): the book picks no move");
  const auto probe = RunTool(Book + " probe -b " + Quote(dir.File("leer")), dir);
  EXPECT_EQ(Lines(probe.Out).back(), "pick none");
}

TEST(Tools, HelpShowsUsageAndSucceeds) {
  TempDir dir;
  for (const std::string& tool : {Pgn, Book}) {
    for (const char* flag : {"--help", "-h"}) {
      const auto r = RunTool(tool + " " + flag, dir);
      EXPECT_EQ(r.Exit, 0) << tool << " " << flag;
      EXPECT_EQ(r.Out.substr(0, 7), "usage: ") << tool << " " << flag;
      EXPECT_NE(r.Out.find("examples:"), std::string::npos) << tool;
      // Help goes to standard output with exit 0 and nothing on standard error.
      EXPECT_EQ(r.Err, "");
    }
  }
}

TEST(BookTool, ErrorsLeaveTheBookAlone) {
  TempDir dir;
  WriteFile(dir.File("a.pgn"), "[Event \"1\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n");
  const std::string buch = Quote(dir.File("buch"));
  ASSERT_EQ(RunTool(Book + " build " + Quote(dir.File("a.pgn")) + " -o " + buch, dir).Exit, 0);
  const std::string before = ReadFile(dir.File("buch"));
  struct Case {
    std::string Args;
    int Exit;
    const char* Says;
  };
  // Each case fails in its own way, and the check after the loop shows that none of them touched
  // the book. A missing second input stops the build before a.pgn's game is added, and an output
  // path that is a folder is reported as unchanged.
  const Case cases[] = {
      {"build " + Quote(dir.File("a.pgn")) + " " + Quote(dir.File("gone.pgn")) + " -o " + buch, 1, "gone.pgn"},
      {"build -o " + buch, 2, "usage"},
      {"list " + Quote(dir.File("nichts")), 1, "cannot open"},
      {"probe -b " + Quote(dir.File("nichts")), 1, "cannot open"},
      {"probe -b " + buch + " not a fen", 2, "bad FEN"},
      {"probe -b " + buch + " --seed x", 2, "seed"},
      {"build " + Quote(dir.File("a.pgn")) + " -o " + Quote(dir.Path()), 1, "unchanged"},
      {"list " + Quote(dir.File("damaged")), 1, "Buch beschädigt"},
      {"frobnicate", 2, "usage"},
  };
  // A four-byte file that the list must reject as a damaged book, written before the loop reaches
  // its case.
  WriteFile(dir.File("damaged"), std::string("\xff\xff\xff\x7f", 4));
  for (const Case& c : cases) {
    const auto r = RunTool(Book + " " + c.Args, dir);
    EXPECT_EQ(r.Exit, c.Exit) << c.Args;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << c.Args << ": " << r.Err;
  }
  EXPECT_EQ(ReadFile(dir.File("buch")), before);
}

// The default book's source: every line replays in full.
TEST(DefaultBook, EveryOpeningReplays) {
  const std::string openings = ZF_OPENINGS_PGN;
  // The test skips when the openings file is missing, so a checkout without it still passes.
  if (!std::filesystem::exists(openings)) GTEST_SKIP() << openings << " is not there yet";
  TempDir dir;
  const auto r = RunTool(Pgn + " replay " + Quote(openings), dir);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    const std::vector<std::string> cells = SplitTabs(line);
    ASSERT_EQ(cells.size(), 4u) << line;
    EXPECT_EQ(cells[2], "0") << "game " << cells[0] << " has moves that fit nothing";
    // Every opening line must replay without leftover tokens and be at least 10 half-moves long.
    EXPECT_GE(std::stoi(cells[1]), 10) << "game " << cells[0] << " is too short for a book line";
  }
  EXPECT_TRUE(r.Err.empty()) << r.Err;
  const auto built = RunTool(Book + " build " + Quote(openings) + " -o " + Quote(dir.File("buch")), dir);
  ASSERT_EQ(built.Exit, 0) << built.Err;
  // As many records as games: every opening gives one record.
  EXPECT_EQ(Lines(built.Out).at(0), std::to_string(lines.size()) + " games read, " +
                                         std::to_string(lines.size()) + " records written to " + dir.File("buch"));
}

}  // namespace
}  // namespace zf

namespace zf {
namespace {

// Whole records from the start to the end of the file: the count word, the moves of 7 bytes each,
// and the text up to its line end.
bool WholeRecords(const std::string& book, long* records) {
  // Walks record by record from offset 0. The count word plus one gives the moves, seven bytes
  // each, and then the result text runs to CR LF. A count word of 2, for example, means 3 moves,
  // so the text starts 4 + 21 = 25 bytes into the record.
  size_t at = 0;
  *records = 0;
  while (at < book.size()) {
    // A tail too short for a count word, or moves or text running past the end, means the last
    // record is broken. An empty file has zero records and passes.
    if (book.size() - at < 4) return false;
    const uint64_t moves = uint64_t(testing::ReadLe32(book, at)) + 1;
    at += 4 + 7 * moves;
    if (at > book.size()) return false;
    const size_t end = book.find("\r\n", at);
    if (end == std::string::npos) return false;
    at = end + 2;
    ++*records;
  }
  return true;
}

TEST(BookTool, KilledWhileBuildingLeavesWholeRecords) {
  testing::TempDir dir;
  const std::string openings = testing::ReadFile(ZF_OPENINGS_PGN);
  std::string many;
  // 60 copies of the openings file give a build long enough to be killed in mid-run.
  for (int i = 0; i < 60; ++i) many += openings + "\n";
  WriteFile(dir.File("g.pgn"), many);
  // Killed at different moments of a build of some 25,000 games; the book holds whole records.
  for (const char* after : {"0.05", "0.3", "0.8"}) {
    SCOPED_TRACE(after);
    // Each kill starts from no book, so every run builds anew rather than appending.
    std::filesystem::remove(dir.File("buch"));
    // The kill's exit status is not checked; only the book left behind is.
    RunTool("timeout -s KILL " + std::string(after) + " " + Book + " build " + Quote(dir.File("g.pgn")) + " -o " +
                Quote(dir.File("buch")),
            dir);
    long records = 0;
    EXPECT_TRUE(WholeRecords(ReadFile(dir.File("buch")), &records)) << records << " whole records, then a broken one";
  }
}

}  // namespace
}  // namespace zf
