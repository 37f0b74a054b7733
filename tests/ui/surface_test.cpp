// The drawing surface: presses on it, frames shown only when flipped, sprites and the snapshot.
#include "ui/platform/platform.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zf::ui {
namespace {

constexpr QRgb kGrey = 0xFF808080;

class SurfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui.OpenWindow(0, "Zanderfeld v1.0 demo", 150, 51, 1024, 768));
    QSize inner = ui.InnerSize(0);
    ASSERT_TRUE(ui.OpenScreen(0, 0, 0, inner.width() - 556, inner.height() - 279));
  }
  // A piece-like picture: a coloured block on the transparent grey.
  static QImage Piece(QColor colour) {
    QImage image(48, 45, QImage::Format_RGB888);
    image.fill(QColor(128, 128, 128));
    for (int y = 10; y < 35; ++y)
      for (int x = 12; x < 36; ++x) image.setPixelColor(x, y, colour);
    return image;
  }
  Platform ui;
};

TEST_F(SurfaceTest, PressesOnTheSurfaceArriveWithClientPositions) {
  EXPECT_EQ(ui.ScreenSize(), QSize(468, 489));
  QWidget* screen = nullptr;
  for (QWidget* w : ui.ClientArea(0)->findChildren<QWidget*>())
    if (w->geometry() == QRect(0, 0, 468, 489)) screen = w;
  ASSERT_NE(screen, nullptr);

  QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(30, 40));
  QTest::mouseClick(screen, Qt::RightButton, {}, QPoint(467, 488));
  Event left = ui.WaitEvent(100);
  EXPECT_EQ(left.Kind, EventKind::LeftButton);
  EXPECT_EQ(left.Window, 0);
  EXPECT_EQ(QPoint(left.X, left.Y), QPoint(30, 40));
  Event right = ui.WaitEvent(100);
  EXPECT_EQ(right.Kind, EventKind::RightButton);
  EXPECT_EQ(QPoint(right.X, right.Y), QPoint(467, 488));
  EXPECT_EQ(ui.MousePosition(0), QPoint(467, 488));

  // A gadget's own press is not a board click.
  ui.AddButton(0, 24, 765, 485, 60, 25, "<");
  QTest::mouseClick(ui.GadgetWidget(24), Qt::LeftButton);
  Event e = ui.WaitEvent(100);
  EXPECT_EQ(e.Kind, EventKind::Gadget);
  EXPECT_EQ(ui.MousePosition(0), ui.GadgetRect(24).center());
  EXPECT_EQ(ui.PollEvent().Kind, EventKind::None);
}

TEST_F(SurfaceTest, SynthesisedClickLandsWhereTheMouseIs) {
  ui.SynthesiseClick();
  EXPECT_EQ(ui.PollEvent().Kind, EventKind::None) << "mouse not over the window";

  ui.AddButton(0, 25, 850, 485, 60, 25, ">");
  QTest::mouseMove(ui.GadgetWidget(25), QPoint(5, 5));
  ASSERT_EQ(ui.MousePosition(0), QPoint(855, 490));
  ui.SynthesiseClick();
  Event e = ui.WaitEvent(100);
  EXPECT_EQ(e.Kind, EventKind::Gadget);
  EXPECT_EQ(e.Gadget, 25);

  // Over the board it is an ordinary left press.
  QTest::mouseMove(ui.ClientArea(0), QPoint(100, 120));
  ui.SynthesiseClick();
  e = ui.WaitEvent(100);
  EXPECT_EQ(e.Kind, EventKind::LeftButton);
  EXPECT_EQ(QPoint(e.X, e.Y), QPoint(100, 120));
  EXPECT_EQ(ui.PollEvent().Kind, EventKind::None);
}

TEST_F(SurfaceTest, OnlyAFlipShowsTheBackBuffer) {
  ui.ClearScreen({230, 230, 230});
  ui.Flip();
  ui.ClearScreen({0, 0, 0});
  EXPECT_EQ(ui.ShownFrame().pixel(5, 5), QColor(230, 230, 230).rgb()) << "not flipped yet";
  std::uint64_t before = ui.FrameCount();

  // Events that arrive during the frame wait stay queued; Qt's own events run.
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  ui.PostEvent({EventKind::Menu, 0, -1, 17});
  for (int i = 0; i < 3; ++i) ui.Flip();
  EXPECT_EQ(ui.FrameCount(), before + 3);
  EXPECT_TRUE(timerRan);
  EXPECT_EQ(ui.ShownFrame().pixel(5, 5), QColor(0, 0, 0).rgb());
  Event e = ui.PollEvent();
  EXPECT_EQ(e.Kind, EventKind::Menu);
  EXPECT_EQ(e.MenuItem, 17);

  // A frame that comes late (slow drawing) is shown at once, and still lets Qt's events through.
  ui.Flip();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  bool lateTimerRan = false;
  QTimer::singleShot(0, [&] { lateTimerRan = true; });
  ui.Flip();
  EXPECT_TRUE(lateTimerRan);

  // The widget paints the flipped frame.
  QImage shot = ui.ClientArea(0)->grab(QRect(0, 0, 468, 489)).toImage();
  EXPECT_EQ(shot.pixelColor(100, 100), QColor(0, 0, 0));
}

