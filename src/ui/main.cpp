// zanderfeld: the desktop program.
#include "board/types.h"
#include "ui/board/board_view.h"
#include "ui/board/message_window.h"
#include "ui/commands/event_loop.h"
#include "ui/commands/installed.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"
#include "ui/windows/engine_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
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


// Plays moves ("e2e4 g1f3") as a user does, by clicks on their squares, each followed by the
// rounds of the loop (and so the computer's answer): for pictures of a game under way.
bool PlayByClicks(zf::ui::Desktop& d, const std::string& moves) {
  std::istringstream in(moves);
  std::string move;
  while (in >> move) {
    if (move.size() < 4) return false;
    for (int k = 0; k < 4; k += 2) {
      const int square = zf::A1 + (move[k] - 'a') + 12 * (move[k + 1] - '1');
      if (move[k] < 'a' || move[k] > 'h' || move[k + 1] < '1' || move[k + 1] > '8') return false;
      const QPoint centre = zf::ui::SquareRect(d, square).center();
      d.Ui.PostEvent({zf::ui::EventKind::LeftButton, zf::ui::MainWindow, -1, -1, centre.x(), centre.y()});
      while (d.Ui.PendingEvents() > 0)
        if (!zf::ui::RunRound(d)) return false;
      if (!zf::ui::RunRound(d)) return false;
    }
  }
  return true;
}

// The message window over the main window, as one picture; OK is pressed once it is taken.
QPixmap MessagePicture(zf::ui::Desktop& d, const std::string& text) {
  QPixmap picture;
  QTimer::singleShot(300, [&] {
    QWidget* main = d.Ui.WindowWidget(zf::ui::MainWindow);
    QWidget* message = d.Ui.WindowWidget(zf::ui::SecondWindow);
    picture = ShownPicture(main);
    QPixmap over = ShownPicture(message);
    if (!picture.isNull() && !over.isNull()) {
      QPainter painter(&picture);
      painter.drawPixmap(message->frameGeometry().topLeft() - main->frameGeometry().topLeft(), over);
    }
    if (auto* ok = qobject_cast<QAbstractButton*>(d.Ui.GadgetWidget(zf::ui::MessageOkButton))) ok->click();
  });
  zf::ui::ShowMessage(d, text);
  return picture;
}

constexpr const char* Usage =
    "usage: zanderfeld [--screenshot FILE [--moves \"e2e4 g1f3\"] [--message TEXT]] [--bench-startup LAUNCH_NS]"
    " [--paths]\n";

// Installed, the user's own folder holds the book and "fertig"; from a build folder the start
// folder does. False when the user's folder cannot be made.
bool PlaceOfTheInstallation(zf::ui::StartOptions* options) {
  const zf::ui::InstalledPaths paths = zf::ui::FindInstalledPaths(
      QCoreApplication::applicationDirPath().toStdString(),
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString());
  if (!paths.Installed) return true;
  std::string error;
  if (!zf::ui::PrepareUserFolder(paths, &error)) {
    std::fprintf(stderr, "zanderfeld: cannot prepare %s: %s\n", paths.UserFolder.c_str(), error.c_str());
    return false;
  }
  options->Folder = paths.UserFolder;
  options->Viewer = paths.Viewer;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string screenshot, moves, message;
  long long launchNs = 0;
  bool showPaths = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--moves") == 0 && i + 1 < argc) {
      moves = argv[++i];
    } else if (std::strcmp(argv[i], "--message") == 0 && i + 1 < argc) {
      message = argv[++i];
    } else if (std::strcmp(argv[i], "--paths") == 0) {
      showPaths = true;
    } else if (std::strcmp(argv[i], "--bench-startup") == 0 && i + 1 < argc) {
      launchNs = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "%s", Usage);
      return 2;
    }
  }
  zf::ui::StartOptions options;
  if (!PlaceOfTheInstallation(&options)) return 1;
  options.EngineSettings = zf::ui::DefaultEngineSettingsFile();
  zf::ui::Desktop desktop;
  zf::ui::StartUp(desktop, options);
  if (showPaths) {
    // Where it keeps and finds its files, for the user and for the install test.
    std::printf("Ordner: %s\nBuch: %s\n3D-Brett: %s\nEngines: %s\n", desktop.State.StartFolder.c_str(),
                desktop.Engine->BookPath.c_str(), desktop.State.ViewerProgram.c_str(),
                desktop.Engines.SettingsFile.c_str());
    zf::ui::ShutDown(desktop);
    return 0;
  }
  if (launchNs > 0) {
    ReportStartUp(desktop, launchNs);
    zf::ui::ShutDown(desktop);
    return 0;
  }
  if (!screenshot.empty()) {
    // The main window as it stands after start-up (and the moves), then the ordinary way out.
    if (!moves.empty() && !PlayByClicks(desktop, moves)) {
      std::fprintf(stderr, "zanderfeld: cannot play %s\n", moves.c_str());
      zf::ui::ShutDown(desktop);
      return 1;
    }
    QPixmap picture = message.empty() ? ShownPicture(desktop.Ui.WindowWidget(zf::ui::MainWindow))
                                      : MessagePicture(desktop, message);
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
