// The engine binary as a chess GUI sees it: over pipes, with a search running while it listens.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game_move.h"

namespace zf {
namespace {

using Clock = std::chrono::steady_clock;

class EngineProcess {
 public:
  EngineProcess() {
    int toEngine[2], fromEngine[2];
    if (pipe(toEngine) != 0 || pipe(fromEngine) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toEngine[0], 0);
      dup2(fromEngine[1], 1);
      close(toEngine[1]);
      close(fromEngine[0]);
      execl(ZF_ENGINE_PATH, ZF_ENGINE_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toEngine[0]);
    close(fromEngine[1]);
    in_ = toEngine[1];
    out_ = fromEngine[0];
    signal(SIGPIPE, SIG_IGN);
  }
  ~EngineProcess() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The next line, or nothing when none came within the time.
  std::optional<std::string> ReadLine(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Reads until a line starting with prefix; the lines read before it go into *seen.
  std::optional<std::string> WaitFor(const std::string& prefix, int ms, std::vector<std::string>* seen = nullptr) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      auto line = ReadLine(std::max(left, 1));
      if (!line) return std::nullopt;
      if (line->rfind(prefix, 0) == 0) return line;
      if (seen) seen->push_back(*line);
    }
    return std::nullopt;
  }

  // Whether the process ended within the time.
  bool Exited(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return exited_ = true;
      usleep(10000);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool exited_ = false;
  std::string buffer_;
};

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
  ASSERT_TRUE(e.WaitFor("info depth", 5000));
  usleep(300000);
  e.Send("isready");
  std::vector<std::string> seen;
  ASSERT_TRUE(e.WaitFor("readyok", 1000, &seen)) << "isready answered while searching";
  for (const std::string& line : seen) EXPECT_EQ(line.rfind("bestmove", 0), std::string::npos) << line;
  usleep(200000);
  e.Send("stop");
  const auto best = e.WaitFor("bestmove", 2000);
  ASSERT_TRUE(best) << "stop ends the search";
  auto pos = Position::Create();
  ASSERT_TRUE(PlayGameMove(*pos, {SquareFromName("e2"), SquareFromName("e4"), 0}));
  ASSERT_TRUE(PlayGameMove(*pos, {SquareFromName("c7"), SquareFromName("c5"), 0}));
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
  e.Send("quit");
  EXPECT_TRUE(e.Exited(2000));
}

TEST(EngineProcess, StopDuringATimedSearchAnswersAtOnce) {
  EngineProcess e;
  e.Send("setoption name OwnBook value false");
  e.Send("position startpos");
  e.Send("go movetime 60000");
  ASSERT_TRUE(e.WaitFor("info depth", 5000));
  const auto sent = Clock::now();
  e.Send("stop");
  ASSERT_TRUE(e.WaitFor("bestmove", 2000));
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(2));
}

// A GUI reads every line on standard output as UCI.
TEST(EngineProcess, WritesOnlyUciLines) {
  EngineProcess e;
  for (const char* line : {"uci", "setoption name Hash value 1", "setoption name BookFile value /nirgends/buch",
                           "isready", "position startpos", "go depth 3", "isready", "quit"})
    e.Send(line);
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
  auto pos = Position::Create();
  pos->NewGameState();
  std::string moves;
  int blackClock = 3000, games = 1;
  for (int ply = 0; ply < 150; ++ply) {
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
    if (text == "0000") {
      ASSERT_TRUE(LegalGameMoves(*pos).empty()) << "gave up with legal moves after" << moves;
      e.Send("ucinewgame");
      pos = Position::Create();
      pos->NewGameState();
      moves.clear();
      ++games;
      continue;
    }
    Move m;
    ASSERT_TRUE(ParseUciMove(text, &m)) << *best;
    ASSERT_TRUE(PlayGameMove(*pos, m)) << "illegal " << text << " after" << moves;
    moves += " " + text;
  }
  e.Send("quit");
  EXPECT_TRUE(e.Exited(2000));
  RecordProperty("games", games);
}

}  // namespace
}  // namespace zf
