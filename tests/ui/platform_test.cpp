// Windows, gadgets, menu, events, dialogs' test hooks and the keyboard, driven through real widgets.
#include "ui/platform/platform.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace zf::ui {
namespace {

// Every test starts from window 0, opened with a 1024 by 768 inner size and a grey client area;
// the tests drive only this one Platform object, named ui.
class PlatformTest : public testing::Test {
 protected:
  // If opening window 0 fails here, the fatal assertion ends SetUp, and googletest then skips the
  // test body.
  void SetUp() override {
    ASSERT_TRUE(ui.OpenWindow(0, "Zanderfeld v1.0 demo", 150, 51, 1024, 768, Centred));
    ui.SetWindowColour(0, {230, 230, 230});
  }
  // Everything the window layer queued so far.
  std::vector<Event> Drain() {
    // Drain polls until PollEvent returns a None event, so it empties the queue without waiting
    // and keeps the queue's order.
    std::vector<Event> events;
    for (Event e = ui.PollEvent(); e.Kind != EventKind::None; e = ui.PollEvent()) events.push_back(e);
    return events;
  }
  // Two menu titles, with items 7 and 8 under the first and 11 and 18 under the second. The
  // trailing true makes 11 and 18 checkable; the tests refer to the items by these numbers.
  void BuildMenu() {
    ui.CreateMenu();
    ui.AddMenuTitle("Datei");
    ui.AddMenuItem(7, "Laden\t[ Stellungen / PGN-Dateien ]");
    ui.AddMenuSeparator();
    ui.AddMenuItem(8, "Speichern");
    ui.AddMenuTitle("Partie");
    ui.AddMenuItem(11, "Analyse\t[ Permanent Brain ]", true);
    ui.AddMenuItem(18, "Buch benutzen", true);
  }
  Platform ui;
};

TEST_F(PlatformTest, MainWindowKeepsItsClientAreaBelowTheMenuBar) {
  BuildMenu();
  // The inner size stays as requested even after the menu bar is added.
  EXPECT_EQ(ui.InnerSize(0), QSize(1024, 768));
  QWidget* client = ui.ClientArea(0);
  EXPECT_GT(client->y(), 0) << "the client area starts below the menu bar";
  EXPECT_EQ(ui.WindowWidget(0)->windowTitle(), "Zanderfeld v1.0 demo");
  EXPECT_EQ(client->palette().color(QPalette::Window), QColor(230, 230, 230));
  EXPECT_TRUE(Drain().empty()) << "opening and building the menu are not the user's events";
}

TEST_F(PlatformTest, GadgetsCarryTheirNumbersAndMove) {
  // Flags combine with a bitwise or. The gadget number 19 is the handle that every later call
  // takes.
  ASSERT_TRUE(ui.AddLabel(0, 19, 710, 20, 130, 30, "", TextCentred | SunkenEdge));
  ui.SetGadgetFont(19, "arial", 12);
  ui.SetGadgetColours(19, {255, 255, 0}, {0, 0, 0});
  ui.SetGadgetText(19, "0:00:05");
  ASSERT_TRUE(ui.AddButton(0, 24, 765, 485, 60, 25, "<"));
  ui.SetToolTip(24, "Zug zurück");

  auto* label = qobject_cast<QLabel*>(ui.GadgetWidget(19));
  ASSERT_NE(label, nullptr);
  // Each gadget widget carries its number in the Qt property zfGadget, and TextCentred shows up as
  // Qt::AlignCenter.
  EXPECT_EQ(label->property("zfGadget").toInt(), 19);
  EXPECT_EQ(ui.GadgetText(19), "0:00:05");
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
  EXPECT_EQ(label->font().pointSize(), 12);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  EXPECT_EQ(ui.ToolTip(24), "Zug zurück");
  EXPECT_EQ(ui.GadgetText(24), "<");

  // Values not given stay as they were.
  ui.MoveGadget(24, 1200 - 265, Keep);
  EXPECT_EQ(ui.GadgetRect(24), QRect(935, 485, 60, 25));
  // In the second call only y and height change, so the rectangle goes from (935, 485, 60, 25) to
  // (935, 400, 60, 30).
  ui.MoveGadget(24, Keep, 400, Keep, 30);
  EXPECT_EQ(ui.GadgetRect(24), QRect(935, 400, 60, 30));

  // A new gadget of the same number replaces the old one.
  ASSERT_TRUE(ui.AddButton(0, 24, 0, 0, 10, 10, ">"));
  EXPECT_EQ(ui.GadgetText(24), ">");
  // Exactly one push button remains under the client area, so the old button with number 24 is
  // gone, not just hidden.
  EXPECT_EQ(ui.ClientArea(0)->findChildren<QPushButton*>().size(), 1);
  // Adding to a window that is not open fails and creates no gadget.
  EXPECT_FALSE(ui.AddButton(5, 30, 0, 0, 10, 10, "x")) << "no window 5";
  EXPECT_FALSE(ui.GadgetExists(30));
}

TEST_F(PlatformTest, ButtonClicksArriveAsGadgetEvents) {
  ui.AddButton(0, 25, 850, 485, 60, 25, ">");
  // Window 1 holds an image button with the number 0. Events tell the two windows apart by their
  // Window field.
  ASSERT_TRUE(ui.OpenWindow(1, "", 0, 0, 262, 80, Borderless | Child | StayOnTop));
  QImage queen(48, 45, QImage::Format_RGB32);
  queen.fill(Qt::white);
  ui.AddImageButton(1, 0, 10, 10, 60, 60, queen);

  // The two clicks queue two events, and WaitEvent hands them back in click order.
  QTest::mouseClick(ui.GadgetWidget(25), Qt::LeftButton);
  QTest::mouseClick(ui.GadgetWidget(0), Qt::LeftButton);
  Event first = ui.WaitEvent(100);
  EXPECT_EQ(first.Kind, EventKind::Gadget);
  EXPECT_EQ(first.Window, 0);
  EXPECT_EQ(first.Gadget, 25);
  Event second = ui.WaitEvent(100);
  EXPECT_EQ(second.Kind, EventKind::Gadget);
  EXPECT_EQ(second.Window, 1);
  EXPECT_EQ(second.Gadget, 0);
  EXPECT_EQ(ui.WaitEvent(10).Kind, EventKind::None) << "time-out gives a none event";

  // Closing a window drops its unread events.
  QTest::mouseClick(ui.GadgetWidget(0), Qt::LeftButton);
  ui.CloseWindow(1);
  EXPECT_FALSE(ui.WindowExists(1));
  EXPECT_FALSE(ui.GadgetExists(0));
  EXPECT_TRUE(Drain().empty());
}

TEST_F(PlatformTest, MenuTriggersArriveByItemAndCheckMarksAreTheProgramsState) {
  BuildMenu();
  // A check mark can be set before the item is ever triggered.
  ui.SetMenuChecked(18, true);
  QAction* analysis = ui.MenuAction(11);
  ASSERT_NE(analysis, nullptr);
  EXPECT_EQ(analysis->text(), "Analyse\t[ Permanent Brain ]");
  // Item 8 was added without the third argument, so it cannot be checked.
  EXPECT_FALSE(ui.MenuAction(8)->isCheckable());

  // A trigger queues a Menu event with the item number but leaves the mark untouched.
  analysis->trigger();
  Event e = ui.WaitEvent(100);
  EXPECT_EQ(e.Kind, EventKind::Menu);
  EXPECT_EQ(e.MenuItem, 11);
  EXPECT_FALSE(ui.MenuChecked(11)) << "a trigger alone does not change the mark";

  // The loop toggles the mark itself.
  ui.SetMenuChecked(11, !ui.MenuChecked(11));
  EXPECT_TRUE(ui.MenuChecked(11));
  ui.MenuAction(18)->trigger();
  ui.SetMenuChecked(18, !ui.MenuChecked(18));
  EXPECT_FALSE(ui.MenuChecked(18));
  EXPECT_EQ(ui.WaitEvent(100).MenuItem, 18);

  // Triggering a disabled item queues nothing, and enabling it again is reflected at once.
  ui.SetMenuEnabled(8, false);
  EXPECT_FALSE(ui.MenuEnabled(8));
  ui.MenuAction(8)->trigger();
  EXPECT_TRUE(Drain().empty()) << "a disabled item gives nothing";
  ui.SetMenuEnabled(8, true);
  EXPECT_TRUE(ui.MenuEnabled(8));
}

TEST_F(PlatformTest, MenuCheckFromAnotherThreadLandsOnTheNextRound) {
  BuildMenu();
  ui.SetMenuChecked(11, true);
  // The call from the other thread has returned before the join ends, and the mark is read only
  // after the next PollEvent on this thread.
  std::thread viewer([&] { ui.SetMenuChecked(11, false); });
  viewer.join();
  ui.PollEvent();
  EXPECT_FALSE(ui.MenuChecked(11));
}

TEST_F(PlatformTest, LongListFillsAsOneInsertionAndReportsItsSelection) {
  // Each column is given as a title and a width in pixels.
  ui.AddListView(0, 100, 0, 0, 800, 600, {{"NR.", 50}, {"Event", 200}, {"Weiss", 225}});
  constexpr int kRows = 200000;
  for (int i = 0; i < kRows; ++i) ui.AddRow(100, {std::to_string(i + 1), "Open", "Spieler"});
  // RowCount already counts every added row before the view has been updated.
  EXPECT_EQ(ui.RowCount(100), kRows);
  auto* view = qobject_cast<QTableView*>(ui.GadgetWidget(100));
  ASSERT_NE(view, nullptr);
  // A poll lets the queued rows reach the view's model; only then is the model's row count
  // checked.
  ui.PollEvent();
  EXPECT_EQ(view->model()->rowCount(), kRows);
  EXPECT_EQ(view->columnWidth(1), 200);
  EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), "Weiss");
  // Rows hold i + 1, so row 123456 shows "123457".
  EXPECT_EQ(ui.CellText(100, 123456, 0), "123457");
  EXPECT_EQ(ui.CellText(100, kRows, 0), "") << "past the end";
  EXPECT_EQ(ui.CellText(100, 0, 7), "") << "no such column";

  ui.SelectRow(100, 150000);
  ui.ScrollToRow(100, 150000);
  EXPECT_EQ(ui.SelectedRow(100), 150000);

  // A real click and double click on a visible row.
  ui.SelectRow(100, -1);
  EXPECT_EQ(ui.SelectedRow(100), -1);
  // A zero wait lets the view lay out the scrolled rows, so visualRect gives a valid cell.
  ui.ScrollToRow(100, 10);
  QTest::qWait(0);
  QRect cell = view->visualRect(view->model()->index(10, 1));
  ASSERT_TRUE(cell.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(ui.SelectedRow(100), 10);
  // The first click of the double click queues a Gadget event, and the double click itself queues
  // a DoubleClick event last.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  std::vector<Event> events = Drain();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().Kind, EventKind::Gadget);
  EXPECT_EQ(events.front().Gadget, 100);
  EXPECT_EQ(events.back().Kind, EventKind::DoubleClick);
  EXPECT_EQ(events.back().Gadget, 100);

  // Clearing the rows also drops the selection.
  ui.ClearRows(100);
  EXPECT_EQ(ui.RowCount(100), 0);
  EXPECT_EQ(ui.SelectedRow(100), -1);
}

