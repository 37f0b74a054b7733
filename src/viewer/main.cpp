// divuvu-3d-i: the 3D board beside the desktop program, which talks to it over standard input
// and output. "--screenshot FILE" saves the view each time a board has settled; "--size WxH" opens
// it at that size instead of the last one; "--beside X,Y,W,H" places it beside the program's main
// window of that frame; the environment variable ZF_VIEWER_REPORT names a file that tells scripts
// what is shown and where.
#include "viewer/placement.h"
#include "viewer/viewer_window.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

int signalPipe[2] = {-1, -1};

void OnTerminate(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  // The program may run raised; a board on the screen needs no more than normal priority. Going
  // back to it needs no privilege, and a failure costs nothing.
  setpriority(PRIO_PROCESS, 0, 0);
  QApplication app(argc, argv);
  QString screenshot;
  const QStringList args = app.arguments();
  if (int i = args.indexOf("--screenshot"); i >= 0 && i + 1 < args.size()) screenshot = args[i + 1];

  zf::viewer::ViewerWindow window(screenshot);
  // Where the user left it last time, so that it need not be moved off the main board again; the
  // first time beside where the program's main window stands, centred on the screen at its size.
  QSettings settings("Zanderfeld", "divuvu-3d-i");
  const bool remembered = window.restoreGeometry(settings.value("geometry").toByteArray());
  if (int i = args.indexOf("--size"); i >= 0 && i + 1 < args.size()) {
    const QStringList size = args[i + 1].split('x');
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0) window.resize(size[0].toInt(), size[1].toInt());
  }
  QRect main;
  if (int i = args.indexOf("--beside"); i >= 0 && i + 1 < args.size()) main = zf::viewer::ParseRect(args[i + 1]);
  if (QScreen* screen = QGuiApplication::primaryScreen(); screen && (!main.isEmpty() || !remembered)) {
    const QRect free = screen->availableGeometry();
    if (main.isEmpty()) main = QRect(QPoint(), QSize(1024, 768)).translated(free.center() - QPoint(512, 384));
    const QRect placed = zf::viewer::PlaceBeside(main, window.size(), free);
    window.resize(placed.size());
    window.move(placed.topLeft());
  }
  QObject::connect(&app, &QApplication::aboutToQuit, [&] { settings.setValue("geometry", window.saveGeometry()); });
  if (const QString report = qEnvironmentVariable("ZF_VIEWER_REPORT"); !report.isEmpty()) window.SetReportFile(report);
  // Asked to end (SIGTERM, SIGINT): close the window as the user would, so the program hears of it.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    std::signal(SIGTERM, OnTerminate);
    std::signal(SIGINT, OnTerminate);
  }
  QSocketNotifier terminate(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&terminate, &QSocketNotifier::activated, &window, [&] { window.close(); });
  window.show();
  return app.exec();
}
