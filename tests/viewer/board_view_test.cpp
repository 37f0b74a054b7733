// The 3D view on a real X server: a click lands on the square drawn under the pointer, a drag turns
// the board instead of clicking, and flipping turns every square to its opposite.
#include "viewer/board_view_3d.h"

#include "start_position.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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
