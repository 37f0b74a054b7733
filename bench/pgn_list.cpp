// The PGN list in the desktop program on Qt's offscreen platform: a PGN file indexed and listed
// as "Laden" does it. Prints the time until the list window is up and first drawn, the cost of
// drawing a page after a jump through the list, and the peak resident memory.
//
//   zf_pgn_list_bench FILE.pgn
#include "desktop_bench.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"
#include "ui/windows/pgn_list.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>


int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zf_pgn_list_bench FILE.pgn\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  zf::ui::Desktop d;
  zf::bench::StartQuietly(d, folder);
  const long startKb = zf::bench::PeakKb();

  zf::bench::Clock::time_point start, shown, drawn;
  zf::bench::PageTimes pages;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* view = qobject_cast<QTableView*>(d.Ui.GadgetWidget(zf::ui::PgnListView));
    if (!view || !d.Ui.WindowExists(zf::ui::SecondWindow)) return;
    poll.stop();
    shown = zf::bench::Clock::now();
    view->viewport()->repaint();
    drawn = zf::bench::Clock::now();
    pages = zf::bench::JumpThroughList(view);
    d.Ui.PostEvent({zf::ui::EventKind::Close, zf::ui::SecondWindow});
  });
  poll.start(1);
  start = zf::bench::Clock::now();
  zf::ui::OpenPgnFile(d, argv[1]);

  std::printf("games listed:                   %d\n", d.Pgn.PgnGameCount);
  std::printf("until the list window is up:    %.0f ms\n", zf::bench::Ms(start, shown));
  std::printf("its first drawing:              %.1f ms\n", zf::bench::Ms(shown, drawn));
  std::printf("a page after a jump:            %.2f ms on average, %.2f ms at most (%d jumps)\n",
              pages.Pages ? pages.Total / pages.Pages : 0.0, pages.Worst, pages.Pages);
  std::printf("peak memory:                    %.0f MB (%.0f MB before the file)\n", zf::bench::PeakKb() / 1024.0,
              startKb / 1024.0);
  zf::ui::ShutDown(d);
  return 0;
}
