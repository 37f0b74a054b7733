// PGN files on the desktop: the game index, the list window and the chosen game's replay.
#pragma once

#include <string>

namespace zf::ui {

struct Desktop;

// Indexes the PGN file and opens the list of its games.
void OpenPgnFile(Desktop& d, const std::string& path);

}  // namespace zf::ui