TEST_F(PlatformTest, ListCellsKeepTextsAndColours) {
  // The GridLines flag turns on the view's grid.
  ui.AddListView(0, 23, 680, 60, 315, 420, {{"", 157}, {"", 157}}, GridLines);
  // The gadget's text colour appears as the foreground of every cell, including cells filled
  // later.
  ui.SetGadgetTextColour(23, {0, 0, 136});
  // The row gets one cell in a two-column list; SetCellText then fills column 1 of that row.
  ui.AddRow(23, {"e2e4"});
  ui.SetCellText(23, 0, 1, "e7e5");
  ui.SetCellBackground(23, 0, 1, {255, 0, 0});
  ui.SetCellText(23, 5, 1, "Fehler");  // no row 5: ignored
  auto* view = qobject_cast<QTableView*>(ui.GadgetWidget(23));
  QModelIndex index = view->model()->index(0, 1);
  EXPECT_EQ(index.data().toString(), "e7e5");
  EXPECT_EQ(index.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 136));
  EXPECT_EQ(ui.RowCount(23), 1);
  EXPECT_TRUE(view->showGrid());
  EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(PlatformTest, RowsInsertedOnTopPushTheOthersDownWithTheirColours) {
  ui.AddListView(0, 22, 20, 515, 645, 210, {{"", 1600}});
  auto* view = qobject_cast<QTableView*>(ui.GadgetWidget(22));
  ASSERT_NE(view, nullptr);
  // Appended rows still waiting for the view come before any insertion.
  ui.AddRow(22, {"alt"});
  ui.InsertRow(22, 0, {"neu"});
  ui.SetCellTextColour(22, 0, 0, {0, 187, 0});
  ui.InsertRow(22, 0, {"oben"});
  ui.InsertRow(22, 1, {"mitte"});
  ui.InsertRow(22, 99, {"unten"});  // past the end: appended
  ui.InsertRow(22, -3, {"erste"});  // before the start: on top
  // Traced: alt; neu, alt; oben, neu, alt; oben, mitte, neu, alt; then unten is appended and erste
  // goes on top. The green set on neu travels with it to row 3.
  const char* expected[] = {"erste", "oben", "mitte", "neu", "alt", "unten"};
  ASSERT_EQ(ui.RowCount(22), 6);
  ASSERT_EQ(view->model()->rowCount(), 6) << "the view sees every insertion at once";
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(ui.CellText(22, row, 0), expected[row]) << row;
    EXPECT_EQ(view->model()->index(row, 0).data().toString().toStdString(), expected[row]) << row;
  }
  EXPECT_EQ(view->model()->index(3, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 187, 0))
      << "the colour moves with its row";
  // Mitte never had a colour set, so its foreground is an invalid variant.
  EXPECT_FALSE(view->model()->index(2, 0).data(Qt::ForegroundRole).isValid());

  // A long log keeps its order when it grows on top.
  ui.ClearRows(22);
  // The last value inserted, 29999, ends on top, and the first, 0, ends at row 29999.
  for (int i = 0; i < 30000; ++i) ui.InsertRow(22, 0, {std::to_string(i)});
  EXPECT_EQ(ui.CellText(22, 0, 0), "29999");
  EXPECT_EQ(ui.CellText(22, 29999, 0), "0");
  EXPECT_EQ(view->model()->rowCount(), 30000);
}

