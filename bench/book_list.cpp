// "l-" in the desktop program on Qt's offscreen platform: the listing of a large book. Prints the
// time until the window is up and first drawn, a page after a jump through the list, the peak
// resident memory, and the memory still held after the window has closed.
//
//   zf_book_list_bench BOOK
#include "desktop_bench.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"
#include "ui/windows/book_windows.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>


int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zf_book_list_bench BOOK\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  zf::ui::Desktop d;
  zf::bench::StartQuietly(d, folder);
  d.Engine->BookPath = argv[1];
  const long startKb = zf::bench::ResidentKb(), startPeakKb = zf::bench::PeakKb();

  zf::bench::Clock::time_point start, shown, drawn;
  zf::bench::PageTimes pages;
  int rows = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* view = qobject_cast<QTableView*>(d.Ui.GadgetWidget(zf::ui::BookListView));
    if (!view || !d.Ui.WindowExists(zf::ui::SecondWindow)) return;
    poll.stop();
    shown = zf::bench::Clock::now();
    view->viewport()->repaint();
    drawn = zf::bench::Clock::now();
    rows = view->model()->rowCount();
    pages = zf::bench::JumpThroughList(view);
    d.Ui.PostEvent({zf::ui::EventKind::Close, zf::ui::SecondWindow});
  });
  poll.start(1);
  start = zf::bench::Clock::now();
  zf::ui::BookListerCommand(d);
  QCoreApplication::processEvents();

  std::printf("lines listed:                   %d\n", rows);
  std::printf("until the window is up:         %.0f ms\n", zf::bench::Ms(start, shown));
  std::printf("its first drawing:              %.1f ms\n", zf::bench::Ms(shown, drawn));
  std::printf("a page after a jump:            %.2f ms on average, %.2f ms at most (%d jumps)\n",
              pages.Pages ? pages.Total / pages.Pages : 0.0, pages.Worst, pages.Pages);
  std::printf("peak memory:                    %.0f MB (%.0f MB held before the listing, %.0f MB peak at start-up)\n",
              zf::bench::PeakKb() / 1024.0, startKb / 1024.0, startPeakKb / 1024.0);
  std::printf("held after closing:             %.0f MB\n", zf::bench::ResidentKb() / 1024.0);
  zf::ui::ShutDown(d);
  return 0;
}
