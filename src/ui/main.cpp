// zanderfeld: the desktop program.
#include "ui/desktop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The window as the window system shows it: a window never shown on the screen gives no picture.
QPixmap ShownPicture(QWidget* window) {
  QWindow* handle = window ? window->windowHandle() : nullptr;
  if (!handle) return {};
  QDeadlineTimer deadline(10000);
  while (!handle->isExposed() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (!handle->isExposed()) return {};
  window->repaint();
  QCoreApplication::processEvents();
  return handle->screen()->grabWindow(window->winId());
}

// Start-up timing: the launch moment (nanoseconds of the system clock, as `date +%s%N` gives it)
// to the board's first frame and to the end of the start-up.
void ReportStartUp(const zf::ui::Desktop& desktop, long long launchNs) {
  using namespace std::chrono;
  const auto steadyNow = steady_clock::now();
  const double now = duration<double, std::milli>(system_clock::now().time_since_epoch()).count() - launchNs / 1e6;
  const double sinceFrame = duration<double, std::milli>(steadyNow - desktop.Ui.FirstFrameTime()).count();
  std::printf("first frame of the board: %.1f ms after launch\n", desktop.Ui.FrameCount() ? now - sinceFrame : -1.0);
  std::printf("start-up done (book scan included): %.1f ms after launch\n", now);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string screenshot;
  long long launchNs = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bench-startup") == 0 && i + 1 < argc) {
      launchNs = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: zanderfeld [--screenshot FILE | --bench-startup LAUNCH_NS]\n");
      return 2;
    }
  }
  zf::ui::Desktop desktop;
  zf::ui::StartUp(desktop);
  if (launchNs > 0) {
    ReportStartUp(desktop, launchNs);
    zf::ui::ShutDown(desktop);
    return 0;
  }
  if (!screenshot.empty()) {
    // The main window as it stands after start-up, then the ordinary way out.
    QPixmap picture = ShownPicture(desktop.Ui.WindowWidget(zf::ui::MainWindow));
    bool saved = !picture.isNull() && picture.save(QString::fromStdString(screenshot), "PNG");
    zf::ui::ShutDown(desktop);
    if (!saved) {
      std::fprintf(stderr, "zanderfeld: cannot write %s\n", screenshot.c_str());
      return 1;
    }
    return 0;
  }
  return zf::ui::Run(desktop);
}
