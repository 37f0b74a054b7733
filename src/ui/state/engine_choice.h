// Which engine plays: the program's own search, or an external UCI engine with the values the
// user gave its options. Kept between runs in the settings file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zf::ui {

struct EngineChoice {
  std::string Program;  // empty: the program's own engine
  std::vector<std::string> Arguments;
  std::string Name;     // as the engine's "id name" said
  // The options the user set, sent after every start of the engine.
  std::vector<std::pair<std::string, std::string>> Options;
};

// The value the user gave the option, or `otherwise`.
inline std::string OptionValue(const EngineChoice& c, const std::string& name, const std::string& otherwise) {
  for (const auto& [n, v] : c.Options)
    if (n == name) return v;
  return otherwise;
}

struct EngineState {
  EngineChoice Chosen;
  // Every engine the user gave values to, with them: an engine chosen again gets them back.
  std::vector<EngineChoice> Configured;
  // Executables the user added to the dialog's list beyond those found on the machine.
  std::vector<std::string> Added;
  // The INI file the choice, the added engines and every engine's option values are kept in;
  // empty: nothing is kept (tests).
  std::string SettingsFile;
  // How long an engine has for "uciok" and "readyok", and beyond its time for "bestmove".
  int AnswerMs = 5000;
  int GraceMs = 2000;
  // Failures of the chosen engine in a row: at the second the program's own engine plays on.
  int Failures = 0;
  // The position whose endless analysis the engine ended by itself (it found the game decided):
  // not started again for it.
  std::string AnalysisEnded;
};

}  // namespace zf::ui
