#pragma once
// What the viewer shows and where, written to a file for scripts that drive it from outside (tests,
// benchmarks): the time the latest board first reached the screen, the board, the last slide's frame
// count, and the screen position of every square and button. Set ZF_VIEWER_REPORT to the file.

#include "viewer/viewer_protocol.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace zf::viewer {

struct ViewerReport {
  int64_t shownNs = 0;  // steady clock (CLOCK_MONOTONIC) of the latest board's first frame
  int boards = 0;       // boards shown since the start, the start position included
  BoardState board;
  bool animating = false;
  int animationFrames = 0, animationMs = 0;  // of the latest slide
  bool promotion = false;                    // the promotion choice is open
  std::vector<QPoint> squares;               // a1..h8, screen coordinates
  std::vector<std::pair<QString, QPoint>> buttons;
};

// Written aside and renamed, so that a reader never sees half a report; false when it failed.
bool WriteViewerReport(const QString& path, const ViewerReport& report);

}  // namespace zf::viewer
