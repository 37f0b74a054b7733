// The engine binary as a chess GUI sees it: over pipes, with a search running while it listens.
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "zf_test.h"

namespace zf::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The engine binary on pipes; a line it cannot take fails the test.
class EngineProcess : public ChildProcess {
 public:
  // ZF_ENGINE_PATH comes from the build. The expectation only records a failed start with that
  // path; it does not end the test, so later sends and waits fail as well.
  EngineProcess() : ChildProcess(ZF_ENGINE_PATH) { EXPECT_TRUE(Started()) << ZF_ENGINE_PATH; }
  // An ASSERT inside a helper marks the test failed but returns only from this helper, so the
  // calling test goes on after a refused line.
  void Send(const std::string& line) { ASSERT_TRUE(ChildProcess::Send(line)) << line; }
};

// The move starts after the 9 characters of "bestmove " and runs to the next blank, or to the end
// when no ponder move follows: "bestmove e2e4 ponder e7e5" gives substr(9, 4), "e2e4".
std::string MoveOf(const std::string& bestmove) {
  const size_t end = bestmove.find(' ', 9);
  return bestmove.substr(9, end == std::string::npos ? std::string::npos : end - 9);
}

TEST(EngineProcess, AnswersDuringAnEndlessSearchAndStops) {
  EngineProcess e;
  e.Send("uci");
  ASSERT_TRUE(e.WaitFor("uciok", 5000));
  e.Send("position startpos moves e2e4 c7c5");
  e.Send("go infinite");
  // The first depth report proves the search is running before isready is sent; the pause lets it
  // get deeper.
  ASSERT_TRUE(e.WaitFor("info depth", 5000));
  usleep(300000);
  e.Send("isready");
  std::vector<std::string> seen;
  // seen holds the lines read before readyok; none may be a bestmove, since an infinite search
  // ends only on stop.
  ASSERT_TRUE(e.WaitFor("readyok", 1000, &seen)) << "isready answered while searching";
  for (const std::string& line : seen) EXPECT_EQ(line.rfind("bestmove", 0), std::string::npos) << line;
  usleep(200000);
  e.Send("stop");
  const auto best = e.WaitFor("bestmove", 2000);
  ASSERT_TRUE(best) << "stop ends the search";
  auto pos = AfterMoves({"e2e4", "c7c5"});
  Move m;
  ASSERT_TRUE(ParseUciMove(MoveOf(*best), &m)) << *best;
  EXPECT_TRUE(IsLegalGameMove(*pos, m)) << *best;
  e.Send("isready");
  EXPECT_TRUE(e.WaitFor("readyok", 1000));
}

TEST(EngineProcess, QuitEndsARunningSearch) {
  EngineProcess e;
  e.Send("position startpos");
  e.Send("go infinite");
  ASSERT_TRUE(e.WaitFor("info depth", 5000));
  // No stop comes first: quit alone must end the search and the process within 2 s.
  e.Send("quit");
  EXPECT_TRUE(e.Exited(2000));
}

TEST(EngineProcess, StopDuringATimedSearchAnswersAtOnce) {
  EngineProcess e;
  e.Send("setoption name OwnBook value false");
  e.Send("position startpos");
  e.Send("go movetime 60000");
  ASSERT_TRUE(e.WaitFor("info depth", 5000));
  // Timed from the stop only; with 60 s allowed, an answer within 2 s can only come from stop.
  const auto sent = Clock::now();
  e.Send("stop");
  ASSERT_TRUE(e.WaitFor("bestmove", 2000));
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(2));
}

// A GUI reads every line on standard output as UCI.
TEST(EngineProcess, WritesOnlyUciLines) {
  EngineProcess e;
  // Hash 1 and a book path that is not expected to exist make the engine report, and those reports
  // too must be UCI lines.
  for (const char* line : {"uci", "setoption name Hash value 1", "setoption name BookFile value /nirgends/buch",
                           "isready", "position startpos", "go depth 3", "isready", "quit"})
    e.Send(line);
  // Allowed: id, option declarations of three types, uciok, readyok, info lines starting with
  // string, depth or nodes, and bestmove with an optional ponder move.
  const std::regex uci(R"((id (name|author) .+|option name \S+ type (spin|check|string) .*|uciok|readyok|)"
                       R"(info (string|depth|nodes) .*|bestmove \S+( ponder \S+)?))");
  int lines = 0;
  for (auto line = e.ReadLine(10000); line; line = e.ReadLine(10000), ++lines)
    EXPECT_TRUE(std::regex_match(*line, uci)) << *line;
  EXPECT_GT(lines, 5);
  EXPECT_TRUE(e.Exited(2000));
}

// The engine plays both sides, fed its own moves, for 150 half-moves: white on a fixed time per
// move, black on its clock. Every move must be legal; a finished game starts a new one.
TEST(EngineProcess, PlaysItselfFor150HalfMoves) {
  EngineProcess e;
  e.Send("uci");
  ASSERT_TRUE(e.WaitFor("uciok", 5000));
  e.Send("ucinewgame");
  auto pos = AfterMoves({});
  std::string moves;
  // Black's clock starts at 3000 ms; white always gets movetime 25, and the wtime 3000 in black's
  // command never changes.
  int blackClock = 3000, games = 1;
  for (int ply = 0; ply < 150; ++ply) {
    // The whole game is resent each half-move; moves holds each move with a leading blank.
    e.Send("position startpos" + (moves.empty() ? "" : " moves" + moves));
    const bool white = pos->SideToMove == White;
    e.Send(white ? "go movetime 25" : "go wtime 3000 btime " + std::to_string(blackClock) + " winc 0 binc 50");
    const auto start = Clock::now();
    std::vector<std::string> seen;
    const auto best = e.WaitFor("bestmove", 10000, &seen);
    for (const std::string& line : seen) ASSERT_EQ(line.find("error"), std::string::npos) << line;
    ASSERT_TRUE(best) << "no answer at half-move " << ply << " after" << moves;
    if (!white)
      blackClock += 50 - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    ASSERT_GT(blackClock, 0) << "black lost on time";
    const std::string text = MoveOf(*best);
    // 0000 is the null move, accepted only when the side to move has no legal move; then a new
    // game begins.
    if (text == "0000") {
      ASSERT_TRUE(LegalGameMoves(*pos).empty()) << "gave up with legal moves after" << moves;
      e.Send("ucinewgame");
      pos = AfterMoves({});
      moves.clear();
      ++games;
      continue;
    }
    Move m;
    ASSERT_TRUE(ParseUciMove(text, &m)) << *best;
    // Playing it on the test's board decides the side to move for the next half-move.
    ASSERT_TRUE(PlayGameMove(*pos, m)) << "illegal " << text << " after" << moves;
    moves += " " + text;
  }
  e.Send("quit");
  EXPECT_TRUE(e.Exited(2000));
  RecordProperty("games", games);
}

}  // namespace
}  // namespace zf::testing
