// Playing levels and clocks on the real program: the "Spielstufe" dialog driven by mouse and
// keyboard from the menu, the clock labels as the loop's rounds advance them, and the limits the
// computer's search then obeys. The clocks read a counter the tests move by hand.
#include "desktop_fixture.h"
#include "ui/game/clocks.h"

#include "search/search.h"
#include "ui/state/desktop.h"
#include "ui/game/desktop_interface.h"
#include "ui/commands/event_loop.h"
#include "ui/game/game.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zf::ui {
namespace {

// The program's own interface to the search, noting the depth of each line it is shown.
class DepthRecorder : public DesktopInterface {
 public:
  using DesktopInterface::DesktopInterface;
  void AddPvBlock(const PvBlock& block) override {
    Depths.push_back(block.Depth);
    DesktopInterface::AddPvBlock(block);
  }
  std::vector<int> Depths;
};

class ClockTest : public DesktopFixture {
 protected:
  void SetUp() override {
    d.State.ClockMillis = [this] { return now; };
    DesktopFixture::SetUp();
    d.State.LevelMoveTimeMs = 1000;  // the level's own
  }

  QTreeWidget* Tree() { return qobject_cast<QTreeWidget*>(d.Ui.GadgetWidget(LevelTree)); }

  // The dialog runs its own wait: `act` runs on it once it is up.
  void OnDialog(std::function<void()> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [this, timer, act] {
      if (!Tree()) return;
      timer->stop();
      timer->deleteLater();
      act();
    });
    timer->start();
  }

  // The level menu command with `act` done in its dialog.
  void LevelMenu(std::function<void()> act) {
    OnDialog(std::move(act));
    d.Ui.MenuAction(MenuLevel)->trigger();
    Settle();
  }

  QPoint ItemCentre(int index) {
    QTreeWidget* tree = Tree();
    QTreeWidgetItemIterator it(tree);
    for (int i = 0; i < index; ++i) ++it;
    tree->scrollToItem(*it);  // as the user scrolls to it
    return tree->visualItemRect(*it).center();
  }
  void ClickItem(int index) { QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, ItemCentre(index)); }
  void PressOk() { QTest::mouseClick(d.Ui.GadgetWidget(LevelOkButton), Qt::LeftButton); }
  void ChooseLevel(int index) {
    LevelMenu([this, index] {
      ClickItem(index);
      PressOk();
    });
  }

  // A second later by the counter, and a round of the loop to notice it.
  void NextSecond() {
    now += 1001;
    RunRound(d);
  }

  // A move clicked on the board as drawn at the default size, white at the bottom.
  void Move(const char* from, const char* to) {
    for (const char* square : {from, to}) {
      Click(square);
      RunRound(d);
    }
  }

  std::string White() { return d.Ui.GadgetText(WhiteClockLabel); }
  std::string Black() { return d.Ui.GadgetText(BlackClockLabel); }
  void SetClock(int (&clock)[6], std::initializer_list<int> digits) { std::copy(digits.begin(), digits.end(), clock); }

  int64_t now = 1000000;
};

TEST_F(ClockTest, DialogListsTheLevelsUnderTheirHeadingsAndIsLeftByKeyboard) {
  std::vector<std::string> headings, texts;
  int selected = -1;
  LevelMenu([&] {
    QWidget* frame = d.Ui.WindowWidget(SecondWindow);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Spielstufe");
    EXPECT_EQ(d.Ui.InnerSize(SecondWindow), QSize(322, 305));
    EXPECT_EQ(d.Ui.GadgetText(LevelOkButton), "OK");
    QTreeWidget* tree = Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      headings.push_back(tree->topLevelItem(i)->text(0).toStdString());
      for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
        texts.push_back(tree->topLevelItem(i)->child(j)->text(0).toStdString());
    }
    selected = d.Ui.SelectedTreeItem(LevelTree);
    frame->grab().save(QStringLiteral(ZF_SCREENSHOT_DIR "/level_dialog.png"));
    // Down from "1 Sekunde" past the end of its group onto the next heading and into its group.
    for (int i = 0; i < 7; ++i) QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Return);
  });
  EXPECT_EQ(headings, (std::vector<std::string>{" Feste Zeit ", " Handicap ", " Blitz "}));
  ASSERT_EQ(texts.size(), 18u);
  EXPECT_EQ(texts[0], "  1  Sekunde pro Zug");
  EXPECT_EQ(texts[6], " Anfänger 1 ");
  EXPECT_EQ(texts[12], "  5  Minuten für alle Züge ");
  EXPECT_EQ(texts[17], " 60 Minuten für alle Züge");
  EXPECT_EQ(selected, 1);  // the level at start
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_EQ(d.State.PlayingLevel, 8);
  EXPECT_EQ(d.State.LevelDepth, 2);

  // Escape leaves everything as it was, even a level moved to.
  LevelMenu([&] {
    EXPECT_EQ(d.Ui.SelectedTreeItem(LevelTree), 8);
    QTest::keyClick(Tree(), Qt::Key_Up);
    QTest::keyClick(Tree(), Qt::Key_Escape);
  });
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_EQ(d.State.PlayingLevel, 8);
  EXPECT_EQ(d.State.LevelDepth, 2);
}

