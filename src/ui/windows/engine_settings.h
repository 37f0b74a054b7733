// The engine choice kept between runs: which engine plays, the engines the user added, and the
// values of every engine's options, in an INI file.
#pragma once

#include "ui/state/engine_choice.h"

#include <string>

namespace zf::ui {

// Where the program keeps it for this user.
std::string DefaultEngineSettingsFile();

// Reads engines.SettingsFile into engines (nothing when it is empty or missing); an engine whose
// program is gone is not chosen any more.
void LoadEngineSettings(EngineState& engines);
// Writes them; false when the file cannot be written.
bool SaveEngineSettings(const EngineState& engines);

// The stored values of a program's options (none when it has none).
const EngineChoice* ConfiguredEngine(const EngineState& engines, const std::string& program);
// Keeps c as the program's values, replacing those it had.
void Configure(EngineState& engines, const EngineChoice& c);

}  // namespace zf::ui
