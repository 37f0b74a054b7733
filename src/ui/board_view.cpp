/*
 * Draws the position onto a screen sized from the main window. Opening the screen creates the
 * sprites, and each drawing rescales the board picture and the 12 piece sprites to the current
 * screen size before placing the pieces. A resize closes and reopens the screen, so the sizes
 * follow the window.
 */
#include "ui/board_view.h"

#include "ui/assets.h"
#include "ui/desktop.h"

#include <QImage>

#include <cmath>

namespace zf::ui {

// Index: piece code + 20 (black -16..-11, white 11..16).
const int PieceSprite[41] = {
    0, 0, 0, 0,                // -20..-17
    10, 9, 12, 11, 8, 7,       // black bishop, knight, king, queen, rook, pawn
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // -10..10
    1, 2, 5, 6, 3, 4,          // white pawn, rook, queen, king, knight, bishop
    0, 0, 0, 0,                // 17..20
};

namespace {

void CreatePictureSprite(Desktop& d, int sprite, const char* resource) {
  d.Ui.CreateSprite(sprite, QImage(resource));
}

}  // namespace

// The screen size is taken from the window's inner size here and nowhere else, so it only changes
// when the screen is reopened. Sprite 0 is the board picture for the current flip, sprites 1 to 12
// follow assets::BoardPieces in order, and 13 and 14 are the markers.
void OpenBoardScreen(Desktop& d) {
  QSize inner = d.Ui.InnerSize(MainWindow);
  d.State.ScreenWidth = inner.width() - 556;
  d.State.ScreenHeight = inner.height() - 279;
  d.Ui.OpenScreen(MainWindow, 0, 0, d.State.ScreenWidth, d.State.ScreenHeight);
  d.Ui.ClearScreen(WindowColour);

  CreatePictureSprite(d, 0, d.State.BoardFlipped ? assets::BoardFlipped : assets::BoardNormal);
  for (int i = 0; i < 12; ++i) CreatePictureSprite(d, i + 1, assets::BoardPieces[i]);
  CreatePictureSprite(d, 13, assets::MarkerDot);
  CreatePictureSprite(d, 14, assets::MarkerFrame);
}

void DrawBoard(Desktop& d) {
  const int w = d.State.ScreenWidth, h = d.State.ScreenHeight;
  // Scale factors from the board picture's own size to the screen. Every position below is
  // computed in picture pixels first and scaled afterwards.
  const double sx = w / double(assets::BoardSize), sy = h / double(assets::BoardSize);
  // The flipped picture is chosen on every drawing: the flip command only changes the flag.
  d.Ui.CreateSprite(0, QImage(d.State.BoardFlipped ? assets::BoardFlipped : assets::BoardNormal));
  d.Ui.ClearScreen(WindowColour);
  d.Ui.ClearScreen({0, 0, 0});
  d.Ui.ZoomSprite(0, w, h);
  d.Ui.DrawScaledSprite(0, 0, 0);

  const int pieceW = static_cast<int>(std::lround(assets::PieceWidth * sx));
  const int pieceH = static_cast<int>(std::lround(assets::PieceHeight * sy));
  for (int sprite = 1; sprite <= 12; ++sprite) d.Ui.ZoomSprite(sprite, pieceW, pieceH);
  // These insets centre a piece within its square before scaling.
  const double insetX = (assets::SquareSize - assets::PieceWidth) / 2.0;
  const double insetY = (assets::SquareSize - assets::PieceHeight) / 2.0;
  for (int rank = 0; rank < 8; ++rank) {
    for (int file = 0; file < 8; ++file) {
      // Rank 0, file 0 reads Board[26], and each rank lies 12 entries further on.
      int code = d.Pos->Board[26 + file + 12 * rank];
      // Codes outside -20..20 are skipped, as are codes whose sprite is 0, such as an empty
      // square.
      if (code < -20 || code > 20 || PieceSprite[code + 20] == 0) continue;
      // Unflipped, rank 0 file 0 lands in column 0, row 7 (bottom left); flipped, it lands in
      // column 7, row 0.
      int column = d.State.BoardFlipped ? 7 - file : file;
      int row = d.State.BoardFlipped ? rank : 7 - rank;
      double x = assets::BoardBorder + assets::SquareSize * column + insetX;
      double y = assets::BoardBorder + assets::SquareSize * row + insetY;
      d.Ui.DrawScaledSprite(PieceSprite[code + 20], static_cast<int>(std::lround(x * sx)),
                            static_cast<int>(std::lround(y * sy)));
    }
  }
  d.Ui.Flip();
}

}  // namespace zf::ui

namespace zf::ui {

// RedrawMode is 1 only for the duration of this one drawing.
void ResizeBoard(Desktop& d) {
  d.Ui.CloseScreen();
  OpenBoardScreen(d);
  d.State.RedrawMode = 1;
  DrawBoard(d);
  d.State.RedrawMode = 0;
}

}  // namespace zf::ui
