// The search information list under the board: the header as a status line and the log of lines,
// newest on top, written by a real search through the program's interface.
#include "desktop_fixture.h"
#include "ui/board/search_info.h"

#include "search/search.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTableView>
#include <QWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace zf::ui {
namespace {

// DarkBlue is the list's own text colour. Teal is 0x009999 as the test below passes it for score
// lines.
const QColor DarkBlue(0, 0, 136), Teal(0, 153, 153);

// Each test starts the real program in its own temporary folder, and every message box is answered
// with yes.
class SearchInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    d.Ui.SetMessageAnswerer([](MessageKind, const std::string&, const std::string&) { return true; });
    StartInFolder(d, dir, 1 << 14);
  }
  void TearDown() override { ShutDown(d); }

  // Pending events are handled before the model is read, so rows the program has queued have
  // reached the view.
  QAbstractItemModel* Model() {
    QCoreApplication::processEvents();
    return qobject_cast<QTableView*>(d.Ui.GadgetWidget(SearchInfoList))->model();
  }
  std::string Row(int row) { return Model()->index(row, 0).data().toString().toStdString(); }
  QColor Colour(int row) { return Model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); }

  QTemporaryDir dir;
  Desktop d;
};

TEST_F(SearchInfoTest, RealSearchWritesItsHeaderAndBlocksOfThree) {
  // This row stands for output left over from an earlier move. The check of rows % 3 below proves
  // the search removed it.
  d.Ui.AddRow(SearchInfoList, {"vom letzten Zug"});
  SearchLimits limits;
  limits.Depth = 4;
  limits.Book = false;
  // The move time is far longer than a depth-4 search needs, so the depth limit ends the search.
  // With the book off, a real search runs.
  limits.MoveTimeMs = 1000000;
  d.Engine->Start(limits);

  const QString header = Model()->headerData(0, Qt::Horizontal).toString();
  // The header shows depth, the current move with its counts, and nodes. The nodes-per-second part
  // is optional.
  const QRegularExpression form(
      R"(^Tiefe-> \d+/\d+    ###    [a-h][1-8]-[a-h][1-8]  \(\d+/\d+\)     ###    Kn\.-> \d+)"
      R"((  \[ Kn\./sec-> \d+k \])?    ###$)");
  EXPECT_TRUE(form.match(header).hasMatch()) << header.toStdString();
  EXPECT_EQ(d.Ui.ColumnTitle(SearchInfoList, 0), header.toStdString());

  const int rows = Model()->rowCount();
  ASSERT_GT(rows, 0);
  ASSERT_EQ(rows % 3, 0) << "the old rows went when the search began";
  // Each iteration writes three rows: a dash line, the line starting "1.) ", and the score line
  // starting "Tiefe " in teal.
  for (int block = 0; block < rows / 3; ++block) {
    SCOPED_TRACE(block);
    EXPECT_EQ(Row(3 * block), std::string(210, '-'));
    EXPECT_EQ(Row(3 * block + 1).rfind("1.) ", 0), 0u) << Row(3 * block + 1);
    EXPECT_EQ(Row(3 * block + 2).rfind("Tiefe ", 0), 0u) << Row(3 * block + 2);
    EXPECT_EQ(Colour(3 * block + 2), Teal);
  }
  // Newest on top: the first block is of the deepest iteration.
  EXPECT_EQ(Row(2).rfind("Tiefe 4 ", 0), 0u) << Row(2);
  // The bottom block belongs to the first iteration, so the blocks run from depth 4 at the top to
  // depth 1 at the bottom.
  EXPECT_EQ(Row(rows - 1).rfind("Tiefe 1 ", 0), 0u) << Row(rows - 1);

  d.Ui.WindowWidget(MainWindow)->grab().save(QString(ZF_SCREENSHOT_DIR) + "/search_info.png");

  // Clearing must empty both the view's model and the program's own row count.
  ClearSearchInfo(d);
  EXPECT_EQ(Model()->rowCount(), 0);
  EXPECT_EQ(d.Ui.RowCount(SearchInfoList), 0);
}

TEST_F(SearchInfoTest, BlocksGoOnTopInTheirColours) {
  struct Case {
    int LineColour;
    QColor Shown;
  };
  // 0xRRGGBB as the search gives them; -1 keeps the list's own dark blue.
  const Case cases[] = {{0x00BB00, QColor(0, 187, 0)}, {0xCC0000, QColor(204, 0, 0)}, {-1, DarkBlue}};
  // n numbers the lines, so the order of the blocks can be read back later.
  int n = 0;
  for (const Case& c : cases) {
    PvBlock block;
    block.Dashes = std::string(210, '-');
    block.LineText = "1.) e2-e4    " + std::to_string(++n);
    block.ScoreText = "Tiefe 1       Bewertung-> 0.35     Zeit->0.001 sec.";
    block.LineColour = c.LineColour;
    block.ScoreColour = 0x009999;
    AddPvBlock(d, block);
    SCOPED_TRACE(n);
    // A new block goes in as rows 0 to 2. Its dash row keeps dark blue, its line gets the case's
    // colour, and its score row gets teal.
    EXPECT_EQ(Row(1), block.LineText);
    EXPECT_EQ(Colour(0), DarkBlue);
    EXPECT_EQ(Colour(1), c.Shown);
    EXPECT_EQ(Colour(2), Teal);
  }
  // Three blocks of three rows each make 9 rows.
  ASSERT_EQ(Model()->rowCount(), 9);
  // The older blocks moved down with their colours.
  EXPECT_EQ(Row(4), "1.) e2-e4    2");
  EXPECT_EQ(Colour(4), QColor(204, 0, 0));
  EXPECT_EQ(Row(7), "1.) e2-e4    1");
  EXPECT_EQ(Colour(7), QColor(0, 187, 0));

  // The header text is set as given, with nothing added to it.
  SetSearchHeader(d, "Tiefe-> 1/1    ###");
  EXPECT_EQ(Model()->headerData(0, Qt::Horizontal).toString(), "Tiefe-> 1/1    ###");
}

}  // namespace
}  // namespace zf::ui
