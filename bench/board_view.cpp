// Costs of drawing the board in the desktop program on the offscreen platform. A drawing ends with
// a flip, which keeps the display's pace (about 16.7 ms a frame), so the time the drawing itself
// takes is measured with the flip's wait taken out: frames are drawn once a period has passed.
#include "ui/board/board_view.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <thread>

using Clock = std::chrono::steady_clock;
static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

namespace {

// Runs f n times, each after the display period has passed, and returns the mean time of f.
template <typename F>
double Mean(int n, F f) {
  Clock::duration total{};
  for (int i = 0; i < n; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(18));
    auto t = Clock::now();
    f();
    total += Clock::now() - t;
  }
  return Ms(total) / n;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  QFile(dir.filePath("buch")).open(QIODevice::WriteOnly);
  zf::ui::Desktop d;
  zf::ui::StartOptions options;
  options.Folder = dir.path().toStdString();
  options.TableEntries = 1 << 12;
  options.RaisePriority = false;
  zf::ui::StartUp(d, options);

  for (QSize size : {QSize(1024, 768), QSize(1600, 1200)}) {
    d.Ui.SetInnerSize(zf::ui::MainWindow, size.width(), size.height());
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(18));
    auto t = Clock::now();
    zf::ui::ResizeBoard(d);
    double resize = Ms(Clock::now() - t);
    d.State.RedrawMode = 1;
    double redraw = Mean(30, [&] { zf::ui::DrawBoard(d); });
    d.State.RedrawMode = 0;
    d.State.ClickInput = "g1";
    double marks = Mean(30, [&] { zf::ui::ShowInputMarks(d); });
    d.State.ClickInput.clear();
    d.State.DragFrom = zf::SquareOf(6, 0);
    d.State.Dragging = true;
    d.State.DragX = d.State.DragY = 200;
    double drag = Mean(30, [&] { zf::ui::ShowInputMarks(d); });
    d.State.Dragging = false;
    d.State.DragFrom = 0;
    std::printf("%dx%d: resize with first drawing %.2f ms, static redraw %.2f ms, input marks %.2f ms, drag frame %.2f ms\n",
                size.width(), size.height(), resize, redraw, marks, drag);
  }
  zf::ui::ShutDown(d);
  return 0;
}
