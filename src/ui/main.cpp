// zanderfeld: the desktop program.
#include "ui/desktop.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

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
    QWidget* window = desktop.Ui.WindowWidget(zf::ui::MainWindow);
    bool saved = window && window->grab().save(QString::fromStdString(screenshot), "PNG");
    zf::ui::ShutDown(desktop);
    if (!saved) {
      std::fprintf(stderr, "zanderfeld: cannot write %s\n", screenshot.c_str());
      return 1;
    }
    return 0;
  }
  return zf::ui::Run(desktop);
}
