// What screen readers get from the main window: the board as a table of named squares in the
// board's orientation, read from the pieces as last drawn, and names for the other gadgets.
#include "desktop_fixture.h"
#include "ui/board/board_accessible.h"
#include "ui/board/board_view.h"
#include "ui/game/clocks.h"
#include "ui/state/desktop.h"

#include <QAccessible>
#include <QPointer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zf::ui {
namespace {

class AccessibleTest : public testing::Test {
 protected:
  void SetUp() override {
    QFile(dir.filePath("buch")).open(QIODevice::WriteOnly);
    StartInFolder(d, dir, 1 << 12);
    // The start position as the board drawing leaves it.
    const int back[8] = {12, 15, 16, 13, 14, 16, 15, 12};
    for (int file = 0; file < 8; ++file) {
      d.State.ShownPieces[file] = back[file];
      d.State.ShownPieces[8 + file] = 11;
      d.State.ShownPieces[48 + file] = -11;
      d.State.ShownPieces[56 + file] = -back[file];
    }
  }
  QAccessibleInterface* Board() const { return QAccessible::queryAccessibleInterface(d.Ui.Screen()); }
  std::string Name(int cell) const { return Board()->child(cell)->text(QAccessible::Name).toStdString(); }

  QTemporaryDir dir;
  Desktop d;
};

TEST_F(AccessibleTest, BoardIsATableOfSquaresNamedFromTheShownPieces) {
  QAccessibleInterface* board = Board();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->text(QAccessible::Name), "Schachbrett");
  EXPECT_EQ(board->role(), QAccessible::Table);
  ASSERT_EQ(board->childCount(), 64);

  // Cells in screen order: black's back rank on top while white is at the bottom.
  const std::pair<int, const char*> cases[] = {
      {0, "a8: schwarzer Turm"},  {1, "b8: schwarzer Springer"}, {2, "c8: schwarzer Läufer"},
      {3, "d8: schwarze Dame"},   {4, "e8: schwarzer König"},    {8, "a7: schwarzer Bauer"},
      {36, "e4: leer"},           {52, "e2: weißer Bauer"},      {56, "a1: weißer Turm"},
      {57, "b1: weißer Springer"}, {58, "c1: weißer Läufer"},    {59, "d1: weiße Dame"},
      {60, "e1: weißer König"},   {63, "h1: weißer Turm"},
  };
  for (auto [cell, name] : cases) EXPECT_EQ(Name(cell), name) << cell;

  // The names follow what was drawn, not the position in memory (which a search may be deep in).
  d.State.ShownPieces[28] = 15;
  EXPECT_EQ(Name(36), "e4: weißer Springer");
  EXPECT_EQ(d.Pos->Board[26 + 4 + 12 * 3], 0);

  for (int cell : {0, 27, 63}) {
    QAccessibleInterface* square = board->child(cell);
    EXPECT_EQ(square, board->child(cell));  // the same interface on every ask
    EXPECT_EQ(square->parent(), board);
    EXPECT_EQ(board->indexOfChild(square), cell);
    EXPECT_EQ(square->role(), QAccessible::Cell);
    QAccessibleTableCellInterface* place = square->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex() * 8 + place->columnIndex(), cell);
  }
  QAccessibleTableInterface* table = board->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 8);
  EXPECT_EQ(table->cellAt(7, 4), board->child(60));
  EXPECT_EQ(table->cellAt(8, 0), nullptr);
  EXPECT_EQ(table->rowDescription(0), "8");
  EXPECT_EQ(table->columnDescription(0), "a");
  EXPECT_EQ(board->child(64), nullptr);
}

TEST_F(AccessibleTest, SquaresHaveTheirRectanglesOnTheScreen) {
  QWidget* screen = d.Ui.Screen();
  QAccessibleInterface* board = Board();
  // The squares lie 20..500 pixels into the 520 pixel picture, scaled to the screen.
  auto edge = [](int pixels, int length) { return static_cast<int>(std::lround(pixels * length / 520.0)); };
  int w = screen->width(), h = screen->height();
  EXPECT_EQ(board->child(0)->rect().topLeft(), screen->mapToGlobal(QPoint(edge(20, w), edge(20, h))));
  EXPECT_EQ(board->child(63)->rect().bottomRight(),
            screen->mapToGlobal(QPoint(edge(500, w) - 1, edge(500, h) - 1)));
  // No gaps or overlaps between neighbours, and a point finds its square.
  EXPECT_EQ(board->child(1)->rect().left(), board->child(0)->rect().right() + 1);
  EXPECT_EQ(board->child(8)->rect().top(), board->child(0)->rect().bottom() + 1);
  for (int cell : {0, 9, 36, 63}) {
    QPoint centre = board->child(cell)->rect().center();
    EXPECT_EQ(board->childAt(centre.x(), centre.y()), board->child(cell)) << cell;
  }
  QPoint border = screen->mapToGlobal(QPoint(2, 2));
  EXPECT_EQ(board->childAt(border.x(), border.y()), nullptr);
}

