#include "ui/windows/setup_window.h"

#include "board/fen.h"
#include "ui/board/reasons.h"
#include "ui/board/board_accessible.h"
#include "ui/board/board_view.h"
#include "ui/state/desktop.h"
#include "ui/game/game.h"
#include "ui/windows/move_entry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <functional>
#include <array>

namespace zf::ui {
namespace {

constexpr Rgb SetupColour{200, 200, 200};
// The held piece follows the mouse: the window is looked at this often while nothing happens.
constexpr int MouseLookMs = 15;
constexpr const char* KingMessage = "Es muß sich jeweils ein König einer Farbe auf dem Brett befinden";

struct PieceButton {
  int Code;
  int Image;  // the button pictures run queen, king, rook, bishop, knight, pawn for white
  int X, Y;
};
constexpr std::array<PieceButton, 12> PieceButtons = {{
    {WhiteKing, 1, 10, 10}, {WhiteQueen, 0, 65, 10}, {WhiteRook, 2, 120, 10},
    {WhiteBishop, 3, 175, 10}, {WhiteKnight, 4, 230, 10}, {WhitePawn, 5, 285, 10},
    {BlackKing, 6, 10, 65}, {BlackQueen, 7, 65, 65}, {BlackRook, 8, 120, 65},
    {BlackBishop, 9, 175, 65}, {BlackKnight, 10, 230, 65}, {BlackPawn, 11, 285, 65},
}};

enum class Outcome { Running, Done, Cancelled, Resized };

// What the window puts back on Escape.
struct Before {
  std::array<int, BoardCells> Board;
  int SideToMove, BoardFlipped, MoveFrom, MoveTo;
};

QPoint SetupPlace(const Desktop& d) {
  const QPoint main = d.Ui.WindowPosition(MainWindow);
  return {main.x() + d.Ui.InnerSize(MainWindow).width() - 550, main.y() + 200};
}

// The button of the piece in hand is pressed in, the others are out.
void ShowHeldPiece(Desktop& d) {
  for (std::size_t i = 0; i < PieceButtons.size(); ++i)
    if (auto* button = qobject_cast<QAbstractButton*>(d.Ui.GadgetWidget(SetupWhiteKing + static_cast<int>(i))))
      button->setChecked(PieceButtons[i].Code == d.State.HeldPiece);
}

void ShowSide(Desktop& d) {
  const int side = d.Pos->SideToMove;
  for (int gadget : {SetupWhiteToMove, SetupBlackToMove})
    if (auto* button = qobject_cast<QPushButton*>(d.Ui.GadgetWidget(gadget)))
      button->setChecked((gadget == SetupWhiteToMove) == (side == White));
}

// The piece a letter takes in hand: the German letters, white without Shift, black with it.
struct PieceKey {
  Qt::Key Key;
  int Code;
};
constexpr PieceKey PieceKeys[] = {{Qt::Key_K, WhiteKing},   {Qt::Key_D, WhiteQueen},  {Qt::Key_T, WhiteRook},
                                  {Qt::Key_L, WhiteBishop}, {Qt::Key_S, WhiteKnight}, {Qt::Key_B, WhitePawn}};
constexpr Qt::Key CursorKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space};

// Whether the keyboard focus came to a button by Tab (or Shift+Tab), not by a mouse click.
class TabFocusWatch : public QObject {
 public:
  using QObject::QObject;
  bool Tabbed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      Tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Keys wherever the keyboard is while the window is open: Enter accepts, Escape cancels, the
// arrows move a cursor over the board, Space puts down or picks up there, a letter takes a piece.
void AddKeys(Desktop& d) {
  QWidget* frame = d.Ui.WindowWidget(SecondWindow);
  auto add = [frame](QKeySequence keys, std::function<void()> action) {
    auto* shortcut = new QShortcut(keys, frame);
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, frame, std::move(action));
  };
  auto post = [&d](int gadget) { d.Ui.PostEvent({EventKind::Gadget, SecondWindow, gadget}); };
  // Space and Enter press the button the keyboard went to with Tab, as in any dialog; elsewhere
  // (after a mouse click or the arrows) Enter accepts and Space acts on the board's cursor.
  auto* watch = new TabFocusWatch(frame);
  for (QAbstractButton* button : frame->findChildren<QAbstractButton*>()) button->installEventFilter(watch);
  auto focusedButton = [frame, watch]() -> QAbstractButton* {
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    return watch->Tabbed && button && frame->isAncestorOf(button) ? button : nullptr;
  };
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
    add(QKeySequence(key), [post, focusedButton] {
      if (QAbstractButton* button = focusedButton()) return button->click();
      post(SetupDone);
    });
  add(QKeySequence(Qt::Key_Escape), [post] { post(SetupCancel); });
  for (Qt::Key key : CursorKeys)
    add(QKeySequence(key), [&d, key, focusedButton, watch] {
      if (QAbstractButton* button = focusedButton(); button && key == Qt::Key_Space) return button->click();
      if (key != Qt::Key_Space) watch->Tabbed = false;  // the arrows take the keyboard to the board
      d.Ui.PostEvent({EventKind::Key, SecondWindow, -1, -1, key, 0});
    });
  for (const PieceKey& p : PieceKeys) {
    add(QKeySequence(p.Key), [&d, p] { d.Ui.PostEvent({EventKind::Key, SecondWindow, -1, -1, p.Key, p.Code}); });
    add(QKeySequence(Qt::SHIFT | p.Key),
        [&d, p] { d.Ui.PostEvent({EventKind::Key, SecondWindow, -1, -1, p.Key, -p.Code}); });
  }
}

void OpenSetupWindow(Desktop& d) {
  const QPoint at = SetupPlace(d);
  d.Ui.OpenWindow(SecondWindow, "Stellungseingabe", at.x(), at.y(), SetupWindowWidth, SetupWindowHeight,
                  Borderless | StayOnTop);
  d.Ui.SetWindowColour(SecondWindow, SetupColour);
  for (std::size_t i = 0; i < PieceButtons.size(); ++i) {
    const PieceButton& b = PieceButtons[i];
    const int gadget = SetupWhiteKing + static_cast<int>(i);
    d.Ui.AddImageButton(SecondWindow, gadget, b.X, b.Y, 55, 55, d.Images[b.Image]);
    d.Ui.SetAccessibleName(gadget, PieceText(b.Code));
    // Pressed in while its piece is in hand.
    if (auto* button = qobject_cast<QAbstractButton*>(d.Ui.GadgetWidget(gadget))) button->setCheckable(true);
  }
  d.Ui.AddButton(SecondWindow, SetupClearBoard, 15, 145, 100, 25, "Brett Leeren");
  d.Ui.AddButton(SecondWindow, SetupInitialPosition, 125, 145, 100, 25, "Grundstellung");
  d.Ui.AddButton(SecondWindow, SetupFlipBoard, 235, 145, 100, 25, "Brett drehen");
  d.Ui.AddLabel(SecondWindow, SetupSideText, 120, 175, 105, 20, "Seite am Zug", TextCentred);
  d.Ui.AddButton(SecondWindow, SetupWhiteToMove, 65, 195, 110, 25, "Weiss");
  d.Ui.AddButton(SecondWindow, SetupBlackToMove, 175, 195, 110, 25, "Schwarz");
  d.Ui.AddButton(SecondWindow, SetupDone, 120, 235, 110, 25, "Fertig");
  for (int gadget : {SetupWhiteToMove, SetupBlackToMove})
    if (auto* button = qobject_cast<QPushButton*>(d.Ui.GadgetWidget(gadget))) button->setCheckable(true);
  ShowSide(d);
  AddKeys(d);
  d.State.ClickInput.clear();
  d.State.HeldPiece = 0;
  d.State.SetupCursor = 0;
}

// A cursor key moves the board cursor (it appears on e4), up being up on the screen.
void MoveCursor(Desktop& d, int key) {
  int& cursor = d.State.SetupCursor;
  if (cursor == 0) {
    cursor = E1 + 3 * RankStep;
    return;
  }
  const int towardTop = d.State.BoardFlipped ? -RankStep : RankStep;
  const int towardRight = d.State.BoardFlipped ? -1 : 1;
  int step = 0;
  if (key == Qt::Key_Up) step = towardTop;
  if (key == Qt::Key_Down) step = -towardTop;
  if (key == Qt::Key_Right) step = towardRight;
  if (key == Qt::Key_Left) step = -towardRight;
  if (IsPlayingSquare(cursor + step)) cursor += step;
}

// A static drawing, kept as the snapshot the held piece is drawn over.
void Redraw(Desktop& d) {
  DrawStatically(d);
  d.Ui.CaptureSprite(ScreenSnapshot, 0, 0, d.State.ScreenWidth, d.State.ScreenHeight);
}

// The snapshot, and the held piece under the mouse.
void DrawHeldPiece(Desktop& d) {
  d.Ui.ClearScreen(WindowColour);
  d.Ui.DrawTransparentSprite(ScreenSnapshot, 0, 0);
  const QPoint mouse = d.Ui.MousePosition(MainWindow);
  const int held = d.State.HeldPiece;
  if (const int cursor = d.State.SetupCursor) {
    const QRect r = SquareRect(d, cursor);
    constexpr Rgb CursorColour{255, 200, 0};
    constexpr int t = 3;
    d.Ui.FillBox(r.x(), r.y(), r.width(), t, CursorColour);
    d.Ui.FillBox(r.x(), r.bottom() - t + 1, r.width(), t, CursorColour);
    d.Ui.FillBox(r.x(), r.y(), t, r.height(), CursorColour);
    d.Ui.FillBox(r.right() - t + 1, r.y(), t, r.height(), CursorColour);
  }
  if (held != 0 && mouse.x() >= 0) d.Ui.DrawScaledSprite(PieceSprite[held + 20], mouse.x() - 30, mouse.y() - 30);
  d.Ui.Flip();
}

void ClearRanks(Position& pos) {
  for (int s = A1; s <= H8; ++s)
    if (IsPlayingSquare(s)) pos.Board[s] = Empty;
}

void InitialPosition(Position& pos) {
  static constexpr int BackRank[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                                      WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};
  ClearRanks(pos);
  for (int f = 0; f < 8; ++f) {
    pos.Board[SquareOf(f, 0)] = BackRank[f];
    pos.Board[SquareOf(f, 1)] = WhitePawn;
    pos.Board[SquareOf(f, 6)] = BlackPawn;
    pos.Board[SquareOf(f, 7)] = -BackRank[f];
  }
  pos.SideToMove = White;
}

// The clicked square: an empty one gets the held piece (which stays held), a piece is picked up
// and the held one given up.
void SquareClicked(Desktop& d) {
  Position& pos = *d.Pos;
  const int square = SquareFromName(d.State.ClickInput.substr(0, 2));
  d.State.ClickInput.clear();
  if (square == 0) return;
  pos.MoveFrom = square;
  int& code = pos.Board[square];
  if (code == Empty) {
    code = d.State.HeldPiece;
  } else {
    d.State.HeldPiece = code;
    code = Empty;
  }
  Redraw(d);
}

// One king of each colour, as the search needs; then the core's other checks of a set-up.
bool Acceptable(Desktop& d) {
  const int* b = d.Pos->Board;
  const auto kings = [b](int code) { return std::count(b + A1, b + H8 + 1, code); };
  if (kings(WhiteKing) != 1 || kings(BlackKing) != 1) {
    d.Ui.MessageBox("Info", KingMessage);
    return false;
  }
  if (std::string problem = SetupProblem(b, d.Pos->SideToMove); !problem.empty()) {
    d.Ui.MessageBox("Info", "Diese Stellung kann nicht gespielt werden: " + GermanReason(problem));
    return false;
  }
  return true;
}

Outcome SetupGadget(Desktop& d, int gadget) {
  Position& pos = *d.Pos;
  if (gadget >= SetupWhiteKing && gadget <= SetupBlackPawn) {
    d.State.HeldPiece = PieceButtons[gadget - SetupWhiteKing].Code;
    return Outcome::Running;
  }
  switch (gadget) {
    case SetupClearBoard:
      ClearRanks(pos);
      Redraw(d);
      break;
    case SetupInitialPosition:
      InitialPosition(pos);
      ShowSide(d);
      Redraw(d);
      break;
    case SetupFlipBoard:
      d.State.BoardFlipped = 1 - d.State.BoardFlipped;
      Redraw(d);
      break;
    case SetupWhiteToMove:
    case SetupBlackToMove:
      pos.SideToMove = gadget == SetupWhiteToMove ? White : Black;
      ShowSide(d);
      break;
    case SetupDone:
      if (!Acceptable(d)) break;
      d.Ui.ClearRows(MoveListGadget);
      d.Ui.ClearRows(SearchInfoList);
      return Outcome::Done;
    case SetupCancel:
      return Outcome::Cancelled;
    default:
      break;
  }
  return Outcome::Running;
}

Outcome Handle(Desktop& d, const Event& e) {
  switch (e.Kind) {
    case EventKind::SizeChange:
      return e.Window == MainWindow ? Outcome::Resized : Outcome::Running;
    case EventKind::Move:
      if (e.Window == MainWindow) {
        const QPoint at = SetupPlace(d);
        d.Ui.MoveWindow(SecondWindow, at.x(), at.y());
      }
      break;
    case EventKind::RightButton:
      d.State.HeldPiece = 0;
      break;
    case EventKind::LeftButton:
      if (e.Window == MainWindow)
        if (int square = SquareAt(d, e.X, e.Y)) d.State.ClickInput += SquareName(square);
      break;
    case EventKind::Gadget:
      if (e.Window == SecondWindow) return SetupGadget(d, e.Gadget);
      break;
    case EventKind::Key:
      if (e.Window == SecondWindow) {
        if (e.Y != 0) {
          d.State.HeldPiece = e.Y;
        } else if (e.X == Qt::Key_Space) {
          if (d.State.SetupCursor != 0) d.State.ClickInput = SquareName(d.State.SetupCursor);
        } else {
          MoveCursor(d, e.X);
        }
        break;
      }
      if (e.X == Qt::Key_Return || e.X == Qt::Key_Enter) return SetupGadget(d, SetupDone);
      if (e.X == Qt::Key_Escape) return Outcome::Cancelled;
      break;
    case EventKind::Close:
      // The program is being closed: the set-up is given up.
      if (e.Window == MainWindow) {
        d.State.CloseRequested = true;
        return Outcome::Cancelled;
      }
      break;
    default:
      break;
  }
  if (!d.State.ClickInput.empty()) SquareClicked(d);
  return Outcome::Running;
}

Outcome RunSetupWindow(Desktop& d) {
  OpenSetupWindow(d);
  Redraw(d);
  QPoint drawnMouse(-2, -2);
  int drawnHeld = 0;
  for (;;) {
    const Event e = d.Ui.WaitEvent(MouseLookMs);
    const Outcome outcome = Handle(d, e);
    if (outcome != Outcome::Running) return outcome;
    const QPoint mouse = d.Ui.MousePosition(MainWindow);
    if (e.Kind != EventKind::None || d.State.HeldPiece != drawnHeld) ShowHeldPiece(d);
    if (e.Kind != EventKind::None || mouse != drawnMouse || d.State.HeldPiece != drawnHeld) {
      DrawHeldPiece(d);
      drawnMouse = mouse;
      drawnHeld = d.State.HeldPiece;
    }
  }
}

}  // namespace

