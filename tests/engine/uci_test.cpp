// The UCI front end, command by command, in this process.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/uci.h"
#include "zf_test.h"

namespace zf::testing {
namespace {

// A UciEngine that prints into a string stream, so each test reads what the engine said.
struct Engine {
  std::ostringstream Out;
  UciEngine E{Out, 1 << 16};
  bool Stopped = false;  // the last Say had to stop a search that did not end by itself

  // Handles the lines and returns what they printed. A search still running after watchdogMs gets
  // "stop", as from a GUI that lost patience.
  std::string Say(std::initializer_list<const char*> lines, int watchdogMs = 20000) {
    // Cleared first, so each Say returns only the lines of its own call.
    Out.str("");
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    Stopped = false;
    // Handle runs each line to its end, a go included, so only this second thread can end a search
    // that goes on. wait_for with the predicate returns false only when watchdogMs pass with done
    // still false.
    std::thread watchdog([&] {
      std::unique_lock<std::mutex> lock(m);
      if (!cv.wait_for(lock, std::chrono::milliseconds(watchdogMs), [&] { return done; })) {
        Stopped = true;
        // Submit, not Handle: the calling thread is still inside Handle.
        E.Submit("stop");
      }
    });
    for (const char* line : lines) E.Handle(line);
    {
      // done is set under the mutex, so the watchdog cannot test it between its predicate check
      // and its sleep and miss the wake-up.
      std::lock_guard<std::mutex> lock(m);
      done = true;
    }
    cv.notify_one();
    // Joined before returning, so no late stop reaches the next Say and Stopped is final.
    watchdog.join();
    return Out.str();
  }
};

// rfind(prefix, 0) == 0 is a starts-with test; the last matching line wins, and the result is
// empty when none matches.
std::string LastLineStarting(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string found;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found = line;
  return found;
}

TEST(UciScore, IsFromTheSideToMoveInMovesToMate) {
  const struct {
    int White;
    int Side;
    const char* Text;
  } cases[] = {
      {35, White, "cp 35"},       {35, Black, "cp -35"},       {16000, White, "mate 1"},
      {15998, White, "mate 2"},   {15996, White, "mate 3"},    {-16000, Black, "mate 1"},
      {-15998, Black, "mate 2"},  {-15999, White, "mate -1"},  {-15997, White, "mate -2"},
      {15999, Black, "mate -1"},  {15997, Black, "mate -2"},   {15950, White, "mate 26"},
  };
  // The first number is from White's view and is turned for Black. The cases fit mate n = (16000 -
  // s) / 2 + 1 for a winning s: 15950 is 50 below 16000, giving 26. Losing scores are odd: -15997
  // is 3 above -16000, mate -2.
  for (const auto& c : cases) EXPECT_EQ(UciScoreText(c.White, c.Side), c.Text) << c.White << " " << c.Side;
}

TEST(Uci, AnnouncesItselfAndItsOptions) {
  Engine e;
  const std::string out = e.Say({"uci", "isready"});
  // Hash is declared from 1 to 80 with 80 as default; the other two options are checks defaulting
  // to true.
  for (const char* want : {"id name Zanderfeld\n", "option name Hash type spin default 80 min 1 max 80",
                           "option name OwnBook type check default true",
                           "option name SearchExtensions type check default true", "uciok\n", "readyok\n"})
    EXPECT_NE(out.find(want), std::string::npos) << want;
}

TEST(Uci, ReportsBadInputAndKeepsThePosition) {
  Engine e;
  // One good move is played first, so GameIndex 1 at the end shows that no bad line replaced it.
  e.Say({"position startpos moves e2e4"});
  const struct {
    const char* Line;
    const char* Says;
  } cases[] = {
      {"position startpos moves e2e4 e7e5 e1e3", "illegal move 'e1e3'"},
      {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "bad FEN"},
      {"position startpos moves e2e9", "not a move"},
      {"position sideways", "'startpos' or 'fen'"},
      {"go depth x", "needs a number"},
      {"position startpos e2e4", "'moves' expected"},
      {"position startpos movesc2c3", "'moves' expected"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 e2e4", "'moves' expected"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - movesc2c3", "'moves' expected"},
      {"go depth 1 searchmoves e2e5", "searchmoves"},
      {"setoption name Hash value 0", "Hash needs"},
      {"setoption name Hash value 81", "Hash needs"},
      {"setoption name Hash value lots", "Hash needs"},
      {"setoption name OwnBook value maybe", "true or false"},
      {"setoption name Colour value blue", "unknown option"},
      {"frobnicate", "unknown command"},
  };
  // Each case must say it is an error and name its problem: an illegal move after good ones, an
  // empty board, a keyword glued to a move, moves after a FEN without 'moves', a searchmoves move
  // that is not legal, a Hash outside 1..80.
  for (const auto& c : cases) {
    const std::string out = e.Say({c.Line});
    EXPECT_NE(out.find("info string error"), std::string::npos) << c.Line << " -> " << out;
    EXPECT_NE(out.find(c.Says), std::string::npos) << c.Line << " -> " << out;
  }
  EXPECT_EQ(e.E.Pos().Game.GameIndex, 1) << "the last good position stays";
}

// The answer must be a legal move in the position that "position" set; true when it is.
bool BestIsLegalAfter(const std::string& out, const std::vector<std::string>& movesPlayed) {
  const std::string best = LastLineStarting(out, "bestmove ");
  Move m;
  // At least 13 characters: 9 for "bestmove " and 4 for a move. With no blank after the move, find
  // gives npos and the huge length makes substr take the rest.
  if (best.size() < 13 || !ParseUciMove(best.substr(9, best.find(' ', 9) - 9), &m)) return false;
  return IsLegalGameMove(*AfterMoves(movesPlayed), m);
}

TEST(Uci, GoLeavesThePositionThatPositionSet) {
  Engine e;
  e.Say({"setoption name OwnBook value false", "position startpos moves e2e4"});
  // The FEN before and after go must match: searching must leave the board as position set it.
  const std::string before = ToFen(e.E.Pos());
  std::string out = e.Say({"go depth 3"});
  EXPECT_EQ(ToFen(e.E.Pos()), before);
  // A rejected position leaves the last good one, and the next go answers for its side.
  out = e.Say({"position startpos moves e2e4 e7e5 e1e5", "go depth 3"});
  EXPECT_NE(out.find("illegal move"), std::string::npos) << out;
  EXPECT_TRUE(BestIsLegalAfter(out, {"e2e4"})) << out;
  out = e.Say({"go depth 2"});
  EXPECT_TRUE(BestIsLegalAfter(out, {"e2e4"})) << "a second go on the same position\n" << out;
}

TEST(UciGo, StopsAtItsNodeLimit) {
  // One node and 30000 nodes; the 8 s watchdog must not fire, so the node limit ends each search.
  for (const int64_t nodes : {1, 30000}) {
    Engine e;
    const std::string go = "go nodes " + std::to_string(nodes);
    const std::string out = e.Say({"setoption name OwnBook value false", "position startpos", go.c_str()}, 8000);
    EXPECT_FALSE(e.Stopped) << go;
    EXPECT_TRUE(BestIsLegalAfter(out, {})) << out;
    EXPECT_GE(e.E.Engine().NodeCount, nodes) << go;
    // Overshoot allowed is 5000 nodes with a floor of 200: 5001 for 1 node, 35000 for 30000.
    EXPECT_LE(e.E.Engine().NodeCount, std::max<int64_t>(nodes + 5000, 200)) << go;
  }
}

TEST(UciGo, MateEndsWhenTheMateIsFoundOrCannotBeThere) {
  Engine e;
  std::string out = e.Say({"setoption name OwnBook value false",
                           "position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
                           "go mate 2"}, 8000);
  EXPECT_FALSE(e.Stopped);
  EXPECT_EQ(LastLineStarting(out, "bestmove").substr(0, 13), "bestmove d5f6") << out;
  // The trailing blank keeps mate 2 from matching mate 20 and above.
  EXPECT_NE(LastLineStarting(out, "info depth").find("score mate 2 "), std::string::npos) << out;
  // The start position has no mate in one; the search must still end by itself within 8 s.
  out = e.Say({"position startpos", "go mate 1"}, 8000);
  EXPECT_FALSE(e.Stopped) << "no mate in one at the start";
  EXPECT_TRUE(BestIsLegalAfter(out, {})) << out;
}

TEST(UciGo, SearchesOnlyTheGivenMoves) {
  Engine e;
  std::string out = e.Say({"setoption name OwnBook value false", "position startpos", "go depth 4 searchmoves a2a3 h2h4"});
  const std::string best = LastLineStarting(out, "bestmove ");
  EXPECT_TRUE(best.rfind("bestmove a2a3", 0) == 0 || best.rfind("bestmove h2h4", 0) == 0) << out;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("info depth", 0) == 0) {
      // Every reported line must begin with one of the two given moves.
      EXPECT_TRUE(line.find(" pv a2a3") != std::string::npos || line.find(" pv h2h4") != std::string::npos) << line;
    }
  }

