/*
 * Runs an external viewer as a child process joined by two nonblocking pipes, and a background
 * thread that reads its lines one at a time and answers each. Start spawns the child, writes the
 * board cells and only then publishes the Process under lock_. The thread copies that shared_ptr
 * each round, so a Stop or Forget that clears process_ leaves the thread's copy alive until its
 * round ends. The UI side sets bits in request_ through HandBoard and AskPromotion, and these are
 * carried out only when the viewer sends "ok". Squares and commands flow the other way into
 * clicks_ and command_ for the Take methods to collect.
 */
#include "ui/link/viewer_link.h"

#include "board/types.h"
#include "viewer/viewer_protocol.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zf::ui {

namespace {

using Protocol = viewer::ViewerProtocol;

// The thread's pause per round, and the poll slice used by reads, writes and the close wait.
constexpr int RoundMs = 10;
// Pause after a command is acknowledged, before the thread reads the viewer's next line.
constexpr int CommandSleepMs = 50;
// How long a viewer asked to close may take before it is killed.
constexpr int CloseWaitMs = 500;
// A viewer that reads nothing for this long loses the line.
constexpr int WriteTimeoutMs = 1000;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Act tests this before the square pattern, so a command line is never taken as a click.
bool IsCommand(const std::string& line) {
  return line == Protocol::kNewGame || line == Protocol::kTakeBack || line == Protocol::kForward ||
         line == Protocol::kComputerMove;
}

}  // namespace

// The compiled "[a-h][1-8]", searched anywhere in a line.
class SquarePattern {
 public:
  SquarePattern(const SquarePattern&) = delete;
  SquarePattern& operator=(const SquarePattern&) = delete;
  // If compilation fails, code_ stays null and Found is false for every line; match data is made
  // only from a compiled pattern.
  SquarePattern() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("[a-h][1-8]"), PCRE2_ZERO_TERMINATED, 0, &error, &offset,
                          nullptr);
    if (code_) match_ = pcre2_match_data_create_from_pattern(code_, nullptr);
  }
  ~SquarePattern() {
    pcre2_match_data_free(match_);
    pcre2_code_free(code_);
  }
  bool Found(const std::string& line) const {
    // pcre2_match is negative when nothing matches: "e2e4" matches at offset 0, "ok" does not.
    return code_ && match_ &&
           pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0, match_, nullptr) >= 0;
  }

 private:
  pcre2_code* code_ = nullptr;
  pcre2_match_data* match_ = nullptr;
};

// The started viewer: its id and both pipe ends, and the lines read but not yet answered.
struct ViewerLink::Process {
  // A Pid of 0 or below means there is no child to kill or reap.
  pid_t Pid = -1;
  int ToViewer = -1, FromViewer = -1;
  // The splitter keeps a partial line between reads; Lines queues complete lines not yet acted on.
  viewer::LineSplitter Splitter{ViewerMaxLine};
  std::deque<std::string> Lines;
  bool Eof = false;

  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  ~Process() {
    Kill();
    CloseInput();
    if (FromViewer >= 0) close(FromViewer);
  }
  void CloseInput() {
    if (ToViewer >= 0) close(ToViewer);
    ToViewer = -1;
  }
  void Kill() {
    if (Pid <= 0) return;
    // SIGKILL cannot be caught, so the blocking waitpid returns and the child leaves no zombie.
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
  }
  // Asked to close (its input ends, and it says goodbye); killed if it is still there after waitMs.
  void Close(int waitMs) {
    CloseInput();
    // With CloseWaitMs 500 this makes at most 50 checks; Kill after a reap does nothing because
    // Pid is then -1.
    for (int waited = 0; waited < waitMs && !Reaped(); waited += RoundMs) SleepMs(RoundMs);
    Kill();
  }
  // True once it ended; it is reaped then.
  bool Reaped() {
    if (Pid <= 0) return true;
    // WNOHANG gives 0 while the child runs, and -1 on error; both count as not ended.
    if (waitpid(Pid, nullptr, WNOHANG) != Pid) return false;
    Pid = -1;
    return true;
  }
};

ViewerLink::ViewerLink() {
  // A viewer that went away must not end the program on the next write.
  std::signal(SIGPIPE, SIG_IGN);
  // The thread starts at once and keeps polling even when no viewer runs; only quit_ ends it.
  thread_ = std::thread([this] { ViewerLinkThread(); });
}

ViewerLink::~ViewerLink() {
  // ReadLine and the loop check quit_ each pass, so the join returns once the current answer is
  // written.
  quit_ = true;
  if (thread_.joinable()) thread_.join();
  Stop();
  // Destroying the forgotten processes kills and reaps any that are still running.
  forgotten_.clear();
}

