#pragma once
// The engine's text protocol: UCI plus the commands "d", "perft" and "bench".

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/search.h"

namespace zf {

class UciEngine : public UserInterface {
 public:
  // tableEntries: size of each transposition table (the Hash option changes it later).
  explicit UciEngine(std::ostream& out, int64_t tableEntries = DefaultTableEntries);
  ~UciEngine() override;

  // Handles one command line; false once "quit" was read. A "go" returns when its search has
  // ended; while it runs, only lines given to Submit (or read by Run) can stop it.
  bool Handle(const std::string& line);
  // Reads lines on a second thread, so that "stop", "isready" and "quit" are seen during a
  // search, and handles them until "quit" or the end of input.
  void Run(std::istream& in);
  // Queues a line as if it had been read (thread-safe); CloseInput marks the end of input.
  void Submit(std::string line);
  void CloseInput();

  Position& Pos() { return *pos_; }
  zf::Search& Engine() { return *search_; }

  // The calls of the search.
  void EventPoll(zf::Search& search) override;
  // The deadline of a timed search, counted from "go" (so that time in the book counts too).
  void TickClock() override {
    if (deadline_ != 0 && Search::Now() >= deadline_) search_->StopSearch = 1;
  }
  void KeepResponsive() override {
    TickClock();
    EventPoll(*search_);
  }
  void AddPvBlock(const PvBlock& block) override;
  void ShowMessage(std::string_view text) override;

  // Runs the fixed bench positions to `depth` and reports the totals; returns the node count.
  int64_t Bench(int depth);

 private:
  void SetPosition(const std::string& args);
  struct GoCommand;
  void Go(const std::string& args);
  bool ParseGo(const std::string& args, GoCommand* go);
  SearchLimits PlanSearch(const GoCommand& go, int64_t received);
  void Answer(const std::string& best, std::chrono::steady_clock::time_point started);
  void SetOption(const std::string& args);
  void Perft(const std::string& args);
  void Error(const std::string& what);
  // The book file's games, or that it is missing, as an info line.
  void ReportBook();
  // Waits for the next queued line; false at the end of input.
  bool NextLine(std::string* line);
  // Takes the lines that matter during a search out of the queue.
  void HandleSearchInput();
  // The moves of the line that are legal one after the other from the current position.
  std::string LegalPvText(const std::vector<Move>& line);
  std::string BestMoveText();

  std::ostream& out_;
  std::unique_ptr<Position> pos_;
  std::unique_ptr<Position> scratch_;
  std::unique_ptr<Position> saved_;  // the position "position" set, while the search plays on pos_
  std::unique_ptr<zf::Search> search_;
  bool ownBook_ = true;
  bool quit_ = false;
  bool silent_ = false;  // no info lines (bench)
  bool stopRequested_ = false;
  int rootSide_ = White;
  int64_t deadline_ = 0;  // Search::Now() by which a timed search must stop; 0: none

  // What the last "position" set up, and the move the engine then played, to keep the predicted
  // line when the game goes on as predicted.
  std::string lastFen_;
  std::vector<std::string> lastMoves_;
  std::string playedMove_;

  std::mutex mutex_;
  std::condition_variable lineReady_;
  std::deque<std::string> queue_;
  bool inputClosed_ = false;
  std::atomic<int> queued_{0};
};

// Thinking time for one move from the mover's clock, in milliseconds: Soft is the driver's limit,
// Hard the front end's deadline counted from the moment "go" was read.
struct MoveTimePlan {
  int64_t Soft;
  int64_t Hard;
};
MoveTimePlan PlanMoveTime(int64_t timeLeft, int64_t increment, int64_t movesToGo);

// The score of the side to move in UCI terms: "cp X" or "mate N" (N < 0: the side is mated).
std::string UciScoreText(int whiteScore, int sideToMove);

}  // namespace zf
