// A UCI engine that misbehaves as told, for the program's tests. The first argument is the mode:
//   ok MOVE...   answers as it should; the n-th "go" is answered with the n-th MOVE (the last again
//                when they run out)
//   crash        dies by a signal on "go"
//   hang         never answers "go", and ignores "stop" and "quit"
//   illegal [MOVE]  answers "go" with MOVE, a1a1 unless given
//   no-uciok     sends its name but never "uciok"
//   endless      floods info lines on "go", never a bestmove, ignores "stop"
//   garbage      writes bytes that are no UCI, an overlong line among them, then only reads
// Every mode offers a "Skill Level" and a "Style" option. Every line read goes to the file named by
// ZF_SCRIPTED_LOG, if set.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void Put(const std::string& text) {
  // A closed pipe ends the engine, as it ends any engine.
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(1, text.data() + done, text.size() - done);
    if (n <= 0) std::_Exit(0);
    done += static_cast<size_t>(n);
  }
}

void Hello(bool uciok) {
  Put("id name Scripted\nid author Tests\n"
      "option name Skill Level type spin default 20 min 0 max 20\n"
      "option name Style type combo default Normal var Solid var Normal var Risky\n");
  if (uciok) Put("uciok\n");
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_DFL);
  const std::string mode = argc > 1 ? argv[1] : "ok";
  std::vector<std::string> moves(argv + (argc > 1 ? 2 : 1), argv + argc);
  if (mode == "illegal" && moves.empty()) moves.push_back("a1a1");
  std::FILE* log = std::getenv("ZF_SCRIPTED_LOG") ? std::fopen(std::getenv("ZF_SCRIPTED_LOG"), "a") : nullptr;
  if (mode == "garbage") {
    Put("Hello, I am no chess engine\n\x01\x02\xff\xfe uciok? \n");
    Put(std::string(200000, 'x') + "uciok\n");
    Put("random words and no end");
  }
  size_t gos = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (log) {
      std::fprintf(log, "%s\n", line.c_str());
      std::fflush(log);
    }
    if (mode == "garbage") continue;
    if (line == "uci") Hello(mode != "no-uciok");
    else if (line == "isready") Put("readyok\n");
    else if (line == "quit") return 0;
    else if (line.rfind("go", 0) == 0) {
      // Killed rather than aborted: no core file left behind.
      if (mode == "crash") raise(SIGKILL);
      if (mode == "hang")
        for (;;) pause();
      if (mode == "endless")
        for (long n = 0;; ++n)
          Put("info depth " + std::to_string(n % 60 + 1) + " score cp 13 nodes " + std::to_string(n) +
              " pv e7e5 g1f3 b8c6\n");
      if (mode == "ok" || mode == "illegal") {
        const std::string move = moves.empty() ? "0000" : moves[std::min(gos, moves.size() - 1)];
        ++gos;
        Put("info depth 1 score cp 10 nodes 1 time 1 pv " + move + "\nbestmove " + move + "\n");
      }
    }
  }
  return 0;
}