bool ViewerLink::Start(const std::string& program, const int* board, const std::vector<std::string>& arguments) {
  Stop();
  // Stop comes first, so only one viewer runs at a time; a program that is missing or not
  // executable fails before any pipe is made.
  if (access(program.c_str(), X_OK) != 0) return false;
  int in[2], out[2];
  // in feeds the child's standard input and out carries its output; dup2 clears close-on-exec on
  // the copies at 0 and 1.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  auto p = std::make_shared<Process>();
  p->ToViewer = in[1];
  p->FromViewer = out[0];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, pipeSignal;
  sigemptyset(&none);
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // The child starts with no blocked signals and with SIGPIPE at its default, undoing the ignore
  // from the constructor, which would otherwise be inherited.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int failed = posix_spawn(&p->Pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(in[0]);
  // The parent drops the child's ends, so FromViewer reports end of file once the child exits.
  close(out[1]);
  if (failed != 0) {
    // p is destroyed on return; with Pid at -1 its destructor only closes the pipes.
    p->Pid = -1;
    return false;
  }
  // Nonblocking ends let Write and ReadLine wait through poll, so a stuck viewer costs at most
  // WriteTimeoutMs per line.
  fcntl(p->ToViewer, F_SETFL, O_NONBLOCK);
  fcntl(p->FromViewer, F_SETFL, O_NONBLOCK);

  // The thread sees the viewer only after the board: no answer comes between its lines.
  for (int cell = 0; cell < BoardCells; ++cell) Write(*p, std::to_string(board[cell]));
  std::lock_guard<std::mutex> guard(lock_);
  process_ = p;
  request_ = 0;
  board_.clear();
  clicks_.clear();
  command_.clear();
  ended_ = false;
  return true;
}

void ViewerLink::Stop() {
  std::shared_ptr<Process> p;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The process is taken out under the lock, but Close can wait up to CloseWaitMs, so it runs
    // outside the lock.
    p = std::move(process_);
    process_.reset();
    request_ = 0;
    asked_ = false;
  }
  // The thread may still hold it: the pipes close with the last holder.
  if (p) p->Close(CloseWaitMs);
}

bool ViewerLink::Running() {
  std::lock_guard<std::mutex> guard(lock_);
  return process_ != nullptr;
}

bool ViewerLink::TakeEnded() {
  std::lock_guard<std::mutex> guard(lock_);
  // Each look drops the forgotten viewers that have ended by now.
  std::erase_if(forgotten_, [](const std::shared_ptr<Process>& p) { return p->Reaped(); });
  const bool ended = ended_;
  ended_ = false;
  return ended;
}

void ViewerLink::HandBoard(std::vector<std::string> lines) {
  std::lock_guard<std::mutex> guard(lock_);
  board_ = std::move(lines);
  // The bits combine: with request_ at 3, the first "ok" gets the question, leaving 1, and the
  // next one gets the board.
  request_ |= 1;
}

void ViewerLink::AskPromotion() {
  std::lock_guard<std::mutex> guard(lock_);
  request_ |= 2;
  // Resetting answer_ here keeps an earlier answer from being taken for this question.
  awaiting_ = true;
  asked_ = false;
  answer_ = 0;
}

bool ViewerLink::PromotionAsked() {
  std::lock_guard<std::mutex> guard(lock_);
  return asked_;
}

int ViewerLink::PromotionAnswer() {
  std::lock_guard<std::mutex> guard(lock_);
  return answer_;
}

void ViewerLink::EndPromotion() {
  std::lock_guard<std::mutex> guard(lock_);
  // Clearing bit 2 withdraws an unsent question; with awaiting_ false, later digits are no longer
  // stored.
  request_ &= ~2;
  awaiting_ = asked_ = false;
  answer_ = 0;
}

std::string ViewerLink::TakeClicks() {
  std::lock_guard<std::mutex> guard(lock_);
  // Each collected piece is handed out once and then left empty.
  return std::exchange(clicks_, {});
}

std::string ViewerLink::TakeCommand() {
  std::lock_guard<std::mutex> guard(lock_);
  return std::exchange(command_, {});
}

void ViewerLink::ViewerLinkThread() {
  const SquarePattern pattern;
  while (!quit_) {
    SleepMs(RoundMs);
    std::shared_ptr<Process> p;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The copy keeps the Process alive for this round even if Stop or Forget clears process_
      // meanwhile.
      p = process_;
    }
    if (!p) continue;
    std::string line;
    if (!ReadLine(*p, line)) {
      // Only a viewer at its end is forgotten; one that was merely replaced is skipped.
      if (p->Eof) Forget(p, true);
      continue;
    }
    Act(p, line, pattern);
  }
}

