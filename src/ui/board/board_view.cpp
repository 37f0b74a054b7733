#include "ui/board/board_view.h"

#include "board/types.h"
#include "search/search.h"
#include "ui/board/assets.h"
#include "ui/state/desktop.h"
#include "ui/link/viewer_link.h"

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

constexpr int AnimationStep = 20;

int SpriteOf(int code) { return code >= -20 && code <= 20 ? PieceSprite[code + 20] : 0; }

void LoadBoardPicture(Desktop& d) {
  d.Ui.CreateSprite(0, QImage(d.State.BoardFlipped ? assets::BoardFlipped : assets::BoardNormal));
  d.State.PictureFlipped = d.State.BoardFlipped;
}

void ScaleSprites(Desktop& d) {
  d.Ui.ZoomSprite(0, d.State.ScreenWidth, d.State.ScreenHeight);
  const QSize piece = PieceSize(d);
  for (int sprite = 1; sprite <= FrameMarker; ++sprite) d.Ui.ZoomSprite(sprite, piece.width(), piece.height());
}

// One step of a slide toward the target on one axis.
int StepToward(int at, int target, int step) {
  if (at < target) return at + step;
  if (at > target) return at - step;
  return at;
}

// What the scan found for the last move: where its squares are drawn and what moves.
struct Travel {
  bool HasFrom = false, HasTo = false;
  QPoint From, To;
  int Sprite = 0;      // the piece standing on MoveTo
  bool Held = false;   // that piece was left for the animation
};

Travel DrawPieces(Desktop& d) {
  Travel t;
  const Position& pos = *d.Pos;
  const bool flipped = d.State.BoardFlipped != 0;
  const int first = flipped ? H8 : A1, step = flipped ? -1 : 1, rowStep = flipped ? -RankStep : RankStep;
  d.State.ShownPieces.fill(0);
  for (int row = first; flipped ? row >= H1 : row <= A8; row += rowStep) {
    for (int i = 0; i < 8; ++i) {
      const int square = row + i * step;
      const QPoint at = PiecePosition(d, square);
      const int code = pos.Board[square];
      const bool piece = (code < 0 || code > 1) && SpriteOf(code) != 0;
      if (square == pos.MoveFrom) {
        t.HasFrom = true;
        t.From = at;
      }
      if (square == pos.MoveTo) {
        t.HasTo = true;
        t.To = at;
        if (piece) t.Sprite = SpriteOf(code);
      }
      if (!piece) continue;
      d.State.ShownPieces[FileOf(square) + 8 * RankOf(square)] = code;
      if (square == pos.MoveTo && d.State.RedrawMode == 0) {
        t.Held = true;
        continue;
      }
      d.Ui.DrawScaledSprite(SpriteOf(code), at.x(), at.y());
    }
  }
  return t;
}

// The piece slides 20 pixels per frame on each axis; the last part shorter than a step is
// jumped over.
void AnimateMove(Desktop& d, const Travel& t) {
  d.Ui.CaptureSprite(ScreenSnapshot, 0, 0, d.State.ScreenWidth, d.State.ScreenHeight);
  QPoint at = t.From;
  do {
    at.setX(StepToward(at.x(), t.To.x(), AnimationStep));
    at.setY(StepToward(at.y(), t.To.y(), AnimationStep));
    const int dy = t.To.y() - at.y(), dx = t.To.x() - at.x();
    if (dy != 0 && dy > -AnimationStep && dy < AnimationStep) at.setY(t.To.y());
    if (dx != 0 && dx > -AnimationStep && dx < AnimationStep) at.setX(t.To.x());
    d.Ui.DrawSprite(ScreenSnapshot, 0, 0);
    d.Ui.DrawScaledSprite(t.Sprite, at.x(), at.y());
    d.Ui.Flip();
  } while (at != t.To);
}

// One marker per square on the way, one square per axis and frame; each stays on the screen.
void DrawMarkerTrail(Desktop& d, const Travel& t) {
  const int w = d.State.ScreenWidth, h = d.State.ScreenHeight;
  d.Ui.CaptureSprite(ScreenSnapshot, 0, 0, w, h);
  QPoint step(0, 0), at = t.From;
  do {
    at.setX(StepToward(at.x(), t.To.x(), step.x()));
    at.setY(StepToward(at.y(), t.To.y(), step.y()));
    d.Ui.DrawTransparentSprite(ScreenSnapshot, 0, 0);
    d.Ui.DrawScaledSprite(d.State.MarkerSprite, at.x(), at.y());
    d.Ui.Flip();
    d.Ui.CaptureSprite(ScreenSnapshot, 0, 0, w, h);
    step = QPoint(d.State.CellWidth, d.State.CellHeight);
  } while (at != t.To);
}

// The first screen pixel whose centre lies at or beyond the picture coordinate; SquareAt reads
// pixels by their centres the same way.
int FirstPixelAt(int picture, int screenSize) {
  return static_cast<int>(std::ceil((2.0 * picture * screenSize - assets::BoardSize) / (2.0 * assets::BoardSize)));
}

void MoveGadgets(Desktop& d, int W, int H) {
  Platform& ui = d.Ui;
  ui.MoveGadget(MoveListGadget, W - 350, Keep, Keep, H - 350);
  ui.MoveGadget(SearchInfoList, Keep, H - 250, W - 400, Keep);
  ui.MoveGadget(InfoList, W - 350, H - 250);
  ui.MoveGadget(BackButton, W - 265, H - 283);
  ui.MoveGadget(ForwardButton, W - 180, H - 283);
  ui.MoveGadget(StartButton, W - 350, H - 283);
  ui.MoveGadget(EndButton, W - 95, H - 283);
  ui.MoveGadget(WhiteClockLabel, W - 350, Keep);
  ui.MoveGadget(BlackClockLabel, W - 165, Keep);
}

}  // namespace

