// Games on the real program: squares clicked on the board, menu items chosen and buttons pressed
// on the real widgets, then the loop's rounds run until the program is idle again.
#include "desktop_fixture.h"

#include "board/fen.h"
#include "board/types.h"
#include "search/search.h"
#include "ui/board/board_view.h"
#include "ui/commands/event_loop.h"
#include "ui/game/game.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zf::ui {
namespace {

class GameTest : public DesktopFixture {
 protected:
  void SetPosition(const char* fen) {
    std::string error;
    ASSERT_TRUE(SetFromFen(*d.Pos, fen, &error)) << error;
    NewGameSetup(d);
  }

  // Something done by the user once the loop is busy (thinking, analysing).
  static void Later(int ms, std::function<void()> action) { QTimer::singleShot(ms, action); }
  // Something done once a window of the program is up (a modal window runs its own rounds).
  void WhenUp(int window, std::function<void()> action) {
    auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
    QObject::connect(timer, &QTimer::timeout, timer, [this, window, timer, action] {
      if (!d.Ui.WindowExists(window)) return;
      timer->stop();
      timer->deleteLater();
      action();
    });
    timer->start(20);
  }
};

TEST_F(GameTest, GameAgainstTheComputerByClicks) {
  Clicks({"e2", "e4"});
  // The computer answered at once, in the same rounds.
  ASSERT_EQ(Entries(), 2);
  EXPECT_EQ(Piece("e4"), WhitePawn);
  ASSERT_EQ(d.Ui.RowCount(MoveListGadget), 1);
  EXPECT_EQ(Cell(MoveListGadget, 0, 0), "1)  e2 - e4");
  EXPECT_EQ(Cell(MoveListGadget, 0, 1).rfind("1)  ", 0), 0u) << Cell(MoveListGadget, 0, 1);
  EXPECT_EQ(d.Pos->SideToMove, White);

  Clicks({"d2", "d4"});
  ASSERT_EQ(Entries(), 4);
  ASSERT_EQ(d.Ui.RowCount(MoveListGadget), 2);
  EXPECT_EQ(Cell(MoveListGadget, 0, 0), "2)  d2 - d4");
  EXPECT_EQ(Cell(MoveListGadget, 1, 0), "1)  e2 - e4");
  EXPECT_TRUE(messages.empty());
}

TEST_F(GameTest, WrongSecondClickBecomesTheNextFirstClick) {
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "e5"});
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Cell(InfoList, 5, 0), "Fehler");
  EXPECT_EQ(d.State.ClickInput, "e5");
  Clicks({"e4"});  // tries e5-e4: no move either
  EXPECT_EQ(d.State.ClickInput, "e4");
  Clicks({"e2", "e2"});  // the same square twice
  EXPECT_EQ(d.State.ClickInput, "e2");
  Clicks({"e4"});
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(Cell(InfoList, 5, 0), "");  // a move played clears the error
}

TEST_F(GameTest, MoveIntoCheckIsFlashedAndTakenBack) {
  Choose(MenuHumanVsHuman);
  SetPosition("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  const auto frames = d.Ui.FrameCount();
  Clicks({"e2", "d3"});
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Piece("e2"), WhiteBishop);
  EXPECT_EQ(Piece("d3"), Empty);
  EXPECT_EQ(d.Pos->SideToMove, White);
  EXPECT_TRUE(d.State.ClickInput.empty());
  EXPECT_GT(d.Ui.FrameCount(), frames + 3);  // slid there, the capture marked, slid back
  EXPECT_EQ(d.Ui.RowCount(MoveListGadget), 0);
  // The bishop may still move along the pin.
  Clicks({"e2", "e1"});
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Cell(InfoList, 5, 0), "Fehler");
}

TEST_F(GameTest, EnPassantByClicks) {
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "e4", "a7", "a6", "e4", "e5", "d7", "d5", "e5", "d6"});
  ASSERT_EQ(Entries(), 5);
  EXPECT_EQ(Piece("d6"), WhitePawn);
  EXPECT_EQ(Piece("d5"), Empty);
}

TEST_F(GameTest, CastlingThroughAnAttackedSquareIsRefusedSilently) {
  Choose(MenuHumanVsHuman);
  SetPosition("4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1");
  Clicks({"e1", "g1"});
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Piece("e1"), WhiteKing);
  EXPECT_EQ(Piece("h1"), WhiteRook);
  EXPECT_TRUE(d.State.ClickInput.empty());
  EXPECT_NE(Cell(InfoList, 5, 0), "Fehler");
  // The other wing is free.
  Clicks({"e1", "c1"});
  ASSERT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("c1"), WhiteKing);
  EXPECT_EQ(Piece("d1"), WhiteRook);
  EXPECT_EQ(Cell(MoveListGadget, 0, 0), "1)  e1 - c1");
}

