// The real program on a real X server (Xvfb through xvfb-run, Qt's xcb platform): it starts in a
// folder with the default book, draws its board and quits. The picture is read back from the X
// server, so a window that never reached the screen fails.
#include "ui/board/assets.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Mean colour of the square of side 2 * radius + 1 around a point: wood grain averages out.
QColor Mean(const QImage& image, QPoint centre, int radius) {
  int r = 0, g = 0, b = 0, n = 0;
  for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
    for (int x = centre.x() - radius; x <= centre.x() + radius; ++x, ++n) {
      QRgb p = image.pixel(x, y);
      r += qRed(p), g += qGreen(p), b += qBlue(p);
    }
  return QColor(r / n, g / n, b / n);
}

int Distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(XServer, ProgramStartsDrawsItsBoardAndQuits) {
  const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
  if (xvfbRun.isEmpty()) GTEST_SKIP() << "xvfb-run is missing: apt-get install xvfb xauth";
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(ZF_DEFAULT_BOOK, dir.filePath("buch")));
  const QString shot = dir.filePath("x_server.png");

  QProcess program;
  program.setWorkingDirectory(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  // Under the leak checker: what the session bus library keeps to the end is not ours.
  QString leakOptions = env.value("LSAN_OPTIONS");
  env.insert("LSAN_OPTIONS", leakOptions + (leakOptions.isEmpty() ? "" : ":") +
                                 "suppressions=" ZF_X_SERVER_LEAKS);
  program.setProcessEnvironment(env);
  program.start(xvfbRun, {"-a", "-s", "-screen 0 1280x1024x24", ZF_PROGRAM, "--screenshot", shot});
  ASSERT_TRUE(program.waitForFinished(120000)) << "no exit within two minutes";
  const std::string errors = program.readAllStandardError().toStdString();
  ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << errors;
  ASSERT_EQ(program.exitCode(), 0) << errors;

  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << errors;
  ASSERT_EQ(image.width(), 1024);
  ASSERT_GT(image.height(), 768);
  QFile::remove(QStringLiteral(ZF_SCREENSHOT_DIR "/x_server.png"));
  image.save(QStringLiteral(ZF_SCREENSHOT_DIR "/x_server.png"));

  // The client area is the bottom 1024 x 768; the board screen fills its top left 468 x 489.
  const int top = image.height() - 768;
  const QImage board(zf::assets::BoardNormal);
  auto shown = [&](QPoint p) {
    QPoint scaled(static_cast<int>(p.x() * 468.0 / zf::assets::BoardSize),
                  top + static_cast<int>(p.y() * 489.0 / zf::assets::BoardSize));
    return Mean(image, scaled, 8);
  };
  // Square centres in the picture's pixels: a4 light and b4 dark (empty at the start), e1 the king.
  const QPoint a4(50, 290), b4(110, 290), e1(290, 470);
  for (QPoint square : {a4, b4}) {
    QColor expected = Mean(board, square, 9);
    EXPECT_LT(Distance(shown(square), expected), 40)
        << shown(square).name().toStdString() << " where the board has " << expected.name().toStdString();
  }
  EXPECT_GT(shown(a4).lightness(), shown(b4).lightness() + 40);
  EXPECT_GT(Distance(shown(e1), Mean(board, e1, 9)), 40);  // a piece stands there
}

}  // namespace