TEST_F(PlatformTest, ColumnTitleIsReplacedInTheView) {
  ui.AddListView(0, 22, 20, 515, 645, 210, {{"", 1600}});
  ui.AddRow(22, {"eine Zeile"});
  auto* view = qobject_cast<QTableView*>(ui.GadgetWidget(22));
  // A poll shows the row in the view before the header is grabbed for comparison.
  ui.PollEvent();
  const QImage before = view->horizontalHeader()->grab().toImage();
  ui.SetColumnTitle(22, 0, "Tiefe-> 3/5");
  ui.SetColumnTitle(22, 4, "nichts");  // no such column
  EXPECT_EQ(ui.ColumnTitle(22, 0), "Tiefe-> 3/5");
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "Tiefe-> 3/5");
  // Asking for a column that does not exist gives an empty title.
  EXPECT_EQ(ui.ColumnTitle(22, 4), "");
  ui.PollEvent();
  // In sight at the left of a column wider than the list.
  EXPECT_NE(view->horizontalHeader()->grab().toImage(), before) << "the header shows the new title";
}

TEST_F(PlatformTest, DefaultButtonAnswersEnterAndSpace) {
  ASSERT_TRUE(ui.OpenWindow(1, "Info", 0, 0, 260, 100, Centred | StayOnTop));
  ui.AddButton(1, 102, 80, 50, 100, 30, "OK");
  // The default button takes the focus once its window is active, so focus is checked only after
  // qWaitForWindowActive.
  ui.SetDefaultButton(102);
  auto* button = qobject_cast<QPushButton*>(ui.GadgetWidget(102));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isDefault());
  ASSERT_TRUE(QTest::qWaitForWindowActive(ui.WindowWidget(1)));
  EXPECT_TRUE(button->hasFocus());
  // Each of the three keys presses the focused default button and queues a Gadget event for it.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    // Sent to the window, as the window system does; the focused button takes it.
    QTest::keyClick(ui.WindowWidget(1)->windowHandle(), key);
    Event e = ui.WaitEvent(100);
    EXPECT_EQ(e.Kind, EventKind::Gadget);
    EXPECT_EQ(e.Gadget, 102);
  }
}

