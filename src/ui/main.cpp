// zanderfeld: the desktop program.
#include "ui/desktop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: zanderfeld [--screenshot FILE]\n");
      return 2;
    }
  }
  zf::ui::Desktop desktop;
  zf::ui::StartUp(desktop);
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
