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
  ProgressLine() : Terminal(isatty(STDERR_FILENO)), Last(std::chrono::steady_clock::now()) {}
  ~ProgressLine() { Done(); }

  template <typename TextFn>
  void Tick(TextFn text) {
    if (++Calls % 256 != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - Last < std::chrono::seconds(1)) return;
    Last = now;
    const std::string line = text();
    std::fprintf(stderr, Terminal ? "\r%s\033[K" : "%s\n", line.c_str());
    Shown = true;
  }
  void Done() {
    if (Shown && Terminal) std::fputc('\n', stderr);
    Shown = false;
  }

 private:
  bool Terminal;
  bool Shown = false;
  long Calls = 0;
  std::chrono::steady_clock::time_point Last;
};

}  // namespace zf