  // One move only: the root is not taken for stalemate.
  out = e.Say({"position fen 7k/8/8/8/8/8/6PP/7K w - - 0 1", "go depth 3 searchmoves g2g3"});
  // Other legal moves exist, but only g2g3 is searched.
  EXPECT_EQ(LastLineStarting(out, "bestmove").substr(0, 13), "bestmove g2g3") << out;
  EXPECT_EQ(out.find("Patt"), std::string::npos) << out;

  // The line kept from the last move must not slip in when the search stops early.
  out = e.Say({"ucinewgame", "position startpos moves e2e4", "go depth 5"});
  const std::string played = LastLineStarting(out, "bestmove ");
  // A depth-5 search is expected to give a ponder move; it becomes the third move of the next
  // position.
  ASSERT_NE(played.find(" ponder "), std::string::npos) << out;
  // " ponder " is 8 characters, so the ponder move starts right after it.
  const std::string reply = played.substr(played.find(" ponder ") + 8);
  const std::vector<std::string> moves{"e2e4", played.substr(9, played.find(' ', 9) - 9), reply};
  const std::string position = "position startpos moves " + moves[0] + " " + moves[1] + " " + moves[2];
  e.Say({position.c_str()});
  // Whatever the engine keeps for ply 2 after the three moves; the loop then picks the last legal
  // move whose squares differ from it.
  const Move kept = e.E.Engine().KeptMove(2);
  auto pos = AfterMoves(moves);
  std::string other;
  for (const Move& m : LegalGameMoves(*pos))
    if (m.From != kept.From || m.To != kept.To) other = UciMoveText(m);
  const std::string go = "go nodes 1 searchmoves " + other;
  // With one node and only the other move allowed, the answer must be that move, never the kept
  // one.
  out = e.Say({go.c_str()});
  EXPECT_EQ(LastLineStarting(out, "bestmove").substr(9, other.size()), other) << "kept " << UciMoveText(kept) << "\n" << out;
}