// Each way out that takes the selected item, and the limits it sets.
TEST_F(ClockTest, EveryWayOutOfTheDialogAppliesTheSelectedLevel) {
  struct Case {
    const char* How;
    int Item;
    std::function<void()> Leave;
    int MoveTime, Depth, GameTime;
  };
  const std::vector<Case> cases = {
      {"OK button", 3, [this] { PressOk(); }, 15000, 0, 0},
      {"close box", 13, [this] { d.Ui.WindowWidget(SecondWindow)->close(); }, 1000000000, 9, 0},
      {"double click", 17,
       [this] { QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, ItemCentre(17)); }, 30000, 0, 900000},
      {"Enter on the button", 6, [this] { QTest::keyClick(d.Ui.GadgetWidget(LevelOkButton), Qt::Key_Enter); },
       90000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.How);
    LevelMenu([&] {
      ClickItem(c.Item);
      c.Leave();
    });
    EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
    EXPECT_EQ(d.State.PlayingLevel, c.Item);
    EXPECT_EQ(d.State.LevelMoveTimeMs, c.MoveTime);
    EXPECT_EQ(d.State.LevelDepth, c.Depth);
    EXPECT_EQ(d.State.GameTimeLeftMs, c.GameTime);
  }
}

TEST_F(ClockTest, HeadingIsStoredButChangesNothingUntilTheNextGameUsesTheLevelBefore) {
  ChooseLevel(2);  // 5 seconds a move
  d.Ui.MenuAction(MenuHumanVsHuman)->trigger();
  Settle();
  Move("e2", "e4");
  NextSecond();
  ASSERT_EQ(Black(), "00 : 00 : 01");

  ChooseLevel(14);  // " Blitz "
  EXPECT_EQ(d.State.PlayingLevel, 14);
  EXPECT_EQ(d.State.LevelMoveTimeMs, 5000);
  EXPECT_EQ(d.State.GameTimeLeftMs, 0);
  EXPECT_EQ(Black(), "00 : 00 : 01");  // the clocks run on
  NextSecond();
  EXPECT_EQ(Black(), "00 : 00 : 02");

  int preselected = -1;
  LevelMenu([&] {
    preselected = d.Ui.SelectedTreeItem(LevelTree);
    PressOk();
  });
  EXPECT_EQ(preselected, 14);

  // A new game starts the clocks afresh at the level in force.
  d.Ui.MenuAction(MenuNewGame)->trigger();
  Settle();
  EXPECT_EQ(Black(), "00 : 00 : 00");
  EXPECT_EQ(d.State.ClockStep, 1);
  EXPECT_EQ(d.State.LevelMoveTimeMs, 5000);
}

