// What the desktop program's benchmarks share: the time and memory figures, and the program
// started quietly in a temporary folder on an empty book (messages go to standard error).
#pragma once

#include "ui/commands/startup.h"
#include "ui/state/desktop.h"

#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace zf::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The process's peak and present resident memory in kilobytes.
inline long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
inline long ResidentKb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Started on an empty book, so that no index of a large one is in the figures.
inline void StartQuietly(ui::Desktop& d, const QTemporaryDir& folder) {
  std::ofstream(folder.filePath("buch").toStdString(), std::ios::binary);
  d.Ui.SetMessageAnswerer([](ui::MessageKind, const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return true;
  });
  ui::StartOptions options;
  options.Folder = folder.path().toStdString();
  options.RaisePriority = false;
  ui::StartUp(d, options);
}

// Jumps through a whole list as a dragged scroll bar does, each page drawn at once: the worst and
// the summed milliseconds of a page, and how many were drawn.
struct PageTimes {
  double Worst = 0, Total = 0;
  int Pages = 0;
};
inline PageTimes JumpThroughList(QTableView* view) {
  PageTimes times;
  QScrollBar* bar = view->verticalScrollBar();
  for (int step = 0; step <= 200; ++step) {
    const auto t = Clock::now();
    bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * step / 200));
    view->viewport()->repaint();
    const double ms = Ms(t, Clock::now());
    times.Worst = std::max(times.Worst, ms);
    times.Total += ms;
    ++times.Pages;
  }
  return times;
}

}  // namespace zf::bench
