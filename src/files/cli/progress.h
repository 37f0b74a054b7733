#pragma once
// A progress line on standard error for long runs: at most one update a second, overwritten in
// place on a terminal.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace zf {

class ProgressLine {
 public:
  ProgressLine() : terminal_(isatty(STDERR_FILENO)), last_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() { Done(); }

  template <typename TextFn>
  void Tick(TextFn text) {
    if (++calls_ % 256 != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::seconds(1)) return;
    last_ = now;
    const std::string line = text();
    std::fprintf(stderr, terminal_ ? "\r%s\033[K" : "%s\n", line.c_str());
    shown_ = true;
  }
  void Done() {
    if (shown_ && terminal_) std::fputc('\n', stderr);
    shown_ = false;
  }

 private:
  bool terminal_;
  bool shown_ = false;
  long calls_ = 0;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace zf
