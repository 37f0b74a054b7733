#pragma once
// A program run with its standard input and output on pipes, as a GUI runs an engine. Free of the
// test framework, so that tools such as the self-play driver can use it too.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zf::testing {

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the program without arguments; Started() tells whether it ran.
  explicit ChildProcess(const std::string& path) : ChildProcess(std::vector<std::string>{path}) {}
  // Starts command[0] with the rest as its arguments, looked up on PATH.
  explicit ChildProcess(const std::vector<std::string>& command) {
    // Close-on-exec, so that a second child does not hold this one's input open.
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (pid_ < 0) {
      close(toChild[1]);
      close(fromChild[0]);
      return;
    }
    in_ = toChild[1];
    out_ = fromChild[0];
    // A child that has gone must show as a failed Send, not end this process.
    signal(SIGPIPE, SIG_IGN);
  }
  ~ChildProcess() {
    CloseInput();
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  // Writes the line and its line end; false when the child no longer reads.
  bool Send(const std::string& line) {
    if (in_ < 0) return false;
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(in_, text.data() + done, text.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // The child sees the end of its input.
  void CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // The next line without its line end, or nothing when none came within ms (ms < 0: no limit)
  // or the output ended.
  std::optional<std::string> ReadLine(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (out_ < 0) return std::nullopt;
      int wait = -1;
      if (ms >= 0) {
        wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (wait <= 0) return std::nullopt;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, wait) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Reads until a line starting with prefix and returns it; the lines before it go into *seen.
  // Nothing when it did not come within ms (ms < 0: no limit) or the output ended.
  std::optional<std::string> WaitFor(const std::string& prefix, int ms, std::vector<std::string>* seen = nullptr) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
      int left = -1;
      if (ms >= 0) {
        left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return std::nullopt;
      }
      auto line = ReadLine(left);
      if (!line) return std::nullopt;
      if (line->rfind(prefix, 0) == 0) return line;
      if (seen) seen->push_back(*line);
    }
  }

  // Whether the process ended within ms (ms < 0: waits for it).
  bool Exited(int ms) {
    if (pid_ <= 0) return false;
    if (exited_) return true;
    if (ms < 0) return exited_ = waitpid(pid_, &status_, 0) == pid_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) return exited_ = true;
      if (Clock::now() >= deadline) return false;
      usleep(10000);
    }
  }

  // The exit code once Exited() said so; -1 when it ended by a signal.
  int ExitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

 private:
  int status_ = 0;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool exited_ = false;
  std::string buffer_;
};

}  // namespace zf::testing
