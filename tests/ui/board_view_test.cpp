// The board screen: where pieces and markers are drawn and how big, the slide of the last move,
// the marker trail, resizing, real clicks and drags turned into squares, the marks of the move
// being entered and the promotion chooser.
#include "desktop_fixture.h"
#include "ui/board/board_view.h"

#include "board/fen.h"
#include "board/types.h"
#include "search/search.h"
#include "ui/board/assets.h"
#include "ui/commands/startup.h"
#include "ui/game/promotion_chooser.h"
#include "ui/state/desktop.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace zf::ui {
namespace {

constexpr int E2 = SquareOf(4, 1), E4 = SquareOf(4, 3);
const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255);

class BoardViewTest : public testing::Test {
 protected:
  void SetUp() override {
    QFile(dir.filePath("buch")).open(QIODevice::WriteOnly);  // an empty book: no message on start
    d.Ui.SetMessageAnswerer([](MessageKind, const std::string&, const std::string&) { return true; });
    StartInFolder(d, dir, 1 << 12);
  }
  void TearDown() override { ShutDown(d); }

  QWidget* Screen() const { return d.Ui.ClientArea(MainWindow)->childAt(1, 1); }
  const QImage& Shown() const { return d.Ui.ShownFrame(); }

  void SetPosition(const char* fen) {
    std::string error;
    ASSERT_TRUE(SetFromFen(*d.Pos, fen, &error)) << error;
    d.Pos->MoveFrom = d.Pos->MoveTo = 0;
  }
  void Redraw(int mode = 1) {
    d.State.RedrawMode = mode;
    DrawBoard(d);
    d.State.RedrawMode = 0;
  }
  void Resize(int w, int h) {
    d.Ui.SetInnerSize(MainWindow, w, h);
    QCoreApplication::processEvents();
    ASSERT_EQ(d.Ui.InnerSize(MainWindow), QSize(w, h));
    ResizeBoard(d);
  }
  // A sprite made a solid block, so its drawn place and size can be read off the screen.
  void Paint(int sprite, QColor colour) {
    QImage block(48, 45, QImage::Format_RGB32);
    block.fill(colour);
    d.Ui.CreateSprite(sprite, block);
  }
  // Events the window layer queued, each handed to the board input as the loop does.
  void Pump() {
    for (Event e = d.Ui.PollEvent(); e.Kind != EventKind::None; e = d.Ui.PollEvent()) CollectBoardInput(d, e);
  }
  // The square as the stretched picture shows it: border 20 and squares 60 of 520.
  QRectF PictureSquare(int square) const {
    const double sx = d.State.ScreenWidth / 520.0, sy = d.State.ScreenHeight / 520.0;
    int column = d.State.BoardFlipped ? 7 - FileOf(square) : FileOf(square);
    int row = d.State.BoardFlipped ? RankOf(square) : 7 - RankOf(square);
    return QRectF((20 + 60 * column) * sx, (20 + 60 * row) * sy, 60 * sx, 60 * sy);
  }

  static QRect Extent(const QImage& image, QColor colour) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) r |= QRect(x, y, 1, 1);
    return r;
  }
  static bool Solid(const QImage& image, QRect r, QColor colour) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (image.pixelColor(x, y) != colour) return false;
    return true;
  }
  // Where pieces go at the default size: 46 x 45 on a 54 x 56 pitch.
  static QRect DefaultPlace(int column, int rowFromBottom) {
    return QRect(21 + 54 * column, 28 + 56 * (7 - rowFromBottom), 46, 45);
  }

  QTemporaryDir dir;
  Desktop d;
};

