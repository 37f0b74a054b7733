// The main window on the screen it gets: the designed 1024 x 768 client area where it fits, the
// largest that fits a smaller screen, and a smallest size at which everything stays usable.
#include "desktop_fixture.h"

#include "ui/board/board_view.h"
#include "ui/commands/startup.h"

#include <QScrollBar>
#include <QTableView>

namespace zf::ui {
namespace {

class ScreenFitTest : public DesktopFixture {};

TEST_F(ScreenFitTest, StartsAsLargeAsTheScreenAllows) {
  struct Case {
    QRect Available;
    QSize Client;
  };
  const Case cases[] = {
      {QRect(0, 0, 1920, 1080), QSize(1024, 768)},
      {QRect(0, 0, 1366, 768), QSize(1024, 704)},
      {QRect(0, 27, 1280, 693), QSize(1024, 629)},  // 1280 x 720 with a panel on top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Available.height());
    Desktop fresh;
    fresh.Ui.SetMessageAnswerer([](MessageKind, const std::string&, const std::string&) { return true; });
    fresh.Ui.SetAvailableArea(c.Available);
    StartInFolder(fresh, dir);
    EXPECT_EQ(fresh.Ui.InnerSize(MainWindow), c.Client);
    // The board follows the client area, and the move entry field is inside it.
    EXPECT_EQ(fresh.State.ScreenHeight, c.Client.height() - 279);
    EXPECT_LE(fresh.Ui.GadgetRect(MoveEntryField).bottom(), c.Client.height());
    EXPECT_LE(fresh.Ui.GadgetRect(InfoList).bottom(), fresh.Ui.GadgetRect(MoveEntryField).top());
    ShutDown(fresh);
  }
}

TEST_F(ScreenFitTest, FrameKeepsAUsableSize) {
  d.Ui.WindowWidget(MainWindow)->resize(560, 300);
  Settle();
  const QSize inner = d.Ui.InnerSize(MainWindow);
  EXPECT_GE(inner.width(), 800);
  EXPECT_GE(inner.height(), 560);
  // The stepping buttons stay beside the clocks' column, below the move list.
  EXPECT_GT(d.Ui.GadgetRect(BackButton).top(), d.Ui.GadgetRect(MoveListGadget).bottom());
  EXPECT_GT(d.State.ScreenWidth, 200);
}

// A new board screen shows the window's colour until its first drawing is shown.
TEST_F(ScreenFitTest, BoardScreenStartsInTheWindowColour) {
  OpenBoardScreen(d);
  EXPECT_EQ(d.Ui.ShownFrame().pixelColor(10, 10), QColor(WindowColour.R, WindowColour.G, WindowColour.B));
}

// A principal variation is as long as its 1600-pixel column: the list scrolls to its end, where a
// mate's "++" may stand.
TEST_F(ScreenFitTest, SearchListScrollsToTheEndOfItsColumn) {
  auto* view = qobject_cast<QTableView*>(d.Ui.GadgetWidget(SearchInfoList));
  ASSERT_NE(view, nullptr);
  d.Ui.AddRow(SearchInfoList, {std::string(200, 'x') + " ++"});
  QTest::qWait(100);
  EXPECT_EQ(view->columnWidth(0), 1600);
  EXPECT_NE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_GE(view->horizontalScrollBar()->maximum(), 1600 - view->viewport()->width() - 2);
}

}  // namespace
}  // namespace zf::ui
