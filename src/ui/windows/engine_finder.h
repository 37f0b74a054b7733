// The engines the dialog offers: the program's own, the UCI engines found on the machine, and
// those the user added.
#pragma once

#include <string>
#include <vector>

namespace zf::ui {

struct EngineState;

struct EngineCandidate {
  std::string Program;  // empty: the program's own engine
  std::vector<std::string> Arguments;
  std::string Label;    // what the list shows until the engine said its name
};

// Folders looked in: the program's own (an installed or built UCI front end beside it), then where
// Debian puts engines.
std::vector<EngineCandidate> FindEngines(const EngineState& engines, const std::string& programFolder);

}  // namespace zf::ui