TEST_F(BoardViewTest, PiecesLieOnTheirPitchInBothOrientations) {
  struct Case {
    int Flipped;
    int Square;
    int Column, RowFromBottom;
  };
  const Case cases[] = {{0, A1, 0, 0}, {0, H8, 7, 7}, {0, SquareOf(4, 3), 4, 3},
                        {1, A1, 7, 7}, {1, H8, 0, 0}, {1, SquareOf(4, 3), 3, 4}};
  Paint(1, Red);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flipped " << c.Flipped << " square " << SquareName(c.Square));
    SetPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    d.Pos->Board[E1] = d.Pos->Board[E8] = 0;
    d.Pos->Board[c.Square] = WhitePawn;
    d.State.BoardFlipped = c.Flipped;
    Redraw();
    EXPECT_EQ(Extent(Shown(), Red), DefaultPlace(c.Column, c.RowFromBottom));
    EXPECT_EQ(d.State.ShownPieces[FileOf(c.Square) + 8 * RankOf(c.Square)], WhitePawn);
    EXPECT_EQ(std::count(d.State.ShownPieces.begin(), d.State.ShownPieces.end(), 0), 63);
  }
  EXPECT_EQ(d.State.CellWidth, 54);
  EXPECT_EQ(d.State.CellHeight, 56);
}

TEST_F(BoardViewTest, FlippedPictureIsTakenAtTheNextDrawing) {
  Redraw();
  const QImage normal = Shown();
  d.State.BoardFlipped = 1;
  Redraw();
  // The letters and digits of the border are the turned picture's.
  const QRect border(0, d.State.ScreenHeight - 18, d.State.ScreenWidth, 18);
  EXPECT_NE(normal.copy(border), Shown().copy(border));
  d.State.BoardFlipped = 0;
  Redraw();
  EXPECT_EQ(normal, Shown());
}

TEST_F(BoardViewTest, LastMoveSlidesFrameByFrameAndEndsOnItsSquare) {
  struct Case {
    const char* Fen;
    int From, To;
    uint64_t Frames;  // the slide's frames and the final one
  };
  const Case cases[] = {
      // 112 pixels up: five steps, the last one snapped.
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", E2, SquareOf(4, 3), 6},
      // 270 right (snapped) and 280 up: 280 is 14 steps of 20 exactly.
      {"4k3/8/7P/8/8/8/8/4K3 w - - 0 1", C1, SquareOf(7, 5), 15},
  };
  Paint(1, Red);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fen);
    SetPosition(c.Fen);
    d.Pos->MoveFrom = c.From;
    d.Pos->MoveTo = c.To;
    const uint64_t before = d.Ui.FrameCount();
    Redraw(0);
    EXPECT_EQ(d.Ui.FrameCount() - before, c.Frames);
    EXPECT_EQ(Extent(Shown(), Red), DefaultPlace(FileOf(c.To), RankOf(c.To)));
  }
}

TEST_F(BoardViewTest, NoSlideWithoutBothSquaresOrForAStaticDrawing) {
  struct Case {
    int RedrawMode, From, Marker;
  };
  const Case cases[] = {{1, E2, 13}, {0, 0, 13}, {0, 300, 13}, {0, E2, 14}};
  Paint(1, Red);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.RedrawMode << " from " << c.From << " marker " << c.Marker);
    SetPosition("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
    d.Pos->MoveFrom = c.From;
    d.Pos->MoveTo = SquareOf(4, 3);
    d.State.MarkerSprite = c.Marker;
    const uint64_t before = d.Ui.FrameCount();
    Redraw(c.RedrawMode);
    d.State.MarkerSprite = 13;
    if (c.Marker == 13) {
      EXPECT_EQ(d.Ui.FrameCount() - before, 1u);
    }
    // The piece on the move's square is there even when nothing slides it in (under the trail's
    // round dot, its corners).
    const QRect place = DefaultPlace(4, 3);
    if (c.Marker == 13) {
      EXPECT_TRUE(Solid(Shown(), place, Red));
    } else {
      EXPECT_EQ(Shown().pixelColor(place.topLeft() + QPoint(1, 1)), Red);
      EXPECT_EQ(Shown().pixelColor(place.bottomRight() - QPoint(1, 1)), Red);
    }
  }
}

