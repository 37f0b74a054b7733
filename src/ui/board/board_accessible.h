// The board for screen readers: a table of 64 squares in the board's orientation, each named from
// the pieces as last drawn ("e4: weißer Springer", "e5: leer").
#pragma once

#include <string>
#include <vector>

namespace zf::ui {

struct Desktop;

// Makes the board screen of the main window, now and whenever it is opened anew, readable, and
// announces the changed squares after each shown frame.
void MakeBoardAccessible(Desktop& d);

// A piece's spoken name ("weißer König"), "leer" for none.
const char* PieceText(int piece);
// The square's name and what stands on it; square a1 = 0 .. h8 = 63, piece as in ShownPieces.
std::string SquareText(int square, int piece);

// After a drawing of the board: tells screen readers (when one listens) which cells changed their
// names since the last call, and returns those cells.
std::vector<int> AnnounceBoardChange(Desktop& d);

}  // namespace zf::ui