TEST_F(PlatformTest, PauseRunsQtsEventsAndLeavesOursQueued) {
  bool fired = false;
  QTimer::singleShot(5, [&] { fired = true; });
  QTest::mouseClick(ui.ClientArea(0), Qt::LeftButton, {}, QPoint(100, 100));
  // Pause lets the 5 ms timer fire but leaves the mouse click queued for the program; it is read
  // later as a LeftButton event.
  ui.Pause(60);
  EXPECT_TRUE(fired);
  EXPECT_EQ(ui.PendingEvents(), 1u);
  EXPECT_EQ(ui.PollEvent().Kind, EventKind::LeftButton);
}

TEST_F(PlatformTest, TreeSelectionIsTheItemsPlaceInOrder) {
  ASSERT_TRUE(ui.OpenWindow(2, "Spielstufe", 0, 0, 322, 305, Centred | StayOnTop));
  ui.AddTree(2, 1, 10, 10, 300, 260);
  // The last argument is the level: 0 makes a heading and 1 a child of the heading before it.
  ui.AddTreeItem(1, "Zeit pro Zug", 0);
  ui.AddTreeItem(1, "1 Sekunde", 1);
  ui.AddTreeItem(1, "5 Sekunden", 1);
  ui.AddTreeItem(1, "Blitz", 0);
  ui.AddTreeItem(1, "5 Minuten", 1);
  EXPECT_EQ(ui.InnerSize(2), QSize(322, 305));
  // The place counts headings too, in order: Zeit pro Zug 0, 1 Sekunde 1, 5 Sekunden 2, Blitz 3, 5
  // Minuten 4. Nothing is selected at first, which gives -1.
  EXPECT_EQ(ui.SelectedTreeItem(1), -1);
  ui.SelectTreeItem(1, 4);
  EXPECT_EQ(ui.SelectedTreeItem(1), 4);
  ui.SelectTreeItem(1, 3);  // a heading may be selected
  EXPECT_EQ(ui.SelectedTreeItem(1), 3);

  auto* tree = qobject_cast<QTreeWidget*>(ui.GadgetWidget(1));
  // The second child of the first heading is 5 Sekunden, at place 2, which the click must report.
  QTreeWidgetItem* item = tree->topLevelItem(0)->child(1);
  QTest::qWait(0);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  EXPECT_EQ(ui.SelectedTreeItem(1), 2);
  Event e = ui.WaitEvent(100);
  EXPECT_EQ(e.Kind, EventKind::Gadget);
  EXPECT_EQ(e.Window, 2);
}