TEST_F(ClockTest, FixedTimeClocksCountUpForTheSideToMoveFromTheFirstMoveOn) {
  d.Ui.MenuAction(MenuHumanVsHuman)->trigger();
  Settle();
  EXPECT_EQ(White(), "00 : 00 : 00");
  EXPECT_EQ(Black(), "00 : 00 : 00");
  NextSecond();
  EXPECT_EQ(White(), "00 : 00 : 00");  // no move yet: the clocks wait

  Move("e2", "e4");
  NextSecond();
  NextSecond();
  EXPECT_EQ(Black(), "00 : 00 : 02");
  now += 400;  // not yet a second since the last one counted
  RunRound(d);
  EXPECT_EQ(Black(), "00 : 00 : 02");
  Move("e7", "e5");
  NextSecond();
  EXPECT_EQ(White(), "00 : 00 : 01");
  EXPECT_EQ(Black(), "00 : 00 : 02");

  // Carries, and the wrap after a day; no time-out ever.
  const struct {
    std::initializer_list<int> Before;
    const char* After;
  } carries[] = {
      {{0, 0, 0, 0, 5, 9}, "00 : 01 : 00"},
      {{0, 0, 5, 9, 5, 9}, "01 : 00 : 00"},
      {{0, 9, 5, 9, 5, 9}, "10 : 00 : 00"},
      {{2, 3, 5, 9, 5, 9}, "00 : 00 : 00"},
  };
  for (const auto& c : carries) {
    SetClock(d.State.WhiteClock, c.Before);
    NextSecond();
    EXPECT_EQ(White(), c.After);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ClockTest, BlitzClocksStartAtTheirTimeAndBorrowAsTheyCountDown) {
  d.Ui.MenuAction(MenuHumanVsHuman)->trigger();
  Settle();
  const struct {
    int Item;
    const char* Start;
    const char* SecondLater;
  } levels[] = {
      {15, "00 : 05 : 00", "00 : 04 : 59"}, {16, "00 : 10 : 00", "00 : 09 : 59"},
      {17, "00 : 15 : 00", "00 : 14 : 59"}, {18, "00 : 20 : 00", "00 : 19 : 59"},
      {19, "00 : 30 : 00", "00 : 29 : 59"}, {20, "01 : 00 : 00", "00 : 59 : 59"},
  };
  for (const auto& level : levels) {
    SCOPED_TRACE(level.Item);
    d.Ui.MenuAction(MenuNewGame)->trigger();
    Settle();
    ChooseLevel(level.Item);
    EXPECT_EQ(White(), level.Start);
    EXPECT_EQ(Black(), level.Start);
    EXPECT_EQ(d.State.LevelMoveTimeMs, d.State.GameTimeLeftMs / 30);
    Move("e2", "e4");
    NextSecond();
    EXPECT_EQ(White(), level.Start);
    EXPECT_EQ(Black(), level.SecondLater);
  }
}

// The dialog opens on the level in force, scrolled to it: the last Blitz items lie below the fold.
TEST_F(ClockTest, DialogShowsTheLevelInForce) {
  ChooseLevel(20);
  bool shown = false;
  LevelMenu([&] {
    QTreeWidget* tree = Tree();
    QCoreApplication::processEvents();
    shown = tree->currentItem() && tree->viewport()->rect().contains(tree->visualItemRect(tree->currentItem()));
    PressOk();
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(d.State.PlayingLevel, 20);
}

TEST_F(ClockTest, BlitzClockRunsOutOnceAndStopsBothClocks) {
  ChooseLevel(15);
  d.Ui.MenuAction(MenuHumanVsHuman)->trigger();
  Settle();
  Move("e2", "e4");
  SetClock(d.State.BlackClock, {0, 0, 0, 0, 0, 2});  // two seconds left
  NextSecond();
  NextSecond();
  EXPECT_EQ(Black(), "00 : 00 : 00");
  EXPECT_TRUE(messages.empty());
  NextSecond();
  EXPECT_EQ(messages, std::vector<std::string>{": Zeit ist abgelaufen !!"});
  EXPECT_EQ(Black(), "00 : 00 : 00");
  for (int i = 0; i < 3; ++i) NextSecond();
  EXPECT_EQ(Black(), "00 : 00 : 00");
  // The game goes on, without clocks.
  Move("e7", "e5");
  EXPECT_EQ(d.Pos->Game.GameIndex, 2);
  for (int i = 0; i < 3; ++i) NextSecond();
  EXPECT_EQ(White(), "00 : 05 : 00");
  EXPECT_EQ(messages.size(), 1u);

  // A new game sets them going again.
  d.Ui.MenuAction(MenuNewGame)->trigger();
  Settle();
  EXPECT_EQ(Black(), "00 : 05 : 00");
  Move("e2", "e4");
  NextSecond();
  EXPECT_EQ(Black(), "00 : 04 : 59");
}

// The computer's clock runs while it thinks, and its move is paid from the game's time.
TEST_F(ClockTest, BlitzTimeIsSpentByTheComputersSearch) {
  ChooseLevel(15);
  d.State.GameTimeLeftMs = 3000;  // a short game: a tenth of a second a move
  d.State.LevelMoveTimeMs = 100;
  // Time passes while the computer thinks, and only then.
  // Over a second per look, so that one look moves the clock: a slow (sanitised) search on a busy
  // machine may end its first iteration, out of time, after a single look.
  d.State.ClockMillis = [this] { return d.Pos->Searching ? now += 1001 : now; };
  d.Engine->PollInterval = 16;  // looks often enough in a slow (sanitised) search too
  Move("e2", "e4");
  ASSERT_EQ(d.Pos->Game.GameIndex, 2);
  EXPECT_LT(d.State.GameTimeLeftMs, 3000);
  EXPECT_GT(d.State.GameTimeLeftMs, 0);
  EXPECT_EQ(d.State.LevelMoveTimeMs, 100);
  EXPECT_LT(Black(), std::string("00 : 05 : 00"));
  EXPECT_EQ(White(), "00 : 05 : 00");
}

TEST_F(ClockTest, DepthLevelSearchesToItsDepthWhateverTheTime) {
  DepthRecorder recorder(d);
  d.Engine->SetUserInterface(&recorder);
  for (int item : {8, 9}) {  // " Anfänger 1 ", " Anfänger 2 "
    SCOPED_TRACE(item);
    d.Ui.MenuAction(MenuNewGame)->trigger();
    Settle();
    ChooseLevel(item);
    recorder.Depths.clear();
    Move("e2", "e4");
    ASSERT_EQ(d.Pos->Game.GameIndex, 2);
    ASSERT_FALSE(recorder.Depths.empty());
    // Shown as the depth below the root.
    EXPECT_EQ(*std::max_element(recorder.Depths.begin(), recorder.Depths.end()), d.State.LevelDepth - 1);
  }
  d.Engine->SetUserInterface(d.Hooks.get());
}

}  // namespace
}  // namespace zf::ui
