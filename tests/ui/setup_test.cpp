// The position set-up window on the real program: pieces from the buttons put on the board by
// clicks, the king check of "Fertig", the side to move, the keys, and the window kept beside the
// main window.
#include "desktop_fixture.h"

#include <QAbstractButton>
#include <QApplication>

#include "board/fen.h"
#include "ui/windows/setup_window.h"

#include <QImage>
#include <QPainter>

namespace zf::ui {
namespace {

constexpr const char* KingMessage = "Info: Es muß sich jeweils ein König einer Farbe auf dem Brett befinden";

class SetupTest : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    Choose(MenuHumanVsHuman);
    Settle();
  }
  // Opens the window and runs it through the steps; true once it has closed.
  bool SetUpWith(std::vector<std::function<void()>> steps) {
    WhileOpen(std::move(steps));
    Choose(MenuSetUpPosition);
    const bool running = Settle();
    return running && !d.Ui.WindowExists(SecondWindow);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(d.Ui.WindowWidget(SecondWindow), static_cast<Qt::Key>(key), modifiers);
  }
  void Keys(std::initializer_list<int> keys) {
    for (int key : keys) Key(key);
  }
  std::string Placement() const { return PlacementText(d.Pos->Board); }
};

TEST_F(SetupTest, RefusedWithoutOneKingEachThenAcceptedWithBlackToMove) {
  ASSERT_TRUE(SetUpWith({
      [this] {
        Press(SetupClearBoard);
        Press(SetupWhiteKing);
        Click("e1");
        Click("e8");  // the king stays held: a second white king
        Press(SetupDone);
      },
      [this] {
        EXPECT_EQ(messages, std::vector<std::string>{KingMessage});
        EXPECT_EQ(Piece("e8"), WhiteKing);
        Click("e8");  // picks the king up again, the square empties
      },
      [this] {
        EXPECT_EQ(d.State.HeldPiece, WhiteKing);
        EXPECT_EQ(Piece("e8"), Empty);
        Press(SetupBlackKing);
        Click("e8");
        Press(SetupWhitePawn);
        Click("d4");
        Click("a8");  // a pawn on the last rank cannot be played
        Press(SetupDone);
      },
      [this] {
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_NE(messages[1].find("Diese Stellung kann nicht gespielt werden"), std::string::npos) << messages[1];
        Click("a8");  // picked up, then dropped with the right button
        ClickAt(Centre("h5"), Qt::RightButton);
      },
      [this] {
        EXPECT_EQ(d.State.HeldPiece, 0);
        Click("h5");  // nothing held: the empty square stays empty
        Press(SetupBlackToMove);
        Press(SetupDone);
      },
  }));
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(Placement(), "4k3/8/8/8/3P4/8/8/4K3");
  EXPECT_EQ(d.Pos->SideToMove, Black);
  EXPECT_EQ(Entries(), 0);
  // The game goes on from there with black's move.
  Clicks({"e8", "d7"});
  EXPECT_EQ(Piece("d7"), BlackKing);
  EXPECT_EQ(d.Pos->SideToMove, White);
  EXPECT_EQ(Cell(MoveListGadget, 0, 1), "1)  e8 - d7");
}

TEST_F(SetupTest, InitialPositionWithBlackToMoveByEnter) {
  Clicks({"e2", "e4"});
  ASSERT_TRUE(SetUpWith({[this] {
    Press(SetupClearBoard);
    Press(SetupBlackToMove);
    Press(SetupInitialPosition);  // also white to move
    Press(SetupBlackToMove);
    Key(Qt::Key_Return);
  }}));
  EXPECT_EQ(ToFen(*d.Pos), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(d.Ui.RowCount(MoveListGadget), 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SetupTest, SetUpByKeyboardAlone) {
  ASSERT_TRUE(SetUpWith({
      [this] {
        Press(SetupClearBoard);
        Key(Qt::Key_K);                                      // a white king in hand
        Keys({Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});  // on e4, then to e1
        Key(Qt::Key_Space);
      },
      [this] {
        EXPECT_EQ(Piece("e1"), WhiteKing);
        Key(Qt::Key_K, Qt::ShiftModifier);                   // a black king
        Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
              Qt::Key_Space});                               // stops at the edge: e8
        Key(Qt::Key_B);                                      // a white pawn
        Keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Space});  // d4
      },
      [this] { Key(Qt::Key_Return); },
  }));
  EXPECT_EQ(Placement(), "4k3/8/8/8/3P4/8/8/4K3");
  EXPECT_TRUE(messages.empty());
}

// The buttons by Tab and Space or Enter, as in any dialog: black to move without a mouse. The piece
// buttons say their pieces, and the one in hand is pressed in.
TEST_F(SetupTest, ButtonsByTabAndSpaceOrEnter) {
  auto tabTo = [this](int gadget) {
    QWidget* target = d.Ui.GadgetWidget(gadget);
    // The keyboard goes to the window once it is the active one.
    QWidget* window = d.Ui.WindowWidget(SecondWindow);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 2000)) QApplication::setActiveWindow(window);
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
      QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : d.Ui.WindowWidget(SecondWindow);
      QTest::keyClick(at, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), target);
  };
  ASSERT_TRUE(SetUpWith({
      [&] {
        EXPECT_EQ(d.Ui.GadgetWidget(SetupBlackQueen)->accessibleName(), "schwarze Dame");
        Key(Qt::Key_S, Qt::ShiftModifier);  // a black knight in hand
      },
      [&] {
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(d.Ui.GadgetWidget(SetupBlackKnight))->isChecked());
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(d.Ui.GadgetWidget(SetupWhiteKing))->isChecked());
        tabTo(SetupBlackToMove);
        Key(Qt::Key_Space);
      },
      [&] {
        EXPECT_EQ(d.Pos->SideToMove, Black);
        EXPECT_EQ(d.State.HeldPiece, BlackKnight);  // Space pressed the button, put nothing down
        tabTo(SetupDone);
        Key(Qt::Key_Return);
      },
  }));
  EXPECT_EQ(ToFen(*d.Pos), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
}