TEST_F(GameTest, PromotionThroughTheChooser) {
  Choose(MenuHumanVsHuman);
  SetPosition("8/P6p/8/8/8/8/8/k6K w - - 0 1");
  WhenUp(SecondWindow, [this] { Press(1); });  // the rook
  Clicks({"a7", "a8"});
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  ASSERT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("a8"), WhiteRook);
  EXPECT_EQ(d.Pos->Game[0].Kind, KindPromoteRook);
}

TEST_F(GameTest, ResizedWindowMovesTheGadgetsAndTakesClicksOnItsSquares) {
  Choose(MenuHumanVsHuman);
  d.Ui.SetInnerSize(MainWindow, 1400, 1000);
  Settle();
  EXPECT_EQ(d.Ui.ScreenSize(), QSize(1400 - 556, 1000 - 279));
  EXPECT_EQ(d.Ui.GadgetRect(MoveListGadget).x(), 1400 - 350);
  EXPECT_EQ(d.Ui.GadgetRect(MoveListGadget).height(), 1000 - 350);
  EXPECT_EQ(d.Ui.GadgetRect(SearchInfoList).y(), 1000 - 250);
  EXPECT_EQ(d.Ui.GadgetRect(EndButton).topLeft(), QPoint(1400 - 95, 1000 - 283));
  // The squares as drawn at this size.
  for (const char* square : {"g1", "f3"}) {
    ClickAt(SquareRect(d, A1 + (square[0] - 'a') + 12 * (square[1] - '1')).center());
    Settle();
  }
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("f3"), WhiteKnight);
}

TEST_F(GameTest, ButtonsAndKeysStepThroughTheGame) {
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "e4", "e7", "e5", "g1", "f3"});
  ASSERT_EQ(Entries(), 3);
  Press(BackButton);
  Settle();
  EXPECT_EQ(Entries(), 2);
  EXPECT_EQ(Piece("g1"), WhiteKnight);
  Press(StartButton);
  Settle();
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Piece("e2"), WhitePawn);
  EXPECT_EQ(d.Pos->PvLength, 2);
  Press(BackButton);  // at the start nothing changes
  Settle();
  EXPECT_EQ(Entries(), 0);
  Press(ForwardButton);
  Settle();
  EXPECT_EQ(Entries(), 1);
  Press(EndButton);
  Settle();
  EXPECT_EQ(Entries(), 3);
  EXPECT_EQ(Piece("f3"), WhiteKnight);

  QWidget* window = d.Ui.WindowWidget(MainWindow);
  QTest::keyClick(window->windowHandle(), Qt::Key_Left);
  Settle();
  EXPECT_EQ(Entries(), 2);
  QTest::keyClick(window->windowHandle(), Qt::Key_Home);
  Settle();
  EXPECT_EQ(Entries(), 0);
  QTest::keyClick(window->windowHandle(), Qt::Key_End);
  Settle();
  EXPECT_EQ(Entries(), 3);
  QTest::keyClick(window->windowHandle(), Qt::Key_Left);
  Settle();
  QTest::keyClick(window->windowHandle(), Qt::Key_Right);
  Settle();
  EXPECT_EQ(Entries(), 3);
}

TEST_F(GameTest, HintMarksAMoveAndPlaysNothing) {
  Clicks({"e2", "e4"});
  ASSERT_EQ(Entries(), 2);
  const int from = d.Pos->MoveFrom, to = d.Pos->MoveTo;
  const auto frames = d.Ui.FrameCount();
  Choose(MenuHint);
  Settle();
  EXPECT_EQ(Entries(), 2);
  EXPECT_GT(d.Ui.FrameCount(), frames);
  EXPECT_EQ(d.Engine->HintMode, 0);
  EXPECT_EQ(d.State.MarkerSprite, 13);
  // The game's last move is as it was: en passant depends on it.
  EXPECT_EQ(d.Pos->MoveFrom, from);
  EXPECT_EQ(d.Pos->MoveTo, to);
}

TEST_F(GameTest, HintBetweenTwoPeopleWithoutAnalysisSuggestsNothing) {
  Choose(MenuHumanVsHuman);
  const auto frames = d.Ui.FrameCount();
  Choose(MenuHint);
  Settle();
  EXPECT_EQ(d.Ui.FrameCount(), frames);
  EXPECT_EQ(Entries(), 0);
}

