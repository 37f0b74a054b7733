// divuvu-3d-i: the 3D board beside the desktop program, which talks to it over standard input
// and output. "--screenshot FILE" saves the view each time a board has settled; the environment
// variable ZF_VIEWER_REPORT names a file that tells scripts what is shown and where.
#include "viewer/viewer_window.h"

#include <QApplication>
#include <QSocketNotifier>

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
  QApplication app(argc, argv);
  QString screenshot;
  const QStringList args = app.arguments();
  if (int i = args.indexOf("--screenshot"); i >= 0 && i + 1 < args.size()) screenshot = args[i + 1];

  zf::viewer::ViewerWindow window(screenshot);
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
