// The 3D view on a real X server: a click lands on the piece or square drawn under the pointer, a
// drag turns the board instead of clicking, and flipping turns every square to its opposite.
#include "viewer/board_view_3d.h"

#include "start_position.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace zf::viewer {
namespace {

class BoardView3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    BoardState board;
    const auto cells = testing::StartCells();
    for (int cell = 0; cell < 144; ++cell)
      if (SquareOfCell(cell) >= 0) board.squares[SquareOfCell(cell)] = cells[cell];
    view.ShowBoard(board);
  }

  // The middle of the points that fall on the square, found by looking, not by the camera's sums.
  QPoint MiddleOf(int square) {
    long x = 0, y = 0, n = 0;
    for (int py = 0; py < view.height(); py += 4)
      for (int px = 0; px < view.width(); px += 4)
        if (view.SquareAt(QPointF(px, py)) == square) x += px, y += py, ++n;
    EXPECT_GT(n, 0) << SquareName(square) << " is not in view";
    return n ? QPoint(static_cast<int>(x / n), static_cast<int>(y / n)) : QPoint();
  }

  BoardView3D view;
};

TEST_F(BoardView3DTest, AClickNamesTheSquareDrawnThereAndMarksIt) {
  QSignalSpy clicked(&view, &BoardView3D::SquareClicked);
  // Empty squares near and far, on both wings: the board top is what the pointer sees.
  for (int square : {28 /* e4 */, 35 /* d5 */, 16 /* a3 */, 47 /* h6 */}) {
    const QPoint at = MiddleOf(square);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    ASSERT_EQ(clicked.size(), 1) << SquareName(square);
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), square);
    const QColor shown = view.grabFramebuffer().pixelColor(at);
    EXPECT_GT(shown.green(), shown.red()) << SquareName(square) << " is not marked as picked";
    EXPECT_GT(shown.green(), shown.blue()) << SquareName(square);
  }
}

// Where a piece is drawn, found by taking it off the board and comparing the two pictures: a point
// near the top of its outline (its head) and one a little above the outline's middle (its body),
// each well inside the outline.
struct Outline {
  QPoint head, body;
};
std::optional<Outline> OutlineOf(const QImage& with, const QImage& without) {
  auto differs = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= with.width() || y >= with.height()) return false;
    const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 40;
  };
  auto inside = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (!differs(x + dx, y + dy)) return false;
    return true;
  };
  int top = -1, bottom = -1;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (differs(x, y)) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  if (top < 0 || bottom - top < 20) return std::nullopt;
  // The inside point of the first row from y on that has one, nearest that row's middle.
  auto firstInside = [&](int y) -> std::optional<QPoint> {
    for (; y <= bottom; ++y) {
      std::optional<QPoint> best;
      int first = -1, last = -1;
      for (int x = 0; x < with.width(); ++x)
        if (differs(x, y)) last = x, first = first < 0 ? x : first;
      for (int x = first; x >= 0 && x <= last; ++x)
        if (inside(x, y) && (!best || std::abs(x - (first + last) / 2) < std::abs(best->x() - (first + last) / 2)))
          best = QPoint(x, y);
      if (best) return best;
    }
    return std::nullopt;
  };
  // The outline's lower part may hold the piece's shadow, so the body is taken above its middle.
  const auto head = firstInside(top), body = firstInside(top + (bottom - top) * 2 / 5);
  if (!head || !body || head->y() > top + (bottom - top) / 4) return std::nullopt;
  return Outline{*head, *body};
}

TEST_F(BoardView3DTest, AClickOnAPiecePicksItsSquareAtHeadAndBody) {
  // Each kind of piece of both sides in the start position: the heads of the near pieces stand in
  // front of the next rank's squares, those of the far ones in front of nothing but the background.
  const struct { int square; const char* piece; } cases[] = {
      {12, "white pawn e2"},   {0, "white rook a1"},   {6, "white knight g1"}, {2, "white bishop c1"},
      {3, "white queen d1"},   {4, "white king e1"},   {51, "black pawn d7"},  {56, "black rook a8"},
      {62, "black knight g8"}, {61, "black bishop f8"}, {59, "black queen d8"}, {60, "black king e8"}};
  const BoardState start = view.Board();
  QSignalSpy clicked(&view, &BoardView3D::SquareClicked);
  view.SetQuality(0);  // no shadows, which would count as the piece when it is taken away
  for (const auto& c : cases) {
    BoardState without = start;
    without.squares[c.square] = 0;
    view.ShowBoard(without);
    const QImage bare = view.grabFramebuffer();
    view.ShowBoard(start);
    const auto outline = OutlineOf(view.grabFramebuffer(), bare);
    ASSERT_TRUE(outline) << c.piece << " is not in view";
    for (const auto& [where, at] : {std::pair{"head", outline->head}, std::pair{"body", outline->body}}) {
      QTest::mouseClick(&view, Qt::LeftButton, {}, at);
      ASSERT_EQ(clicked.size(), 1) << c.piece << ", " << where << ": no square";
      EXPECT_EQ(clicked.takeFirst().at(0).toInt(), c.square) << c.piece << ", " << where;
      view.ShowBoard(start);
    }
  }
}

// The king in check stands on a red square, seen in the picture: a quiet position has no red.
TEST_F(BoardView3DTest, AKingInCheckIsMarkedRed) {
  auto redPixels = [&] {
    const QImage shown = view.grabFramebuffer();
    int red = 0;
    for (int y = 0; y < shown.height(); y += 2)
      for (int x = 0; x < shown.width(); x += 2) {
        const QColor c = shown.pixelColor(x, y);
        red += c.red() > 150 && c.red() > 2 * c.green() && c.red() > 2 * c.blue();
      }
    return red;
  };
  BoardState board = view.Board();
  EXPECT_LT(redPixels(), 20);
  // The black queen from h4 on the white king, the f2 pawn gone: f2 opens the diagonal.
  board.squares[13] = 0;
  board.squares[59] = 0, board.squares[31] = -kQueen;
  view.ShowBoard(board);
  ASSERT_EQ(view.InCheck(), std::vector<int>{4});
  EXPECT_GT(redPixels(), 200);
}

TEST_F(BoardView3DTest, ADragTurnsTheBoardAndSendsNoSquare) {
  QSignalSpy clicked(&view, &BoardView3D::SquareClicked);
  const QPoint at = MiddleOf(9);  // b2
  QTest::mousePress(&view, Qt::LeftButton, {}, at);
  for (int step = 1; step <= 10; ++step) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at.x() + 20 * step, at.y()), view.mapToGlobal(QPointF(at.x() + 20 * step, at.y())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
  }
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(at.x() + 200, at.y()));
  EXPECT_EQ(clicked.size(), 0);
  EXPECT_NE(view.SquareAt(at), 9) << "the board did not turn";
}

TEST_F(BoardView3DTest, FlippingShowsEachSquareWhereItsOppositeWas) {
  const int squares[] = {28, 0, 63, 17};
  QPoint at[4];
  for (int i = 0; i < 4; ++i) at[i] = MiddleOf(squares[i]);
  view.Flip();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view.SquareAt(at[i]), 63 - squares[i]) << SquareName(squares[i]);
}

}  // namespace
}  // namespace zf::viewer

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
