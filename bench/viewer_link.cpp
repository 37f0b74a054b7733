// The desktop program and its 3D viewer on one X server (run under xvfb-run, QT_QPA_PLATFORM=xcb):
// moves are clicked on the main board of a two-player game, and each is timed from the click that
// makes it to the viewer's first frame showing it on the screen (the viewer's report gives that
// moment on the same steady clock), and split where the main board has drawn the move, which hands
// the board to the viewer. Also the viewer's frames per second while each move slides.
//   zf_viewer_link_bench VIEWER [ROUNDS]   ROUNDS times the same 24 plies, a new game before each
#include "ui/board/board_view.h"
#include "ui/commands/startup.h"
#include "ui/commands/viewer_commands.h"
#include "ui/state/desktop.h"
#include "ui/commands/event_loop.h"
#include "ui/game/game.h"
#include "ui/link/viewer_link.h"
#include "viewer_driver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zf::testing::ViewerShows;

// A main line with castling, captures and pieces of every kind on the move.
const char* const kPlies[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6",
                              "e1g1", "f8e7", "f1e1", "b7b5", "a4b3", "d7d6", "c2c3", "e8g8",
                              "h2h3", "c6a5", "b3c2", "c7c5", "d2d4", "d8c7", "b1d2", "c5d4"};

struct Bench {
  QTemporaryDir Dir;
  zf::ui::Desktop D;
  std::string Report;

  explicit Bench(const char* viewer) {
    D.Ui.SetMessageAnswerer([](zf::ui::MessageKind, const std::string&, const std::string&) { return true; });
    if (!QDir(Dir.path()).mkpath("3d-gfx") || !QFile::copy(viewer, Dir.filePath(zf::ui::ViewerProgramPath))) {
      std::fprintf(stderr, "cannot copy the viewer %s\n", viewer);
      std::exit(1);
    }
    Report = Dir.filePath("report.txt").toStdString();
    setenv("ZF_VIEWER_REPORT", Report.c_str(), 1);
    zf::ui::StartOptions options;
    options.Folder = Dir.path().toStdString();
    options.RaisePriority = false;
    zf::ui::StartUp(D, options);
    D.Ui.WindowWidget(zf::ui::MainWindow)->move(0, 0);
  }
  ~Bench() { zf::ui::ShutDown(D); }

  bool Until(const std::function<bool()>& done, int ms = 30000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (Clock::now() > end || !zf::ui::RunRound(D)) return false;
    }
    return true;
  }
  std::array<int, 64> Board() const { return zf::testing::SquaresOfBoard(D.Pos->Board); }
  // The viewer shows the program's board, newer than the count given.
  std::optional<ViewerShows> Shown(int boardsBefore) const {
    auto shows = ViewerShows::Read(Report);
    if (shows && shows->boards > boardsBefore && shows->board == Board()) return shows;
    return std::nullopt;
  }
  void Click(const char* square) {
    const int file = square[0] - 'a', rank = square[1] - '1';
    const QPoint at(44 + 54 * file, 50 + 56 * (7 - rank));
    QWidget* client = D.Ui.ClientArea(zf::ui::MainWindow);
    QWidget* target = client->childAt(at);
    if (!target) target = client;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(client, at));
  }
};

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

void Summary(const char* what, std::vector<double> values, const char* unit) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
  std::printf("%s: median %.1f %s, 90th percentile %.1f, min %.1f, max %.1f (%zu)\n", what, at(0.5), unit, at(0.9),
              values.front(), values.back(), values.size());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2 || QGuiApplication::platformName() != "xcb") {
    std::fprintf(stderr, "usage: xvfb-run QT_QPA_PLATFORM=xcb zf_viewer_link_bench VIEWER [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  Bench bench(argv[1]);
  zf::ui::DispatchMenu(bench.D, zf::ui::MenuHumanVsHuman);
  zf::ui::DispatchMenu(bench.D, zf::ui::Menu3dBoard);
  if (!bench.Until([&] { return bench.Shown(0).has_value(); })) {
    std::fprintf(stderr, "the viewer did not show the start position\n");
    return 1;
  }
  zf::testing::XMoveWindow("Zanderfeld 3D", 1040, 0);

  std::vector<double> latency, settle, mainBoard, handOver, fps, frames;
  for (int round = 0; round < rounds; ++round) {
    if (round > 0) {
      const int before = ViewerShows::Read(bench.Report)->boards;
      zf::ui::DispatchMenu(bench.D, zf::ui::MenuNewGame);
      bench.Until([&] { auto s = bench.Shown(before); return s && !s->animating; });
    }
    for (const char* ply : kPlies) {
      const int before = ViewerShows::Read(bench.Report)->boards;
      const std::string from(ply, 2), to(ply + 2, 2);
      bench.Click(from.c_str());
      zf::ui::RunRound(bench.D);
      const int64_t clicked = NowNs();
      const int entries = bench.D.Pos->Game.GameIndex;
      bench.Click(to.c_str());
      // The main board has drawn the move, its slide included, when the round that made it returns.
      bench.Until([&] { return bench.D.Pos->Game.GameIndex != entries; });
      const int64_t drawn = NowNs();
      std::optional<ViewerShows> shown;
      if (!bench.Until([&] { return (shown = bench.Shown(before)).has_value(); })) {
        std::fprintf(stderr, "the viewer did not show %s\n", ply);
        return 1;
      }
      latency.push_back((shown->shownNs - clicked) / 1e6);
      mainBoard.push_back((drawn - clicked) / 1e6);
      handOver.push_back((shown->shownNs - drawn) / 1e6);
      bench.Until([&] { auto s = bench.Shown(before); return s && !s->animating; });
      settle.push_back((NowNs() - clicked) / 1e6);
      const auto settled = ViewerShows::Read(bench.Report);
      if (settled->animationMs > 0) {
        fps.push_back(settled->animationFrames * 1000.0 / settled->animationMs);
        frames.push_back(settled->animationFrames);
      }
    }
  }
  // Every figure depends on the viewer's size: a software renderer's time grows with its pixels.
  std::printf("viewer window %s\n", zf::testing::XWindowSize("Zanderfeld 3D").c_str());
  Summary("move on the main board to the viewer's first frame of it", latency, "ms");
  Summary("move on the main board until the viewer has settled on it", settle, "ms");
  Summary("  of that: the main board's own drawing, its slide included", mainBoard, "ms");
  Summary("  of that: from there over the pipes to the viewer's frame", handOver, "ms");
  Summary("viewer frames per second while the move slides", fps, "fps");
  Summary("viewer frames per slide", frames, "");
  zf::ui::StopViewerLink(bench.D);
  return 0;
}