TEST_F(PlatformTest, ProgressBarFollowsLongRanges) {
  ASSERT_TRUE(ui.OpenWindow(1, "", 0, 0, 320, 160, Centred));
  // The bar's own int values are not compared directly, only their ratio, so the range may be
  // scaled to fit.
  constexpr std::int64_t kLength = 6'000'000'000;  // beyond int
  ui.AddProgressBar(1, 100, 10, 60, 300, 20, 0, kLength);
  ui.SetProgress(100, kLength / 2);
  auto* bar = qobject_cast<QProgressBar*>(ui.GadgetWidget(100));
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(double(bar->value()) / bar->maximum(), 0.5, 0.001);
  // A value past the end fills the bar to its maximum.
  ui.SetProgress(100, kLength * 2);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(PlatformTest, WindowRequestsArriveAsEventsAndDestroyNothing) {
  // The close request is refused: close returns false, a Close event is queued and the window
  // stays visible.
  ASSERT_TRUE(ui.WindowWidget(0)->close() == false);
  Event e = ui.WaitEvent(100);
  EXPECT_EQ(e.Kind, EventKind::Close);
  EXPECT_EQ(e.Window, 0);
  EXPECT_TRUE(ui.WindowExists(0));
  EXPECT_TRUE(ui.WindowWidget(0)->isVisible());

  // The first drained event is the one SizeChange, carrying the new width and height in X and Y.
  ui.SetInnerSize(0, 1200, 900);
  std::vector<Event> events = Drain();
  // The window system may move the grown window as well.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].Kind, EventKind::SizeChange);
  EXPECT_EQ(QPoint(events[0].X, events[0].Y), QPoint(1200, 900));
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.Kind == EventKind::SizeChange; }), 1);
  EXPECT_EQ(ui.InnerSize(0), QSize(1200, 900));

  // A move queues a Move event whose X and Y are the new position.
  ui.MoveWindow(0, 40, 30);
  events = Drain();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].Kind, EventKind::Move);
  EXPECT_EQ(QPoint(events[0].X, events[0].Y), QPoint(40, 30));
  EXPECT_EQ(ui.WindowPosition(0), QPoint(40, 30));

  // A list window centred over the main window, a borderless one placed beside it.
  ASSERT_TRUE(ui.OpenWindow(1, "PGN 3 Partien", 0, 0, 800, 600, OverMain));
  QPoint offCentre = ui.WindowWidget(1)->frameGeometry().center() - ui.WindowWidget(0)->frameGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 4) << "frame edges aside";
  // The requested position is 40 + 1200 - 550 = 690 and 30 + 200 = 230, beside the moved and grown
  // main window.
  ASSERT_TRUE(ui.OpenWindow(1, "", 40 + 1200 - 550, 30 + 200, 351, 270, Borderless | StayOnTop));
  EXPECT_EQ(ui.WindowPosition(1), QPoint(690, 230));
  EXPECT_TRUE(ui.WindowWidget(1)->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(Drain().empty()) << "opening windows is not the user's doing";
}

