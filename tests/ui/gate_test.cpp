// One gate for every input: what the program takes, stops for or drops while the computer thinks,
// while it analyses and while a promotion piece is chosen; the menu's enabled marks follow it.
#include "desktop_fixture.h"

#include "board/fen.h"
#include "ui/game/game.h"
#include "ui/game/gate.h"

#include <QTableView>

namespace zf::ui {
namespace {

class GateTest : public DesktopFixture {
 protected:
  void Later(int ms, std::function<void()> action) { QTimer::singleShot(ms, d.Ui.WindowWidget(MainWindow), action); }
  void ClickRow(int gadget, int row) {
    auto* view = qobject_cast<QTableView*>(d.Ui.GadgetWidget(gadget));
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->model()->rowCount(), row) << gadget;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
  }
};

// The rule table itself, for the inputs whose fate is easy to get wrong.
TEST_F(GateTest, RuleTable) {
  struct Case {
    GamePhase Phase;
    Input In;
    Verdict Expected;
  };
  const Case cases[] = {
      {GamePhase::Idle, {InputKind::Menu, MenuNewGame}, Verdict::Take},
      {GamePhase::Thinking, {InputKind::Menu, MenuNewGame}, Verdict::Refuse},
      {GamePhase::Thinking, {InputKind::Menu, MenuStop}, Verdict::Stop},
      {GamePhase::Thinking, {InputKind::Menu, MenuCopyFen}, Verdict::Refuse},
      {GamePhase::Thinking, {InputKind::Menu, MenuSavePgn}, Verdict::Refuse},
      {GamePhase::Thinking, {InputKind::Menu, MenuOpenPgnGame}, Verdict::Refuse},
      {GamePhase::Thinking, {InputKind::ListClick, MoveListGadget}, Verdict::Refuse},
      {GamePhase::Thinking, {InputKind::Button, BackButton}, Verdict::Stop},
      {GamePhase::Thinking, {InputKind::ViewerCommand, 0}, Verdict::Refuse},
      {GamePhase::Thinking, {InputKind::ViewerSquare, 0}, Verdict::Refuse},
      {GamePhase::Analysing, {InputKind::ViewerSquare, 0}, Verdict::Collect},
      {GamePhase::Analysing, {InputKind::ViewerCommand, 0}, Verdict::Stop},
      {GamePhase::Analysing, {InputKind::ListClick, InfoList}, Verdict::Refuse},
      {GamePhase::Choosing, {InputKind::Menu, MenuNewGame}, Verdict::Refuse},
      {GamePhase::Choosing, {InputKind::ViewerCommand, 0}, Verdict::Refuse},
      {GamePhase::Choosing, {InputKind::SizeChange, MainWindow}, Verdict::Take},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Phase) * 100 + static_cast<int>(c.In.Kind));
    EXPECT_EQ(Judge(c.Phase, c.In), c.Expected) << c.In.Number;
  }
}

// While the computer thinks the file and FEN items are grey, and a click into a list neither
// stops the search nor is kept: the computer plays its move.
TEST_F(GateTest, ThinkingComputerIsNotStoppedByGreyItemsOrListClicks) {
  Clicks({"e2", "e4"});
  ASSERT_EQ(Entries(), 2);
  d.State.LevelMoveTimeMs = 3000;
  bool looked = false;
  // Once the search has listed a line (a slow sanitised build needs a while for its first one).
  auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
  QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
    if (d.Game.Phase != GamePhase::Thinking || d.Ui.RowCount(SearchInfoList) == 0) return;
    timer->stop();
    looked = true;
    for (int item : {MenuCopyFen, MenuSavePgn, MenuOpenPgnGame, MenuPasteFen, MenuNewGame})
      EXPECT_FALSE(d.Ui.MenuEnabled(item)) << item;
    EXPECT_TRUE(d.Ui.MenuEnabled(MenuStop));
    Choose(MenuCopyFen);
    Choose(MenuSavePgn);
    ClickRow(MoveListGadget, 0);
    ClickRow(SearchInfoList, 0);
  });
  timer->start(20);
  Choose(MenuComputerMove);
  Settle();
  EXPECT_TRUE(looked);
  EXPECT_EQ(Entries(), 3);
  EXPECT_TRUE(requesters.empty());
  EXPECT_TRUE(d.Ui.MenuEnabled(MenuCopyFen));
}

// The promotion chooser is a question of its own: the menu waits for its answer.
TEST_F(GateTest, MenusWaitForThePromotionChoice) {
  Choose(MenuHumanVsHuman);
  std::string error;
  ASSERT_TRUE(SetFromFen(*d.Pos, "8/P6p/8/8/8/8/8/k6K w - - 0 1", &error));
  NewGameSetup(d);
  bool enabled = true;
  auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
  QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
    if (!d.Ui.WindowExists(SecondWindow) || !d.Ui.GadgetWidget(1)) return;
    timer->stop();
    enabled = d.Ui.MenuEnabled(MenuNewGame) || d.Ui.MenuEnabled(MenuSavePgn);
    Choose(MenuNewGame);  // grey: nothing happens
    Press(1);             // the rook
  });
  timer->start(20);
  Clicks({"a7", "a8"});
  EXPECT_FALSE(enabled);
  ASSERT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("a8"), WhiteRook);
  EXPECT_TRUE(d.Ui.MenuEnabled(MenuNewGame));
}

// The message at the end of a game is a question of its own too: the menu waits for its OK.
TEST_F(GateTest, MenusWaitForTheMessage) {
  Choose(MenuHumanVsHuman);
  std::string error;
  ASSERT_TRUE(SetFromFen(*d.Pos, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", &error));
  NewGameSetup(d);
  bool enabled = true;
  auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
  QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
    if (!d.Ui.WindowExists(SecondWindow) || !d.Ui.GadgetWidget(MessageOkButton)) return;
    timer->stop();
    enabled = d.Ui.MenuEnabled(MenuNewGame);
    Press(MessageOkButton);
  });
  timer->start(20);
  Clicks({"a1", "a8"});
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(d.Ui.MenuEnabled(MenuNewGame));
}

}  // namespace
}  // namespace zf::ui