// One line without its terminator; false at the viewer's end, or when it is no longer ours.
bool ViewerLink::ReadLine(Process& p, std::string& line) {
  while (!quit_) {
    // Queued lines are served before Eof is checked, so lines sent just before the end are still
    // acted on.
    if (!p.Lines.empty()) {
      line = std::move(p.Lines.front());
      p.Lines.pop_front();
      return true;
    }
    if (p.Eof) return false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // After a Stop or a new Start this viewer is no longer read, and a board being sent stops
      // midway.
      if (process_.get() != &p) return false;
    }
    pollfd readable{p.FromViewer, POLLIN, 0};
    // A timeout or a signal loops again, so quit_ and ownership are rechecked every RoundMs.
    if (poll(&readable, 1, RoundMs) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(p.FromViewer, chunk, sizeof chunk);
    // EAGAIN and EINTR are retried; a zero read or any other error ends the viewer.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) p.Eof = true;
    if (got <= 0) continue;
    for (std::string& l : p.Splitter.Feed(std::string_view(chunk, static_cast<size_t>(got))))
      p.Lines.push_back(std::move(l));
  }
  return false;
}

bool ViewerLink::Write(Process& p, const std::string& text) {
  // "ok" goes out as 3 bytes; partial writes continue from done.
  const std::string bytes = text + '\n';
  size_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WriteTimeoutMs);
  // After CloseInput ToViewer is -1, so nothing is sent and the result is false.
  while (done < bytes.size() && p.ToViewer >= 0) {
    const ssize_t n = write(p.ToViewer, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    // The deadline covers the whole line, not each wait.
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd writable{p.ToViewer, POLLOUT, 0};
    poll(&writable, 1, RoundMs);
  }
  return done == bytes.size();
}

void ViewerLink::Act(const std::shared_ptr<Process>& p, const std::string& line, const SquarePattern& pattern) {
  if (line == Protocol::kClose) {
    Forget(p, false);
  } else if (line == "ok") {
    // The question comes before the board; with neither pending, "ok" is echoed.
    std::unique_lock<std::mutex> guard(lock_);
    if (request_ & 2) {
      request_ &= ~2;
      asked_ = true;
      // The lock is released before writing, so a write waiting on the viewer does not block UI
      // callers.
      guard.unlock();
      Write(*p, "umwandlung");
    } else if (request_ & 1) {
      request_ &= ~1;
      // The board is copied under the lock, so HandBoard may replace it during the send.
      const std::vector<std::string> lines = board_;
      guard.unlock();
      SendBoard(*p, lines);
    } else {
      guard.unlock();
      Write(*p, "ok");
    }
  } else if (IsCommand(line)) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Only the latest command is kept; one not yet taken is overwritten.
      command_ = line;
    }
    Write(*p, "ok");
    SleepMs(CommandSleepMs);
  } else if (line.size() == 1 && line[0] >= '4' && line[0] <= '7') {
    std::lock_guard<std::mutex> guard(lock_);
    // No reply is written for a piece digit, and it is stored only while an answer is awaited.
    if (awaiting_) answer_ = line[0] - '0';
  } else if (pattern.Found(line)) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // A flood must not bury the event loop's input.
      if (clicks_.size() + line.size() <= ViewerMaxClicks) clicks_ += line;
    }
    Write(*p, "ok");
  }
}

void ViewerLink::SendBoard(Process& p, const std::vector<std::string>& lines) {
  Write(p, "brett_neu");
  for (const std::string& data : lines) {
    std::string reply;
    // Stops early if the viewer ended or was replaced; the remaining lines stay unsent.
    if (!ReadLine(p, reply)) return;
    // Its promotion piece may come before the "ok" the board waits for: it is the answer.
    if (reply.size() == 1 && reply[0] >= '4' && reply[0] <= '7') {
      std::lock_guard<std::mutex> guard(lock_);
      if (awaiting_) answer_ = reply[0] - '0';
    }
    Write(p, data);
  }
}

// Signed off or ended: no longer read; its end is noticed by the event loop.
void ViewerLink::Forget(const std::shared_ptr<Process>& p, bool ended) {
  std::lock_guard<std::mutex> guard(lock_);
  // A stale or repeated Forget does nothing.
  if (process_ != p) return;
  // On sign-off its input is closed so it can end; it is then reaped through forgotten_.
  if (!ended) p->CloseInput();
  forgotten_.push_back(p);
  process_.reset();
  request_ = 0;
  ended_ = true;
}

}  // namespace zf::ui