TEST_F(SetupTest, EscapePutsBackBoardSideAndViewAndKeepsTheGame) {
  Clicks({"e2", "e4"});
  const std::string before = ToFen(*d.Pos);
  ASSERT_TRUE(SetUpWith({[this] {
    Press(SetupClearBoard);
    Press(SetupFlipBoard);
    Press(SetupWhiteToMove);
    Key(Qt::Key_Escape);
  }}));
  EXPECT_EQ(ToFen(*d.Pos), before);
  EXPECT_EQ(d.State.BoardFlipped, 0);
  EXPECT_EQ(Entries(), 1);
}

TEST_F(SetupTest, FlipTurnsTheBoardForClicksToo) {
  ASSERT_TRUE(SetUpWith({[this] {
    Press(SetupFlipBoard);
    Press(SetupClearBoard);
    Press(SetupWhiteKing);
    Click("e1");  // where e1 is drawn unturned, d8 is now
    Press(SetupBlackKing);
    Click("a1");  // and h8 here
    Press(SetupDone);
  }}));
  EXPECT_EQ(d.State.BoardFlipped, 1);
  EXPECT_EQ(Piece("d8"), WhiteKing);
  EXPECT_EQ(Piece("h8"), BlackKing);
}

TEST_F(SetupTest, HeldPieceFollowsTheMouseUntilDropped) {
  auto shown = [this](const char* square) {
    const QPoint p = Centre(square);
    return d.Ui.ShownFrame().copy(p.x() - 20, p.y() - 20, 40, 40);
  };
  QImage empty, carried;
  ASSERT_TRUE(SetUpWith({
      [&] {
        empty = shown("d5");
        Press(SetupWhiteQueen);
        QTest::mouseMove(d.Ui.ClientArea(MainWindow), Centre("d5") + QPoint(30, 30));
      },
      [&] {
        carried = shown("d5");
        ClickAt(Centre("a3"), Qt::RightButton);
        QTest::mouseMove(d.Ui.ClientArea(MainWindow), Centre("d5") + QPoint(30, 30));
      },
      [&] {
        EXPECT_EQ(shown("d5"), empty);
        Key(Qt::Key_Escape);
      },
  }));
  EXPECT_NE(carried, empty);
}

TEST_F(SetupTest, StaysBesideTheMainWindowAndReopensAfterResizing) {
  auto place = [this] {
    const QPoint main = d.Ui.WindowPosition(MainWindow);
    return main + QPoint(d.Ui.InnerSize(MainWindow).width() - 550, 200);
  };
  ASSERT_TRUE(SetUpWith({
      [&] {
        EXPECT_EQ(d.Ui.WindowPosition(SecondWindow), place());
        EXPECT_EQ(d.Ui.InnerSize(SecondWindow), QSize(SetupWindowWidth, SetupWindowHeight));
        const QPoint main = d.Ui.WindowPosition(MainWindow);
        d.Ui.MoveWindow(MainWindow, main.x() + 40, main.y() + 30);
      },
      [&] {
        EXPECT_EQ(d.Ui.WindowPosition(SecondWindow), place());
        Press(SetupBlackQueen);
        d.Ui.SetInnerSize(MainWindow, 1100, 820);
      },
      [&] {
        EXPECT_EQ(d.State.HeldPiece, 0);  // dropped with the old window
        EXPECT_EQ(d.Ui.WindowPosition(SecondWindow), place());
        EXPECT_EQ(d.State.ScreenWidth, 1100 - 556);
        Key(Qt::Key_Escape);
      },
  }));
}

// The window beside the board, for the README.
TEST_F(SetupTest, Screenshot) {
  ASSERT_TRUE(SetUpWith({
      [this] {
        Press(SetupClearBoard);
        for (auto [gadget, square] : {std::pair{SetupWhiteKing, "g1"}, {SetupWhiteRook, "f1"}, {SetupWhitePawn, "g2"},
                                      {SetupWhitePawn, "h2"}, {SetupBlackKing, "g8"}, {SetupBlackQueen, "d4"}}) {
          Press(gadget);
          Click(square);
        }
        Press(SetupBlackKnight);
        QTest::mouseMove(d.Ui.ClientArea(MainWindow), Centre("e5"));
      },
      [this] {
        QImage shot = d.Ui.WindowWidget(MainWindow)->grab().toImage();
        const QPoint at = d.Ui.WindowPosition(SecondWindow) - d.Ui.WindowPosition(MainWindow);
        QPainter painter(&shot);
        painter.drawImage(at, d.Ui.WindowWidget(SecondWindow)->grab().toImage());
        painter.end();
        EXPECT_TRUE(shot.save(QStringLiteral(ZF_SCREENSHOT_DIR "/setup_window.png")));
        Key(Qt::Key_Escape);
      },
  }));
}

}  // namespace
}  // namespace zf::ui
