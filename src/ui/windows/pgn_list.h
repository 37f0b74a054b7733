// PGN files on the desktop: the game index, the list window and the chosen game's replay.
#pragma once

#include <string>

namespace zf::ui {

struct Desktop;

// Indexes the PGN file with its progress shown, or says that it cannot be opened (false).
bool IndexPgnFile(Desktop& d, const std::string& path);
// Indexes the PGN file and opens the list of its games; the game chosen there is replayed.
void OpenPgnFile(Desktop& d, const std::string& path);
// The list window of the indexed games, until a game is chosen or the window is closed; the
// chosen number (0 for none) is left in PgnCurrentGame.
void ShowPgnList(Desktop& d);
// "PGN Liste": the list again, or the request to load a file first.
void PgnListCommand(Desktop& d);
// The game PgnCurrentGame onto the board and into the move list, its players as the list's
// column headings; nothing when no game was chosen.
void ReplayChosenGame(Desktop& d);

}  // namespace zf::ui
