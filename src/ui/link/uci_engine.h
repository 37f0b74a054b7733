// An external UCI engine as a child process. Its output is read as it comes, by Qt's notifiers
// while the window system's events run, never by a blocking wait: whoever waits for it runs the
// window's events meanwhile. Transport and the engine's words only; it knows nothing of the game.
#pragma once

#include "ui/link/uci_protocol.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;

namespace zf::ui {

class UciEngine {
 public:
  // A longer line is dropped as garbage: an engine cannot fill the memory with one.
  static constexpr size_t MaxLine = 64 * 1024;

  UciEngine(std::string program, std::vector<std::string> arguments);
  // Says "quit", and kills the engine when it does not end at once.
  ~UciEngine();
  UciEngine(const UciEngine&) = delete;
  UciEngine& operator=(const UciEngine&) = delete;

  // Starts the program and sends "uci"; the answer comes in while events run.
  void Start();
  // "uciok" came: the name, author and options are complete.
  bool Handshaken() const { return handshaken_; }
  // The process could not start, ended or broke its pipe; Failure says why, in German.
  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  void Fail(const std::string& why);

  const std::string& Program() const { return program_; }
  const std::vector<std::string>& Arguments() const { return arguments_; }
  const std::string& Name() const { return name_; }
  const std::string& Author() const { return author_; }
  const std::vector<UciOption>& Options() const { return options_; }
  const UciOption* FindOption(const std::string& name) const;

  void Send(const std::string& line);
  // Sends "isready"; Ready() once its "readyok" came.
  void AskReady();
  bool Ready() const { return ready_; }

  // A search: the position and the go command; earlier answers are forgotten.
  void Go(const std::string& position, const std::string& go);
  void StopThinking();
  bool Thinking() const { return thinking_; }
  // The move of "bestmove" once it came for the last Go.
  const std::optional<std::string>& BestMove() const { return bestMove_; }
  // The newest "info" line with a line of moves since the last take.
  bool TakeInfo(UciInfo* info);
  // Lines read since the start, for the curious and for tests.
  int64_t LinesRead() const { return linesRead_; }
  // When the last "go" and "stop" went out and the last "bestmove" came in: the benchmark's marks.
  using TimePoint = std::chrono::steady_clock::time_point;
  TimePoint GoSentAt() const { return goSentAt_; }
  TimePoint StopSentAt() const { return stopSentAt_; }
  TimePoint BestMoveAt() const { return bestMoveAt_; }

 private:
  void ReadOutput();
  void TakeLine(std::string_view line);

  std::string program_;
  std::vector<std::string> arguments_;
  std::unique_ptr<QProcess> process_;
  std::string pending_;   // output not yet ended by a line break
  bool dropping_ = false; // inside an overlong line: up to its end
  bool handshaken_ = false, ready_ = false, thinking_ = false;
  std::string failure_;
  std::string name_, author_;
  std::vector<UciOption> options_;
  std::optional<std::string> bestMove_;
  std::optional<UciInfo> info_;
  int64_t linesRead_ = 0;
  TimePoint goSentAt_{}, stopSentAt_{}, bestMoveAt_{};
};

}  // namespace zf::ui