TEST_F(GameTest, TwoClicksInterruptTheAnalysisAndPlayTheMove) {
  Choose(MenuAnalysis);
  // The analysis starts in the round after the menu's and runs until the two clicks.
  Later(300, [this] { Click("e2"); });
  Later(400, [this] { Click("e4"); });
  ASSERT_TRUE(Settle());
  EXPECT_GE(Entries(), 2);  // the move, and the computer's answer
  EXPECT_EQ(Cell(MoveListGadget, 0, 0), "1)  e2 - e4");
  EXPECT_TRUE(d.Ui.MenuChecked(MenuAnalysis));
  // Closed while analysing: the program ends.
  Later(300, [this] { d.Ui.WindowWidget(MainWindow)->close(); });
  EXPECT_FALSE(RunRound(d));
}

TEST_F(GameTest, StopWhileThinkingPlaysNothing) {
  d.State.LevelMoveTimeMs = 60000;
  Choose(MenuComputerMove);
  Later(300, [this] {
    EXPECT_FALSE(d.Ui.MenuEnabled(MenuNewGame));
    EXPECT_TRUE(d.Ui.MenuEnabled(MenuStop));
    Choose(MenuStop);
  });
  Settle();
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(d.Pos->SideToMove, White);
  EXPECT_TRUE(d.Ui.MenuEnabled(MenuNewGame));
}

TEST_F(GameTest, MenuChoiceWhileThinkingIsHandledAfterTheSearchStops) {
  d.State.LevelMoveTimeMs = 60000;
  Choose(MenuComputerMove);
  // Of the menu only "Stop" and "Buch benutzen" are open while the computer thinks.
  Later(300, [this] { Choose(MenuUseBook); });
  Settle();
  EXPECT_EQ(Entries(), 0);
  EXPECT_FALSE(d.Ui.MenuChecked(MenuUseBook));
  EXPECT_TRUE(d.Ui.MenuEnabled(MenuNewGame));
}

TEST_F(GameTest, ButtonPressedWhileThinkingIsHandledAfterTheSearchStops) {
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "e4"});
  Choose(MenuHumanVsComputer);
  d.State.LevelMoveTimeMs = 60000;
  Choose(MenuComputerMove);
  Later(300, [this] { Press(BackButton); });
  Settle();
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Piece("e2"), WhitePawn);
  // A key that steps through the game does the same.
  Press(ForwardButton);
  Settle();
  ASSERT_EQ(Entries(), 1);
  Choose(MenuComputerMove);
  Later(300, [this] { QTest::keyClick(d.Ui.WindowWidget(MainWindow)->windowHandle(), Qt::Key_Home); });
  Settle();
  EXPECT_EQ(Entries(), 0);
}

TEST_F(GameTest, CloseWhileThinkingEndsTheProgram) {
  d.State.LevelMoveTimeMs = 60000;
  Choose(MenuComputerMove);
  Later(300, [this] { d.Ui.WindowWidget(MainWindow)->close(); });
  EXPECT_FALSE(Settle());
  EXPECT_EQ(Entries(), 0);
}

TEST_F(GameTest, NewGameAndFlip) {
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "e4"});
  Choose(MenuFlipBoard);
  Settle();
  EXPECT_EQ(d.State.BoardFlipped, 1);
  Choose(MenuNewGame);
  Settle();
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Piece("e2"), WhitePawn);
  EXPECT_EQ(d.Ui.RowCount(MoveListGadget), 0);
  EXPECT_EQ(d.State.BoardFlipped, 1);  // a new game keeps the view

  // The same by keys.
  Clicks({"d2", "d4"});
  QWidget* frame = d.Ui.WindowWidget(MainWindow);
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QWindow* window = frame->windowHandle();
  QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(d.State.BoardFlipped, 0);
  QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Entries(), 0);
}

TEST_F(GameTest, MateIsAnnounced) {
  Choose(MenuHumanVsComputer);
  SetPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  std::string shown;
  // The message window waits for its OK: read it and press OK once it is up.
  WhenUp(SecondWindow, [this, &shown] {
    shown = d.Ui.GadgetText(MessageText);
    Press(MessageOkButton);
  });
  Clicks({"a1", "a8"});
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(shown, "Schwarz ist Schachmatt !!!");
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
}

TEST_F(GameTest, ComputerMoveInHumanAgainstHumanDoesNothing) {
  Choose(MenuHumanVsHuman);
  Choose(MenuComputerMove);
  Settle();
  EXPECT_EQ(Entries(), 0);
  QTest::keyClick(d.Ui.WindowWidget(MainWindow)->windowHandle(), Qt::Key_Z);
  Settle();
  EXPECT_EQ(Entries(), 0);
  Choose(MenuHumanVsComputer);
  QTest::keyClick(d.Ui.WindowWidget(MainWindow)->windowHandle(), Qt::Key_Z);
  Settle();
  EXPECT_EQ(Entries(), 1);  // the computer plays white
}

}  // namespace
}  // namespace zf::ui