TEST_F(PlatformTest, WaitEventKeepsQtsOwnEventsFlowing) {
  bool fired = false;
  QTimer::singleShot(5, [&] { fired = true; });
  // Only WaitEvent runs Qt's events here; a loaded machine may need several rounds.
  for (int round = 0; round < 100 && !fired; ++round) EXPECT_EQ(ui.WaitEvent(20).Kind, EventKind::None);
  EXPECT_TRUE(fired);

  // An event produced while waiting ends the wait.
  QTimer::singleShot(5, [&] { QTest::mouseClick(ui.ClientArea(0), Qt::RightButton, {}, QPoint(700, 600)); });
  // With -1 the wait has no time-out and ends only when an event arrives.
  Event e = ui.WaitEvent(-1);
  EXPECT_EQ(e.Kind, EventKind::RightButton);
  EXPECT_EQ(QPoint(e.X, e.Y), QPoint(700, 600));
}

TEST_F(PlatformTest, MessageBoxesAndFileRequestersAreAnsweredByTheHooks) {
  std::vector<std::string> asked;
  // With the hook set, no dialog appears. A YesNo box is answered yes only for "Speichern?", and
  // any other kind returns true.
  ui.SetMessageAnswerer([&](MessageKind kind, const std::string& title, const std::string& text) {
    asked.push_back(title + "|" + text);
    return kind == MessageKind::YesNo ? text == "Speichern?" : true;
  });
  EXPECT_TRUE(ui.MessageBox("info", "Buch nicht gefunden"));
  EXPECT_TRUE(ui.MessageBox("Information", "Speichern?", MessageKind::YesNo));
  EXPECT_FALSE(ui.MessageBox("Information", "Löschen?", MessageKind::YesNo));
  EXPECT_EQ(asked, (std::vector<std::string>{"info|Buch nicht gefunden", "Information|Speichern?",
                                             "Information|Löschen?"}));

  // FileRequester returns whatever the hook gives, and an empty string counts as cancelled.
  ui.SetFileAnswerer([](FileKind kind, const std::string& title, const std::string&, const std::string& pattern) {
    if (kind == FileKind::Save) return std::string();
    return title + ":" + pattern;
  });
  EXPECT_EQ(ui.FileRequester(FileKind::Open, "Laden", "", "Stellungen (*.txt)"), "Laden:Stellungen (*.txt)");
  EXPECT_EQ(ui.FileRequester(FileKind::Save, "Speichern", "", "*.txt"), "") << "cancelled";
}

