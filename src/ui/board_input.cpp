/*
 * Turns left clicks in the main window into square names appended to ClickInput, mapping pixels to
 * file and rank with the board's flip taken into account.
 */
#include "ui/board_view.h"

#include "board/types.h"
#include "ui/desktop.h"

namespace zf::ui {

// Returns 0 when no square is hit or the window is too small for a positive square size. With an
// inner width of 1015, columns are (1015 - 591) / 8 = 53 px wide, so an unflipped x of 126 gives
// (126 - 20) / 53 + 1 = file 3.
int SquareAt(const Desktop& d, int x, int y) {
  if (x < 0 || y < 0) return 0;
  QSize inner = d.Ui.InnerSize(MainWindow);
  const int columnWidth = (inner.width() - 591) / 8, rowHeight = (inner.height() - 311) / 8;
  if (columnWidth <= 0 || rowHeight <= 0) return 0;
  int file, rank;
  if (d.State.BoardFlipped == 0) {
    file = (x - 20) / columnWidth + 1;
    rank = 8 - (y - 20) / rowHeight;
  } else {
    file = 8 - (x - 20) / columnWidth;
    rank = (y - 20) / rowHeight + 1;
  }
  if (file < 1 || file > 8 || rank < 1 || rank > 8) return 0;
  // Consecutive ranks are 12 board entries apart.
  return A1 + (file - 1) + 12 * (rank - 1);
}

void CollectBoardInput(Desktop& d, const Event& e) {
  if (e.Kind != EventKind::LeftButton || e.Window != MainWindow) return;
  const int square = SquareAt(d, e.X, e.Y);
  if (square != 0) d.State.ClickInput += SquareName(square);
}

void ShowInputMarks(Desktop&) {}

}  // namespace zf::ui