TEST_F(SurfaceTest, TransparentGreyIsLeftOutOpaqueDrawKeepsIt) {
  ui.CreateSprite(1, Piece(QColor(255, 0, 0)));
  EXPECT_EQ(ui.SpriteSize(1), QSize(48, 45));
  ui.ClearScreen({0, 0, 255});
  ui.DrawTransparentSprite(1, 10, 10);
  ui.DrawSprite(1, 100, 10);
  const QImage& back = ui.BackBuffer();
  EXPECT_EQ(back.pixel(11, 11), QColor(0, 0, 255).rgb()) << "grey left out";
  EXPECT_EQ(back.pixel(10 + 20, 10 + 20), QColor(255, 0, 0).rgb());
  EXPECT_EQ(back.pixel(101, 11), kGrey) << "opaque draw shows the grey";
}

TEST_F(SurfaceTest, SmoothlyScaledSpritesDrawNoGreyFringe) {
  ui.CreateSprite(1, Piece(QColor(255, 0, 0)));
  for (QSize size : {QSize(46, 45), QSize(83, 77), QSize(20, 17)}) {
    ui.ZoomSprite(1, size.width(), size.height());
    ui.ClearScreen({0, 0, 255});
    ui.DrawScaledSprite(1, 50, 50);
    // Every pixel is a blend of red piece and blue ground: any green is grey bleeding in.
    int red = 0, green = 0;
    const QImage& back = ui.BackBuffer();
    for (int y = 40; y < 50 + size.height() + 10; ++y)
      for (int x = 40; x < 50 + size.width() + 10; ++x) {
        QColor c = back.pixelColor(x, y);
        green += c.green() > 0;
        red += c.red() == 255 && c.blue() == 0;
      }
    EXPECT_EQ(green, 0) << size.width() << "x" << size.height();
    EXPECT_GT(red, 0) << size.width() << "x" << size.height();
    EXPECT_EQ(back.pixelColor(50, 50), QColor(0, 0, 255)) << "the corner is transparent";
  }
}

TEST_F(SurfaceTest, SnapshotCopiesTheSurface) {
  ui.ClearScreen({0, 0, 0});
  ui.CreateSprite(1, Piece(QColor(0, 200, 0)));
  ui.DrawTransparentSprite(1, 100, 100);
  ui.CaptureSprite(15, 0, 0, 468, 489);
  EXPECT_EQ(ui.SpriteSize(15), QSize(468, 489));
  QImage before = ui.BackBuffer().copy();

  ui.ClearScreen({255, 255, 255});
  ui.DrawSprite(15, 0, 0);
  EXPECT_EQ(ui.BackBuffer(), before);

  // A rectangle reaching past the surface is clipped.
  ui.CaptureSprite(16, 400, 450, 200, 200);
  EXPECT_EQ(ui.SpriteSize(16), QSize(68, 39));

  // The snapshot drawn leaving out grey keeps what is beneath grey parts only.
  ui.ClearScreen({128, 128, 128});
  ui.CaptureSprite(17, 0, 0, 10, 10);
  ui.ClearScreen({9, 9, 9});
  ui.DrawTransparentSprite(17, 0, 0);
  EXPECT_EQ(ui.BackBuffer().pixelColor(5, 5), QColor(9, 9, 9));
}

TEST_F(SurfaceTest, ScreenReopensAtANewSize) {
  ui.ClearScreen({1, 2, 3});
  ASSERT_TRUE(ui.OpenScreen(0, 0, 0, 644, 621));
  EXPECT_EQ(ui.ScreenSize(), QSize(644, 621));
  ui.CloseScreen();
  EXPECT_FALSE(ui.ScreenOpen());
  ui.ClearScreen({1, 2, 3});  // nothing to draw on: no effect
  ui.Flip();
  EXPECT_FALSE(ui.OpenScreen(3, 0, 0, 10, 10)) << "no window 3";
}

}  // namespace
}  // namespace zf::ui