TEST_F(AccessibleTest, FlipTurnsTheOrderOfTheSquares) {
  QAccessibleInterface* board = Board();
  QRect e4 = board->child(36)->rect();
  d.State.BoardFlipped = 1;
  EXPECT_EQ(Name(0), "h1: weißer Turm");
  EXPECT_EQ(Name(60), "d8: schwarze Dame");
  EXPECT_EQ(Name(63), "a8: schwarzer Turm");
  // e4 now sits on row 3 from the top, column 3 from the left.
  EXPECT_EQ(Name(27), "e4: leer");
  EXPECT_NE(board->child(27)->rect(), e4);
  EXPECT_EQ(board->tableInterface()->rowDescription(0), "1");
  EXPECT_EQ(board->tableInterface()->columnDescription(0), "h");
}

TEST_F(AccessibleTest, BoardOpenedAnewIsReadableToo) {
  // Held by a guard: a new screen may be built at the address of the one deleted.
  const QPointer<QWidget> before = d.Ui.Screen();
  ASSERT_EQ(Board()->childCount(), 64);
  OpenBoardScreen(d);  // as a size change does
  ASSERT_TRUE(before.isNull() || before.data() != d.Ui.Screen());
  QAccessibleInterface* board = Board();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->text(QAccessible::Name), "Schachbrett");
  ASSERT_EQ(board->childCount(), 64);
  EXPECT_EQ(Name(60), "e1: weißer König");
}

TEST_F(AccessibleTest, GadgetsHaveSpokenNames) {
  struct Case {
    int Gadget;
    const char* Name;
  };
  const Case cases[] = {
      {WhiteClockLabel, "Uhr Weiss"}, {BlackClockLabel, "Uhr Schwarz"}, {MoveListGadget, "Zugliste"},
      {SearchInfoList, "Suchinformation"}, {InfoList, "Info"}, {BackButton, "Zug zurück"},
      {ForwardButton, "Zug vor"}, {StartButton, "Anfang der Partie"}, {EndButton, "Ende der Partie"},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* gadget = QAccessible::queryAccessibleInterface(d.Ui.GadgetWidget(c.Gadget));
    ASSERT_NE(gadget, nullptr) << c.Name;
    EXPECT_EQ(gadget->text(QAccessible::Name).toStdString(), c.Name);
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(d.Ui.GadgetWidget(BackButton))->role(),
            QAccessible::Button);
  // A clock's name says whose it is; its value is the running time.
  QAccessibleInterface* white = QAccessible::queryAccessibleInterface(d.Ui.GadgetWidget(WhiteClockLabel));
  EXPECT_EQ(white->text(QAccessible::Value), "00 : 00 : 00");
  d.State.WhiteClock[3] = 2;
  d.State.WhiteClock[5] = 7;
  DrawClocks(d);
  EXPECT_EQ(white->text(QAccessible::Value), "00 : 02 : 07");
  EXPECT_EQ(white->text(QAccessible::Name), "Uhr Weiss");
}

// Qt sends nothing on the offscreen platform (no screen reader can listen there), so the cells that
// would be announced are read from the return value.
TEST_F(AccessibleTest, ChangedSquaresAreAnnounced) {
  AnnounceBoardChange(d);  // whatever the start-up drawing left
  d.State.ShownPieces[12] = 0;  // e2-e4
  d.State.ShownPieces[28] = 11;
  EXPECT_EQ(AnnounceBoardChange(d), (std::vector<int>{36, 52}));
  EXPECT_TRUE(AnnounceBoardChange(d).empty());
  d.State.BoardFlipped = 1;
  EXPECT_EQ(AnnounceBoardChange(d).size(), 64u);
  // A shown frame announces by itself.
  d.State.ShownPieces[28] = 0;
  d.Ui.Flip();
  EXPECT_TRUE(AnnounceBoardChange(d).empty());
}

}  // namespace
}  // namespace zf::ui