TEST_F(PlatformTest, RealMessageBoxRunsWithoutHook) {
  // The real dialog, closed by its own default button once it is up.
  Qt::Key key = Qt::Key_Enter;
  // Every 10 ms the timer sends the current key to whichever modal dialog is up. The lambda reads
  // key by reference, so changing key later switches the answer.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, key);
  });
  closer.start(10);
  EXPECT_TRUE(ui.MessageBox("info", "Buch nicht gefunden"));
  EXPECT_TRUE(ui.MessageBox("Information", "Speichern?", MessageKind::YesNo)) << "Enter takes Yes";
  key = Qt::Key_Escape;
  EXPECT_FALSE(ui.MessageBox("Information", "Speichern?", MessageKind::YesNo)) << "Escape is No";
}

TEST_F(PlatformTest, RealFileRequesterReturnsTheChosenFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString path = dir.filePath("stellung.txt");
  // The file must exist so that the open dialog accepts its name.
  QFile(path).open(QIODevice::WriteOnly);
  QString title, filters;
  int tries = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      title = dialog->windowTitle();
      filters = dialog->nameFilters().join(";;");
      // Typed into the name field, as a user does.
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText("stellung.txt");
      QMetaObject::invokeMethod(dialog, "accept");
      // After 300 ticks of a dialog that stays open, it is rejected so that FileRequester returns
      // and the run does not hang.
      if (dialog->isVisible() && ++tries > 300) QMetaObject::invokeMethod(dialog, "reject");  // never hang
    }
  });
  closer.start(10);
  // The title and the filter list are captured from the dialog, to check that they arrive as
  // passed.
  std::string chosen = ui.FileRequester(FileKind::Open, "Laden", dir.path().toStdString(),
                                        "Stellungen (*.txt);;PGN (*.pgn)");
  EXPECT_EQ(chosen, path.toStdString());
  EXPECT_EQ(title, "Laden");
  EXPECT_EQ(filters, "Stellungen (*.txt);;PGN (*.pgn)");
}

TEST_F(PlatformTest, TypedCharactersAreCollectedFromTheMainWindow) {
  ui.AddButton(0, 24, 765, 485, 60, 25, "<");
  // The keys are sent to the main window while a button holds the focus, and they are still
  // collected.
  ui.SetGadgetFocus(24);
  QWindow* window = ui.WindowWidget(0)->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window, 'l');
  QTest::keyClick(window, '-');
  QTest::keyClick(window, Qt::Key_Plus, Qt::NoModifier);
  // Shift alone produces no character, so it adds nothing to the collected text.
  QTest::keyClick(window, Qt::Key_Shift, Qt::NoModifier);  // no character
  EXPECT_EQ(ui.TypedSinceLastLook(), "l-+");
  // Each look empties the collected text.
  EXPECT_EQ(ui.TypedSinceLastLook(), "");
  std::vector<Event> events = Drain();
  ASSERT_FALSE(events.empty());
  // Typing also queues Key events, and the first drained event is one of them.
  EXPECT_EQ(events.front().Kind, EventKind::Key);
}

}  // namespace
}  // namespace zf::ui
