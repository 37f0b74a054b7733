// The engine's command lines, one input being a session of lines given to a fresh engine.
//
// Searches, perft and bench are kept short so that no input runs for seconds: "go" always gets a
// depth and a time limit after its own words (later words win) and never runs endless, perft gets
// a small depth, bench only its refusals and its position list, and the Hash option stays small.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/uci.h"

namespace {

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  for (size_t k = s[0] == '-' || s[0] == '+' ? 1 : 0; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  return s.size() > 1 || (s[0] != '-' && s[0] != '+');
}

// The line as given, or made cheap; "" to leave it out.
std::string Tamed(const std::string& line, int* searches) {
  std::istringstream in(line);
  std::string command, word, args;
  in >> command;
  if (command == "go") {
    if (++*searches > 2) return "";
    std::string tamed = "go";
    while (in >> word)
      if (word != "infinite" && word != "ponder") tamed += ' ' + word;
    return tamed + " depth 2 movetime 5";
  }
  if (command == "perft" || command == "bench") {
    while (in >> word) args += (args.empty() ? "" : " ") + word;
    if (command == "bench" && args == "positions") return line;
    if (args.empty() || IsNumber(args)) {
      // bench searches its own fixed positions: nothing of the input reaches it but the number.
      return command == "perft" ? "perft 2" : "";
    }
    return line;  // a refusal
  }
  if (command == "setoption") {
    // Every number becomes 1: a Hash of 1 MB.
    std::string tamed;
    for (size_t k = 0; k < line.size(); ++k) {
      if (line[k] >= '0' && line[k] <= '9') {
        tamed += '1';
        while (k + 1 < line.size() && line[k + 1] >= '0' && line[k + 1] <= '9') ++k;
      } else {
        tamed += line[k];
      }
    }
    return tamed;
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ostringstream out;
  zf::UciEngine engine(out, 1 << 10);
  engine.Engine().BookPath = "/nonexistent/zf-fuzz/buch";
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  int searches = 0;
  int lines = 0;
  for (std::string line; lines < 64 && std::getline(in, line); ++lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string tamed = Tamed(line, &searches);
    if (!tamed.empty() && !engine.Handle(tamed)) break;
  }
  return 0;
}