TEST_F(BoardViewTest, MarkerTrailCoversThePathSquareBySquare) {
  struct Case {
    int HintMode;
    int From, To;
    std::vector<std::pair<int, int>> Path;  // column, row from the bottom
    int MarkerAfter;
  };
  const Case cases[] = {
      // A knight's move: the first square, one diagonal step, then straight on.
      {0, G1, SquareOf(5, 2), {{6, 0}, {5, 1}, {5, 2}}, 13},
      {1, C1, SquareOf(6, 4), {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}}, 14},
  };
  Paint(13, Green);
  Paint(14, Blue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.HintMode);
    SetPosition("4k3/8/8/8/8/8/8/2B1K1N1 w - - 0 1");
    d.Pos->MoveFrom = c.From;
    d.Pos->MoveTo = c.To;
    d.State.SuggestionTrail = c.HintMode;
    d.State.MarkerSprite = 14;
    d.State.RedrawMode = 1;
    const uint64_t before = d.Ui.FrameCount();
    DrawBoard(d);
    EXPECT_EQ(d.Ui.FrameCount() - before, c.Path.size() + 1);
    EXPECT_EQ(d.State.RedrawMode, 2);
    EXPECT_EQ(d.State.MarkerSprite, c.MarkerAfter);
    d.State.RedrawMode = 0;
    const QColor colour = c.HintMode ? Blue : Green;
    QRect all;
    for (auto [column, row] : c.Path) {
      EXPECT_TRUE(Solid(Shown(), DefaultPlace(column, row), colour)) << column << "," << row;
      all |= DefaultPlace(column, row);
    }
    // Nothing beside the path.
    EXPECT_EQ(Extent(Shown(), colour), all);
    d.State.SuggestionTrail = false;
    d.State.MarkerSprite = 13;
  }
}

