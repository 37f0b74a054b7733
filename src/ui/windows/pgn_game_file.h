// The game as a PGN file of its own: saved in standard PGN, or opened to be played on.
#pragma once

#include "board/position.h"

#include <string>
#include <vector>

namespace zf::ui {

struct Desktop;

inline constexpr const char* PgnFileAppendQuestion =
    "Datei existiert bereits. Partie am Ende der Datei anfügen ?";
inline constexpr const char* PgnFileNotSaved = "Partie wurde nicht gespeichert !!";

// "PGN speichern": the whole game in the record, from the position it began in, with the tags of
// the PGN game it was replayed from and the result where the game has one. An existing file gets
// the game added at its end or is replaced, as the user answers; it is never left half written.
void SavePgnGame(Desktop& d);
// "PGN-Partie öffnen": a PGN file chosen, a game of it chosen (at once when it holds one game)
// and replayed; the buttons step through it, and a move played anywhere goes on from there.
void OpenPgnGame(Desktop& d);

// The text SavePgnGame writes; false with a reason when the record cannot be written.
bool GameAsPgn(Desktop& d, std::string* text, std::string* error);

}  // namespace zf::ui