TEST(UciGo, WithoutALimitForTheMoverItStillAnswers) {
  // White moves at the start: only Black's clock, only increments, or nothing at all. Each must
  // still end by itself within 8 s.
  for (const char* go : {"go btime 1000 binc 100", "go winc 100 binc 100", "go"}) {
    Engine e;
    const std::string out = e.Say({"setoption name OwnBook value false", "position startpos", go}, 8000);
    EXPECT_FALSE(e.Stopped) << go;
    EXPECT_TRUE(BestIsLegalAfter(out, {})) << go << "\n" << out;
  }
}

TEST(UciGo, HugeAndNegativeNumbersAreClampedNotOverflowed) {
  // Values at and beyond the 64-bit limits, the 23-digit one past them. Stopped is not checked:
  // with a 500 ms watchdog a run passes when there is no error and the move is legal.
  for (const char* go : {"go wtime 1000 btime 1000 winc 9223372036854775807",
                         "go wtime 9223372036854775807 btime 1 movestogo 9223372036854775807",
                         "go wtime -9223372036854775807 btime 1000", "go wtime -9223372036854775808 btime 1000",
                         "go wtime 99999999999999999999999 btime 1000", "go nodes 9223372036854775807 depth 2",
                         "go mate 9223372036854775807 movetime 50", "go depth -9223372036854775808",
                         "go movetime 9223372036854775807 depth 2", "go wtime 500 btime 500 movestogo -9223372036854775808"}) {
    Engine e;
    const std::string out = e.Say({"setoption name OwnBook value false", "position startpos", go}, 500);
    EXPECT_EQ(out.find("error"), std::string::npos) << go << "\n" << out;
    EXPECT_TRUE(BestIsLegalAfter(out, {})) << go << "\n" << out;
  }
}

TEST(UciTime, ThinkingNeverUsesUpTheClock) {
  // Worst case: every move takes the whole hard limit plus 5 ms on the way to the GUI. A clock
  // without increment gets a new period after movestogo moves.
  const struct {
    int64_t Time, Inc, MovesToGo;
  } controls[] = {{1000, 100, 0}, {1000, 10, 0}, {3000, 50, 0}, {60000, 0, 40}, {2000, 0, 2}, {100, 10, 1}, {500, 0, 1}};
  for (const auto& c : controls) {
    int64_t clock = c.Time;
    int64_t togo = c.MovesToGo;
    for (int move = 0; move < 150; ++move) {
      const MoveTimePlan plan = PlanMoveTime(clock, c.Inc, togo);
      ASSERT_GE(plan.Soft, 1);
      ASSERT_GE(plan.Hard, plan.Soft);
      // Example, 2000 ms with movestogo 2: the first move takes Hard + 5 and togo drops to 1;
      // after the second it reaches 0, is reset to 2, and 2000 ms are added.
      clock -= plan.Hard + 5;
      ASSERT_GT(clock, 0) << c.Time << "+" << c.Inc << " movestogo " << c.MovesToGo << ", move " << move;
      clock += c.Inc;
      // The comma runs both: togo is reset and the period's time added, only for controls with
      // movestogo.
      if (togo > 0 && --togo == 0) togo = c.MovesToGo, clock += c.Time;
    }
  }
  // A long clock still gives a long think, not a blitz move.
  EXPECT_GT(PlanMoveTime(600000, 0, 0).Soft, 10000);
}