TEST_F(BoardViewTest, ResizeScalesTheBoardAndMovesEveryGadget) {
  Resize(1600, 1200);
  EXPECT_EQ(d.Ui.ScreenSize(), QSize(1044, 921));
  EXPECT_EQ(Screen()->geometry(), QRect(0, 0, 1044, 921));
  EXPECT_EQ(d.State.CellWidth, 121);
  EXPECT_EQ(d.State.CellHeight, 106);
  EXPECT_EQ(d.State.RedrawMode, 0);
  struct Case {
    int Gadget;
    QRect Place;
  };
  const Case cases[] = {
      {MoveListGadget, {1250, 60, 315, 850}}, {SearchInfoList, {20, 950, 1200, 210}},
      {InfoList, {1250, 950, 315, 210}},      {BackButton, {1335, 917, 60, 25}},
      {ForwardButton, {1420, 917, 60, 25}},   {StartButton, {1250, 917, 60, 25}},
      {EndButton, {1505, 917, 60, 25}},       {WhiteClockLabel, {1250, 20, 130, 30}},
      {BlackClockLabel, {1435, 20, 130, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(d.Ui.GadgetRect(c.Gadget), c.Place) << c.Gadget;
  // The pawns of rank 2 at the new pitch and size: 104 x 85 on 121 x 106, from x = 47.
  Paint(1, Red);
  Redraw();
  EXPECT_TRUE(Solid(Shown(), QRect(47, 53 + 6 * 106, 104, 85), Red));
  EXPECT_EQ(Extent(Shown(), Red), QRect(47, 53 + 6 * 106, 7 * 121 + 104, 85));
}

// Every square answers a real click on its middle and just inside its corners, as the picture
// shows it, at the default size and a large one, either way round.
TEST_F(BoardViewTest, ClickSelectsTheSquareDrawnUnderThePointer) {
  for (QSize size : {QSize(1024, 768), QSize(1600, 1200)}) {
    Resize(size.width(), size.height());
    for (int flipped : {0, 1}) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " flipped " << flipped);
      d.State.BoardFlipped = flipped;
      Redraw();
      for (int square = A1; square <= H8; ++square) {
        if (!IsPlayingSquare(square)) continue;
        const QRectF r = PictureSquare(square);
        const QPointF points[] = {r.center(), r.topLeft() + QPointF(2, 2), r.bottomRight() - QPointF(3, 3),
                                  QPointF(r.right() - 3, r.top() + 2), QPointF(r.left() + 2, r.bottom() - 3)};
        for (QPointF p : points) {
          d.State.ClickInput.clear();
          QTest::mouseClick(Screen(), Qt::LeftButton, {}, p.toPoint());
          Pump();
          ASSERT_EQ(d.State.ClickInput, SquareName(square)) << "at " << p.x() << "," << p.y();
        }
      }
    }
  }
}

TEST_F(BoardViewTest, MarginClicksCountAsFirstColumnOrTopRowAndBeyondTheBoardNothing) {
  struct Case {
    int Flipped;
    double PictureX, PictureY;  // in the 520 x 520 picture
    const char* Square;
  };
  const Case cases[] = {
      {0, 5, 170, "a6"},   {1, 5, 170, "h3"},    // left border
      {0, 290, 5, "e8"},   {1, 290, 5, "d1"},    // top border
      {0, 3, 3, "a8"},     {1, 3, 3, "h1"},      // the corner between them
      {0, 510, 170, ""},   {1, 510, 170, ""},    // right border
      {0, 290, 512, ""},   {1, 290, 512, ""},    // bottom border with the letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flipped " << c.Flipped << " at " << c.PictureX << "," << c.PictureY);
    d.State.BoardFlipped = c.Flipped;
    Redraw();
    d.State.ClickInput.clear();
    QPoint p(int(c.PictureX * d.State.ScreenWidth / 520), int(c.PictureY * d.State.ScreenHeight / 520));
    QTest::mouseClick(Screen(), Qt::LeftButton, {}, p);
    Pump();
    EXPECT_EQ(d.State.ClickInput, c.Square);
  }
  // Beside the board screen, on the window's own ground.
  d.State.ClickInput.clear();
  QTest::mouseClick(d.Ui.ClientArea(MainWindow), Qt::LeftButton, {}, QPoint(d.State.ScreenWidth + 5, 100));
  QTest::mouseClick(d.Ui.ClientArea(MainWindow), Qt::LeftButton, {}, QPoint(100, d.State.ScreenHeight + 5));
  Pump();
  EXPECT_EQ(d.State.ClickInput, "");
}

TEST_F(BoardViewTest, DraggedPieceFollowsThePointerAndItsDropCompletesTheMove) {
  SetPosition("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  Paint(1, Red);
  Redraw();
  const QImage before = Shown();
  const QPoint e2 = PictureSquare(E2).center().toPoint(), e4 = PictureSquare(SquareOf(4, 3)).center().toPoint();
  const QPoint between = (e2 + e4) / 2 + QPoint(7, 0);

  QTest::mousePress(Screen(), Qt::LeftButton, {}, e2);
  QTest::mouseMove(Screen(), e2 + QPoint(0, -10));
  QTest::mouseMove(Screen(), between);
  Pump();
  EXPECT_EQ(d.State.ClickInput, "e2");
  // The piece hangs centred under the pointer and has left its square; the game is untouched.
  EXPECT_EQ(Extent(Shown(), Red), QRect(between - QPoint(23, 22), QSize(46, 45)));
  EXPECT_EQ(d.Pos->Board[E2], WhitePawn);

  QTest::mouseMove(Screen(), e4);
  QTest::mouseRelease(Screen(), Qt::LeftButton, {}, e4);
  Pump();
  EXPECT_EQ(d.State.ClickInput, "e2e4");
  EXPECT_FALSE(d.State.Dragging);
  EXPECT_EQ(Shown(), before);  // the board as last drawn: no piece in the air

  // Let go where it was lifted: still the first of two clicks, and the second one completes it.
  d.State.ClickInput.clear();
  QTest::mousePress(Screen(), Qt::LeftButton, {}, e2);
  QTest::mouseMove(Screen(), e4);
  QTest::mouseMove(Screen(), e2 + QPoint(3, 3));
  QTest::mouseRelease(Screen(), Qt::LeftButton, {}, e2 + QPoint(3, 3));
  Pump();
  EXPECT_EQ(d.State.ClickInput, "e2");
  EXPECT_TRUE(Solid(Shown(), DefaultPlace(4, 1), Red));
  QTest::mouseClick(Screen(), Qt::LeftButton, {}, e4);
  Pump();
  EXPECT_EQ(d.State.ClickInput, "e2e4");
}

TEST_F(BoardViewTest, DragEventsComeOnlyWhileTheLeftButtonIsHeld) {
  QTest::mouseMove(Screen(), QPoint(100, 100));  // no button: only the mouse position
  QTest::mouseClick(Screen(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mousePress(Screen(), Qt::LeftButton, {}, QPoint(100, 100));
  for (int x = 110; x < 200; x += 10) QTest::mouseMove(Screen(), QPoint(x, 100));
  QTest::mouseRelease(Screen(), Qt::LeftButton, {}, QPoint(190, 100));
  std::vector<EventKind> kinds;
  std::vector<int> xs;
  for (Event e = d.Ui.PollEvent(); e.Kind != EventKind::None; e = d.Ui.PollEvent()) {
    kinds.push_back(e.Kind);
    xs.push_back(e.X);
  }
  // The moves queued meanwhile count as one, at the latest place.
  EXPECT_EQ(kinds, (std::vector<EventKind>{EventKind::LeftButton, EventKind::LeftButton, EventKind::MouseMove,
                                            EventKind::LeftRelease}));
  EXPECT_EQ(xs[2], 190);
}

TEST_F(BoardViewTest, SelectedPieceShowsItsTargetsWithoutTouchingTheSnapshot) {
  Redraw();
  const QImage plain = Shown();
  auto marked = [&](int square) {
    const QPoint centre = PictureSquare(square).center().toPoint();
    return Shown().pixelColor(centre) != plain.pixelColor(centre);
  };
  const int f3 = SquareOf(5, 2), h3 = SquareOf(7, 2), g3 = SquareOf(6, 2), e2 = E2;
  d.State.ClickInput = "g1";
  ShowInputMarks(d);
  EXPECT_TRUE(marked(f3));
  EXPECT_TRUE(marked(h3));
  EXPECT_FALSE(marked(g3));
  EXPECT_FALSE(marked(e2));
  const QPoint corner = PictureSquare(G1).topLeft().toPoint() + QPoint(1, 1);
  EXPECT_NE(Shown().pixelColor(corner), plain.pixelColor(corner));

  // While a search runs, the targets come from the search's copy of the game, not its tree.
  d.Engine->Scratch() = *d.Pos;
  d.Pos->Searching = true;
  d.Pos->Board[G1] = 0;
  ShowInputMarks(d);
  EXPECT_TRUE(marked(f3));
  d.Pos->Board[G1] = WhiteKnight;
  d.Pos->Searching = false;

  // No marks for the opponent's piece, an empty square or a finished pair.
  for (const char* input : {"g8", "e4", "g1f3", ""}) {
    d.State.ClickInput = input;
    ShowInputMarks(d);
    EXPECT_EQ(Shown(), plain) << input;
  }
  // The next drawing starts clean.
  d.State.ClickInput = "g1";
  ShowInputMarks(d);
  Redraw();
  EXPECT_EQ(Shown(), plain);
}

// Clicks the button once the chooser is up.
void ClickWhenUp(Desktop& d, int button, QRect* place, std::string* tip) {
  QTimer::singleShot(20, [&d, button, place, tip] {
    QWidget* widget = d.Ui.GadgetWidget(button);
    if (!widget) return ClickWhenUp(d, button, place, tip);
    *place = d.Ui.WindowWidget(SecondWindow)->geometry();
    *tip = d.Ui.ToolTip(button);
    QTest::mouseClick(widget, Qt::LeftButton);
  });
}

TEST_F(BoardViewTest, PromotionChooserAnswersTheClickedPiece) {
  QTest::mouseMove(d.Ui.ClientArea(MainWindow), QPoint(200, 150));
  QRect place;
  std::string tip;
  ClickWhenUp(d, 1, &place, &tip);
  EXPECT_EQ(PromotionChooser(d), KindPromoteRook);
  EXPECT_EQ(place, QRect(200, 150, 262, 80));
  EXPECT_EQ(tip, "Turm");
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_FALSE(d.Ui.GadgetExists(1));
}

TEST_F(BoardViewTest, PromotionChooserShowsTheMoversPiecesAndTakesKeys) {
  struct Case {
    int Side;
    char Key;
    int Kind;
  };
  const Case cases[] = {{White, 'S', KindPromoteKnight}, {Black, 'b', KindPromoteBishop}, {White, 'd', KindPromoteQueen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    d.Pos->SideToMove = c.Side;
    QImage firstButton;
    QColor background;
    std::vector<QRect> buttons;
    std::vector<std::string> tips;
    QTimer::singleShot(50, [&] {
      QWidget* window = d.Ui.WindowWidget(SecondWindow);
      ASSERT_NE(window, nullptr);
      background = d.Ui.ClientArea(SecondWindow)->palette().color(QPalette::Window);
      EXPECT_TRUE(window->isVisible());
      for (int i = 0; i < 4; ++i) {
        buttons.push_back(d.Ui.GadgetRect(i));
        tips.push_back(d.Ui.ToolTip(i));
      }
      firstButton = qobject_cast<QPushButton*>(d.Ui.GadgetWidget(0))->icon().pixmap(48, 45).toImage();
      QTest::keyClick(d.Ui.WindowWidget(MainWindow)->windowHandle(), c.Key);
    });
    EXPECT_EQ(PromotionChooser(d), c.Kind);
    EXPECT_EQ(background, QColor(10, 10, 250));
    EXPECT_EQ(buttons, (std::vector<QRect>{{10, 10, 60, 60}, {70, 10, 60, 60}, {130, 10, 60, 60}, {190, 10, 60, 60}}));
    EXPECT_EQ(tips, (std::vector<std::string>{"Dame", "Turm", "Läufer", "Springer"}));
    // The board's queen of the mover's colour, its grey left out.
    const QImage queen = QImage(assets::BoardPieces[c.Side == White ? 4 : 10]).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(firstButton.size(), queen.size());
    int differing = 0;
    for (int y = 0; y < queen.height(); ++y)
      for (int x = 0; x < queen.width(); ++x) {
        const bool grey = queen.pixel(x, y) == qRgb(128, 128, 128);
        const QColor shown = firstButton.pixelColor(x, y);
        differing += grey ? shown.alpha() != 0 : shown.rgb() != queen.pixel(x, y);
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(BoardViewTest, CloseRequestDuringTheChoiceAnswersAndLeavesTheWayOut) {
  QTimer::singleShot(50, [&] { d.Ui.WindowWidget(MainWindow)->close(); });
  EXPECT_EQ(PromotionChooser(d), KindPromoteQueen);
  EXPECT_TRUE(d.State.CloseRequested);
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
}

TEST_F(BoardViewTest, ScreenshotsOfABoardMidGameAndOfTheChooser) {
  SetPosition("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5");
  d.Pos->MoveFrom = SquareOf(6, 7);
  d.Pos->MoveTo = SquareOf(5, 5);
  Redraw(0);
  d.State.ClickInput = "f3";
  ShowInputMarks(d);
  EXPECT_TRUE(d.Ui.WindowWidget(MainWindow)->grab().save(ZF_SCREENSHOT_DIR "/board_mid_game.png"));
  QTest::mouseMove(d.Ui.ClientArea(MainWindow), QPoint(120, 200));
  QTimer::singleShot(50, [&] {
    EXPECT_TRUE(d.Ui.WindowWidget(MainWindow)->grab().save(ZF_SCREENSHOT_DIR "/promotion_chooser.png"));
    QTest::mouseClick(d.Ui.GadgetWidget(3), Qt::LeftButton);
  });
  EXPECT_EQ(PromotionChooser(d), KindPromoteKnight);

  // A larger window, the knight in the air.
  Resize(1600, 1200);
  d.State.ClickInput.clear();
  QTest::mousePress(Screen(), Qt::LeftButton, {}, PictureSquare(SquareOf(5, 2)).center().toPoint());
  QTest::mouseMove(Screen(), PictureSquare(SquareOf(4, 4)).bottomRight().toPoint());
  Pump();
  EXPECT_TRUE(d.State.Dragging);
  EXPECT_TRUE(d.Ui.WindowWidget(MainWindow)->grab().save(ZF_SCREENSHOT_DIR "/board_drag_large.png"));
  QTest::mouseRelease(Screen(), Qt::LeftButton, {}, PictureSquare(SquareOf(4, 4)).bottomRight().toPoint());
}

}  // namespace
}  // namespace zf::ui