// Sprites 1..14 are drawn a tenth of the screen wide and 1/10.8 of it high.
QSize PieceSize(const Desktop& d) {
  return {d.State.ScreenWidth / 10, static_cast<int>(std::lround(d.State.ScreenHeight / 10.8))};
}

QPoint PiecePosition(const Desktop& d, int square) {
  const UiState& s = d.State;
  const int column = s.BoardFlipped ? 7 - FileOf(square) : FileOf(square);
  const int row = s.BoardFlipped ? 7 - RankOf(square) : RankOf(square);  // 0: the bottom row
  const int left = static_cast<int>(std::lround(s.CellWidth / 2.6 - s.CellWidth)) + s.CellWidth;
  return {left + column * s.CellWidth, s.CellHeight / 2 + 7 * s.CellHeight - row * s.CellHeight};
}

QRect SquareRect(const Desktop& d, int square) {
  const UiState& s = d.State;
  const int column = s.BoardFlipped ? 7 - FileOf(square) : FileOf(square);
  const int row = s.BoardFlipped ? RankOf(square) : 7 - RankOf(square);  // 0: the top row
  auto x = [&](int picture) { return FirstPixelAt(picture, s.ScreenWidth); };
  auto y = [&](int picture) { return FirstPixelAt(picture, s.ScreenHeight); };
  const int left = assets::BoardBorder + column * assets::SquareSize;
  const int top = assets::BoardBorder + row * assets::SquareSize;
  return QRect(QPoint(x(left), y(top)),
               QPoint(x(left + assets::SquareSize) - 1, y(top + assets::SquareSize) - 1));
}

void OpenBoardScreen(Desktop& d) {
  QSize inner = d.Ui.InnerSize(MainWindow);
  d.State.ScreenWidth = inner.width() - 556;
  d.State.ScreenHeight = inner.height() - 279;
  d.Ui.OpenScreen(MainWindow, 0, 0, d.State.ScreenWidth, d.State.ScreenHeight);
  d.Ui.ClearScreen(WindowColour);

  LoadBoardPicture(d);
  for (int i = 0; i < 12; ++i) d.Ui.CreateSprite(i + 1, QImage(assets::BoardPieces[i]));
  d.Ui.CreateSprite(DotMarker, QImage(assets::MarkerDot));
  d.Ui.CreateSprite(FrameMarker, QImage(assets::MarkerFrame));
}

void DrawBoard(Desktop& d) {
  UiState& s = d.State;
  // The picture follows the flag at every drawing; made anew only when it changed, as scaling it
  // smoothly costs milliseconds.
  if (s.PictureFlipped != s.BoardFlipped || !d.Ui.SpriteExists(0)) LoadBoardPicture(d);
  d.Ui.ClearScreen(WindowColour);
  d.Ui.ClearScreen({0, 0, 0});

  const QSize inner = d.Ui.InnerSize(MainWindow);
  s.ScreenWidth = inner.width() - 556;
  s.ScreenHeight = inner.height() - 279;
  if (!d.Ui.ScreenOpen() || s.ScreenWidth <= 0 || s.ScreenHeight <= 0) {
    HandBoardToViewer(d);
    return;
  }
  ScaleSprites(d);
  d.Ui.DrawScaledSprite(0, 0, 0);
  d.Ui.CaptureSprite(BareBoard, 0, 0, s.ScreenWidth, s.ScreenHeight);

  s.CellWidth = static_cast<int>(std::lround(s.ScreenWidth / 8.6));
  s.CellHeight = static_cast<int>(std::lround(s.ScreenHeight / 8.7));
  const Travel t = DrawPieces(d);

  const bool animate = t.HasFrom && t.HasTo && t.Sprite != 0 && s.RedrawMode == 0 && s.MarkerSprite != FrameMarker;
  if (animate) {
    AnimateMove(d, t);
  } else if (t.Held) {
    // No slide to show it: the piece on MoveTo would be missing.
    d.Ui.DrawScaledSprite(t.Sprite, t.To.x(), t.To.y());
  }

  if (s.MarkerSprite == FrameMarker) {
    if (!s.SuggestionTrail) s.MarkerSprite = DotMarker;
    // Both ends on the board, or the trail would never arrive.
    if (t.HasFrom && t.HasTo && s.CellWidth > 0 && s.CellHeight > 0) DrawMarkerTrail(d, t);
    s.RedrawMode = 2;
  }

  d.Ui.Flip();
  d.Ui.CaptureSprite(ScreenSnapshot, 0, 0, s.ScreenWidth, s.ScreenHeight);
  HandBoardToViewer(d);
}

void ResizeBoard(Desktop& d) {
  OpenBoardScreen(d);
  const QSize inner = d.Ui.InnerSize(MainWindow);
  MoveGadgets(d, inner.width(), inner.height());
  d.State.RedrawMode = 1;
  DrawBoard(d);
  d.State.RedrawMode = 0;
}

void HandBoardToViewer(Desktop& d) {
  if (!d.Pos || !d.Viewer || !d.Viewer->Running()) return;
  const Position& pos = *d.Pos;
  std::string cells;
  for (int cell = 26; cell <= 117; ++cell) cells += std::to_string(pos.Board[cell]) + ' ';
  d.Viewer->HandBoard({cells, std::to_string(pos.MoveFrom), std::to_string(pos.MoveTo),
                       std::to_string(pos.LastMoveType), std::to_string(d.State.RedrawMode)});
}

}  // namespace zf::ui