bool SetupPosition(Desktop& d) {
  Position& pos = *d.Pos;
  Before before{};
  std::copy(pos.Board, pos.Board + BoardCells, before.Board.begin());
  before.SideToMove = pos.SideToMove;
  before.BoardFlipped = d.State.BoardFlipped;
  before.MoveFrom = pos.MoveFrom;
  before.MoveTo = pos.MoveTo;
  Outcome outcome;
  // A size change of the main window closes the window and opens it anew, with nothing held.
  while ((outcome = RunSetupWindow(d)) == Outcome::Resized) {
    d.Ui.CloseWindow(SecondWindow);
    ResizeBoard(d);
    PlaceMoveEntry(d);
  }
  d.Ui.CloseWindow(SecondWindow);
  d.State.HeldPiece = 0;
  d.State.ClickInput.clear();
  d.Ui.TypedSinceLastLook();  // keys typed meanwhile were meant for the window, not as commands
  if (outcome == Outcome::Done) return true;
  std::copy(before.Board.begin(), before.Board.end(), pos.Board);
  pos.SideToMove = before.SideToMove;
  d.State.BoardFlipped = before.BoardFlipped;
  pos.MoveFrom = before.MoveFrom;
  pos.MoveTo = before.MoveTo;
  if (!d.State.CloseRequested) DrawStatically(d);
  return false;
}

void SetUpPositionCommand(Desktop& d) {
  const bool analysing = d.Ui.MenuChecked(MenuAnalysis);
  d.Ui.SetMenuChecked(MenuAnalysis, false);
  if (!SetupPosition(d)) {
    if (analysing) d.Ui.SetMenuChecked(MenuAnalysis, true);
    return;
  }
  Position& pos = *d.Pos;
  pos.FirstMoveNumber = 1;
  pos.FirstHalfmoveClock = 0;
  pos.RebuildPieceLists();
  NewGameSetup(d);
}

}  // namespace zf::ui
