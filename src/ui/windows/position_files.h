// Loading and saving from the "Datei" menu: position files, and PGN files handed to their list.
#pragma once

#include <string>

namespace zf::ui {

struct Desktop;

// "Laden": the open requester; a PGN file goes to the game list, any other file is read as a
// position and starts a new game with the clocks reset.
void LoadFileCommand(Desktop& d);
// "Speichern": the board and the side to move into a position file, asking before overwriting.
void SavePositionCommand(Desktop& d);

}  // namespace zf::ui
