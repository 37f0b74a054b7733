// The board screen: its pictures, the drawing of the board, its resizing and the square under the
// mouse.
#pragma once

#include "ui/platform/platform.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>

namespace zf::ui {

struct Desktop;

// Sprite of each piece code + 20; 0 for an empty square.
extern const int PieceSprite[41];


// Where DrawBoard puts the piece of a square (26..117): its upper-left corner on the screen.
QPoint PiecePosition(const Desktop& d, int square);
// The square as the stretched board picture shows it (its 20-pixel border and 60-pixel squares
// scaled with the screen).
QRect SquareRect(const Desktop& d, int square);
// The drawn size of pieces and markers.
QSize PieceSize(const Desktop& d);

// Opens the board screen on the main window's client area (width - 556, height - 279) and
// creates sprites 0 to 14 for it.
void OpenBoardScreen(Desktop& d);
// Draws the board as it stands: the last move animated (RedrawMode 0), statically (1), or with a
// marker trail from MoveFrom to MoveTo (MarkerSprite 14). Ends with the snapshot in sprite 15.
void DrawBoard(Desktop& d);
// After a size change of the main window: the board screen anew, every gadget moved, a static
// redraw.
void ResizeBoard(Desktop& d);

// The square (26..117) drawn under the client-area point x, y, or 0 off the board. The border
// left of and above the squares counts as the first column and the top row.
int SquareAt(const Desktop& d, int x, int y);
// A mouse event on the main window's board: a left press appends the square's name to
// ClickInput (off the board nothing); a piece pressed as the first square follows the pointer
// while the button is held, and its release on another square appends that square too. It draws
// the drag's frames itself; give it every mouse event of the main window (LeftButton, MouseMove,
// LeftRelease).
void CollectBoardInput(Desktop& d, const Event& e);

// Marks the selected square and its legal targets while a move is being entered (ClickInput holds
// one square with a piece of the side to move); otherwise shows the board as last drawn.
void ShowInputMarks(Desktop& d);

// The end of every drawing: the position goes to a running 3D viewer.
void HandBoardToViewer(Desktop& d);

}  // namespace zf::ui