TEST(Uci, GoDepthReportsLinesAndALegalBestMove) {
  Engine e;
  const std::string out = e.Say({"setoption name OwnBook value false", "position startpos moves e2e4", "go depth 4"});
  // Fields in this order; the score is cp or mate, may carry lowerbound, and the pv is one or more
  // UCI moves with an optional promotion letter.
  const std::regex info(R"(info depth \d+ seldepth \d+ nodes \d+ nps \d+ time \d+ score (cp -?\d+|mate -?\d+)( lowerbound)? pv( [a-h][1-8][a-h][1-8][qrbn]?)+)");
  std::istringstream in(out);
  int infos = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("info depth", 0) != 0) continue;
    EXPECT_TRUE(std::regex_match(line, info)) << line;
    ++infos;
  }
  EXPECT_GT(infos, 0);
  // The last report must be for the full requested depth of 4.
  EXPECT_NE(LastLineStarting(out, "info depth").find("info depth 4 "), std::string::npos) << out;
  const std::string best = LastLineStarting(out, "bestmove");
  ASSERT_FALSE(best.empty()) << out;
  Move m;
  ASSERT_TRUE(ParseUciMove(best.substr(9, best.find(' ', 9) - 9), &m)) << best;
  EXPECT_TRUE(IsLegalGameMove(*AfterMoves({"e2e4"}), m)) << best;
}

TEST(Uci, EveryGoWithALimitIsAnswered) {
  // Odd limits still end in a legal move, never in an endless search.
  for (const char* go : {"go wtime -100 btime -100", "go wtime 0 btime 0 winc 0 binc 0", "go depth 0", "go movetime 0",
                         "go wtime 60 btime 60 movestogo 1", "go nodes 1000 depth 2", "go depth 3 movetime 100000",
                         "go depth x"}) {
    Engine e;
    // Negative, zero and contradictory limits and an unreadable depth; each must still end in a
    // bestmove legal after d2d4.
    const std::string out = e.Say({"setoption name OwnBook value false", "position startpos moves d2d4", go});
    const std::string best = LastLineStarting(out, "bestmove ");
    ASSERT_FALSE(best.empty()) << go;
    Move m;
    ASSERT_TRUE(ParseUciMove(best.substr(9, 4), &m)) << go << ": " << best;
    EXPECT_TRUE(IsLegalGameMove(*AfterMoves({"d2d4"}), m)) << go << ": " << best;
  }
}

TEST(Uci, PonderhitEndsAPonderingSearchWithItsMove) {
  Engine e;
  // This thread sends ponderhit 300 ms into the pondering search, while Say blocks in Handle.
  std::thread gui([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    e.E.Submit("ponderhit");
  });
  const std::string out = e.Say({"setoption name OwnBook value false", "position startpos moves e2e4",
                                 "go ponder wtime 100000 btime 100000"});
  gui.join();
  // Stopped false means the search ended before the 20 s watchdog.
  EXPECT_FALSE(e.Stopped) << "ended by ponderhit, not by the watchdog's stop";
  EXPECT_FALSE(LastLineStarting(out, "bestmove ").empty()) << out;
}

TEST(Uci, GamesLongerThanThreeHundredHalfMovesAreKept) {
  std::string line = "position startpos moves";
  // 81 rounds of four knight moves: 324 half-moves, each round returning to the start position.
  for (int k = 0; k < 81; ++k) line += " g1f3 g8f6 f3g1 f6g8";
  Engine e;
  const std::string out = e.Say({"setoption name OwnBook value false", line.c_str(), "go depth 3"});
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
  EXPECT_EQ(e.E.Pos().Game.GameIndex, 324) << "the 324 moves; the engine's own is not played on its board";
  EXPECT_FALSE(LastLineStarting(out, "bestmove ").empty());
}

