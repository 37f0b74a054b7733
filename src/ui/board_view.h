// The board screen: its pictures and the drawing of the board.
#pragma once

namespace zf::ui {

struct Desktop;

// Sprite of each piece code + 20; 0 for an empty square.
extern const int PieceSprite[41];

// Opens the board screen on the main window's client area (width - 556, height - 279) and
// creates sprites 0 to 14 for it.
void OpenBoardScreen(Desktop& d);
// Draws the board as it stands, without animation, and shows it.
void DrawBoard(Desktop& d);

}  // namespace zf::ui
