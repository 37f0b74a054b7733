#include "ui/board/board_view.h"

#include "board/game_move.h"
#include "board/types.h"
#include "search/search.h"
#include "ui/board/assets.h"
#include "ui/state/desktop.h"

#include <algorithm>

namespace zf::ui {

namespace {

constexpr Rgb SelectedColour{255, 230, 60};
constexpr Rgb TargetColour{20, 150, 40};

int ShownPiece(const Desktop& d, int square) { return d.State.ShownPieces[FileOf(square) + 8 * RankOf(square)]; }

int SpriteOf(int code) { return code >= -20 && code <= 20 ? PieceSprite[code + 20] : 0; }

// The position moves are entered on: while a search runs the one in memory is deep in its tree.
Position* GamePosition(Desktop& d) {
  if (!d.Pos) return nullptr;
  if (d.Pos->Searching) return d.Engine ? &d.Engine->Scratch() : nullptr;
  return d.Pos.get();
}

// The one square clicked so far if it holds a piece of the side to move, else 0.
int SelectedSquare(Desktop& d, Position& pos) {
  if (d.State.ClickInput.size() != 2) return 0;
  const int square = SquareFromName(d.State.ClickInput);
  if (!IsPlayingSquare(square)) return 0;
  const int code = pos.Board[square];
  const bool own = pos.SideToMove == White ? code > 1 : code < 0;
  return own ? square : 0;
}

void MarkSelection(Desktop& d) {
  Position* pos = GamePosition(d);
  if (!pos) return;
  const int from = SelectedSquare(d, *pos);
  if (from == 0) return;
  // A frame round the square, leaving the piece in it as it is.
  const QRect r = SquareRect(d, from);
  const int t = std::max(2, r.width() / 16);
  d.Ui.FillBox(r.x(), r.y(), r.width(), t, SelectedColour);
  d.Ui.FillBox(r.x(), r.bottom() + 1 - t, r.width(), t, SelectedColour);
  d.Ui.FillBox(r.x(), r.y() + t, t, r.height() - 2 * t, SelectedColour);
  d.Ui.FillBox(r.right() + 1 - t, r.y() + t, t, r.height() - 2 * t, SelectedColour);
  for (const Move& m : LegalGameMoves(*pos)) {
    if (m.From != from) continue;
    const QRect target = SquareRect(d, m.To);
    d.Ui.FillDisc(target.center().x(), target.center().y(), std::min(target.width(), target.height()) / 6,
                  TargetColour, 170);
  }
}

// The lifted piece's place shows the bare board; the piece hangs centred under the pointer.
void HideLiftedPiece(Desktop& d) {
  const QPoint at = PiecePosition(d, d.State.DragFrom);
  const QSize size = PieceSize(d);
  d.Ui.DrawSpritePart(BareBoard, at.x(), at.y(), size.width(), size.height());
}

void DrawLiftedPiece(Desktop& d) {
  const QSize size = PieceSize(d);
  d.Ui.DrawScaledSprite(SpriteOf(ShownPiece(d, d.State.DragFrom)), d.State.DragX - size.width() / 2,
                        d.State.DragY - size.height() / 2);
}

void Press(Desktop& d, const Event& e) {
  d.State.DragFrom = 0;
  d.State.Dragging = false;
  const int square = SquareAt(d, e.X, e.Y);
  if (square == 0) return;
  d.State.ClickInput += SquareName(square);
  // Only a first square can be dragged from: a second one completes a move by clicks.
  if (d.State.ClickInput.size() == 2 && ShownPiece(d, square) != 0) d.State.DragFrom = square;
}

void Drag(Desktop& d, const Event& e) {
  if (d.State.DragFrom == 0) return;
  d.State.Dragging = true;
  d.State.DragX = e.X;
  d.State.DragY = e.Y;
  ShowInputMarks(d);
}

void Drop(Desktop& d, const Event& e) {
  const int from = d.State.DragFrom;
  if (from == 0) return;
  d.State.DragFrom = 0;
  d.State.Dragging = false;
  const int square = SquareAt(d, e.X, e.Y);
  // Dropped back where it was lifted: the square stays selected for a second click.
  if (square != 0 && square != from && d.State.ClickInput == SquareName(from))
    d.State.ClickInput += SquareName(square);
  ShowInputMarks(d);
}

}  // namespace

int SquareAt(const Desktop& d, int x, int y) {
  const int w = d.State.ScreenWidth, h = d.State.ScreenHeight;
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  // The board picture's coordinate under the pixel's centre.
  const int u = (2 * x + 1) * assets::BoardSize / (2 * w);
  const int v = (2 * y + 1) * assets::BoardSize / (2 * h);
  auto index = [](int picture) {
    return picture < assets::BoardBorder ? 0 : (picture - assets::BoardBorder) / assets::SquareSize;
  };
  const int column = index(u), row = index(v);  // row 0 at the top
  if (column > 7 || row > 7) return 0;
  const int file = d.State.BoardFlipped ? 7 - column : column;
  const int rank = d.State.BoardFlipped ? row : 7 - row;
  return SquareOf(file, rank);
}

void CollectBoardInput(Desktop& d, const Event& e) {
  if (e.Window != MainWindow) return;
  switch (e.Kind) {
    case EventKind::LeftButton:
      Press(d, e);
      break;
    case EventKind::MouseMove:
      Drag(d, e);
      break;
    case EventKind::LeftRelease:
      Drop(d, e);
      break;
    default:
      break;
  }
}

void ShowInputMarks(Desktop& d) {
  if (!d.Ui.ScreenOpen() || !d.Ui.SpriteExists(ScreenSnapshot)) return;
  // The snapshot stays as drawn: the next drawing starts from the game alone.
  d.Ui.DrawSprite(ScreenSnapshot, 0, 0);
  if (d.State.Dragging && d.State.DragFrom != 0) HideLiftedPiece(d);
  MarkSelection(d);
  if (d.State.Dragging && d.State.DragFrom != 0) DrawLiftedPiece(d);
  d.Ui.Flip();
}

}  // namespace zf::ui