TEST(Uci, MatesAreReportedInMovesFromTheMoversView) {
  const struct {
    const char* Position;
    const char* Score;
    const char* Best;
  } cases[] = {
      {"position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "score mate 2 ", "bestmove d5f6"},
      {"position fen 6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "score mate 2 ", "bestmove g2g1"},
      {"position fen k7/8/1K6/8/8/8/8/7R b - - 0 1", "score mate -1 ", "bestmove a8b8"},
      {"position fen R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "", "bestmove 0000"},
  };
  // White mates in 2, Black mates in 2, Black is mated next whatever it plays (mate -1), and Black
  // is already mated.
  for (const auto& c : cases) {
    Engine e;
    const std::string out = e.Say({"setoption name OwnBook value false", c.Position, "go depth 6"});
    // For the mated position the expected score is empty and find("") is 0, so that check always
    // passes; the bestmove 0000 check carries the case.
    EXPECT_NE(LastLineStarting(out, "info depth").find(c.Score), std::string::npos) << c.Position << "\n" << out;
    EXPECT_EQ(LastLineStarting(out, "bestmove").substr(0, std::string(c.Best).size()), c.Best) << out;
  }
}

TEST(Uci, OptionsReachTheSearch) {
  Engine e;
  e.Say({"setoption name Hash value 1", "setoption name SearchExtensions value false"});
  EXPECT_EQ(e.E.Engine().TableEntries(), 32768);
  EXPECT_EQ(e.E.Engine().SearchExtensions, 0);
  // Every megabyte count of the declared range gets the largest tables that fit in it.
  for (const int mb : {1, 2, 3, 39, 40, 41, 79, 80}) {
    const std::string line = "setoption name Hash value " + std::to_string(mb);
    EXPECT_EQ(e.Say({line.c_str()}).find("error"), std::string::npos) << mb;
    // Two tables of TableEntries() entries each; the size must fit in mb megabytes and be more
    // than half of them.
    const int64_t bytes = 2 * e.E.Engine().TableEntries() * static_cast<int64_t>(sizeof(TableEntry));
    EXPECT_LE(bytes, mb * int64_t{1 << 20}) << mb;
    EXPECT_GT(2 * bytes, mb * int64_t{1 << 20}) << mb;
  }
  // The loop ends at 80, the declared default.
  EXPECT_EQ(e.E.Engine().TableEntries(), DefaultTableEntries);
  e.Say({"setoption name Hash value 4000"});
  EXPECT_EQ(e.E.Engine().TableEntries(), DefaultTableEntries) << "beyond the range: refused, tables kept";
}

TEST(Uci, BookFileOptionChoosesTheBook) {
  Engine e;
  EXPECT_NE(e.Say({"uci"}).find("option name BookFile type string default buch\n"), std::string::npos);
  TempDir temp;
  // A folder name with blanks and a file name with two blanks in a row test that the path after
  // value is kept whole.
  const std::string dir = temp.File("zf uci book");
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/mein  buch";
  WriteFile(path, "");
  const std::string line = "setoption name BookFile value " + path;
  const std::string out = e.Say({line.c_str()});
  EXPECT_EQ(e.E.Engine().BookPath, path) << "blanks in the name are kept";
  // The empty book is reported under its full path with a count of 0.
  EXPECT_NE(out.find(path + ": 0 Partien"), std::string::npos) << out;
  EXPECT_NE(e.Say({"setoption name BookFile value /nirgends/buch"}).find("Buch nicht gefunden"), std::string::npos);
  // Without a book it still plays.
  EXPECT_TRUE(BestIsLegalAfter(e.Say({"position startpos", "go depth 2"}), {}));
}

TEST(Uci, BenchIsASignatureOfTheSearch) {
  // Any change of this count is a change of the search: say why in the commit that moves it.
  // 57,377,654 at the full depth of 7 with the full tables (bench/search.sh checks that one).
  constexpr int64_t Signature = 230152;
  Engine a;
  // Bench(3) returns a node count that must equal Signature exactly.
  const int64_t first = a.E.Bench(3);
  EXPECT_EQ(first, Signature);
  // A "quit" or "stop" sent meanwhile waits for the end: the count is the same every time.
  Engine b;
  // Both commands are queued before the bench starts; they must not cut it short.
  b.E.Submit("stop");
  b.E.Submit("quit");
  EXPECT_EQ(b.E.Bench(3), Signature);
  const std::string out = a.Out.str();
  for (const char* want : {"Total time (ms) : ", "Nodes searched  : " , "Nodes/second    : "})
    EXPECT_NE(out.find(want), std::string::npos) << out;
  // The printed total must be the very count Bench returned.
  EXPECT_NE(out.find("Nodes searched  : " + std::to_string(first) + "\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("bestmove"), std::string::npos) << "bench is quiet";
}

}  // namespace
}  // namespace zf::testing
