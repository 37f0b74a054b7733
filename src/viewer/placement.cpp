/*
 * Works out where the viewer's window opens beside the main window, and reads a main-window frame
 * given as text.
 */
#include "viewer/placement.h"

#include <QStringList>

#include <algorithm>

namespace zf::viewer {

namespace {
constexpr int kGap = 8;
}

QRect PlaceBeside(const QRect& main, QSize size, const QRect& screen) {
  size = size.boundedTo(screen.size());
  // QRect::right() is left() + width() - 1, so the + 1 gives the first column past the main
  // window. Example: a main window at x 0 with width 800 has right() 799, so the right-hand spot
  // starts at 808.
  const int right = main.right() + 1 + kGap, left = main.left() - kGap - size.width();
  int x;
  if (right + size.width() <= screen.right() + 1) x = right;
  else if (left >= screen.left()) x = left;
  else if (screen.right() - main.right() >= main.left() - screen.left()) x = screen.right() + 1 - size.width();
  else x = screen.left();
  // Bounding the size to the screen first keeps the upper limit of the clamp at or above the lower
  // one, which std::clamp requires.
  const int y = std::clamp(main.top(), screen.top(), screen.bottom() + 1 - size.height());
  return QRect(QPoint(x, y), size);
}

QRect ParseRect(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 4) return {};
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return {};
  }
  // Zero or negative sizes are refused, so an empty rectangle always means malformed text.
  if (values[2] <= 0 || values[3] <= 0) return {};
  return QRect(values[0], values[1], values[2], values[3]);
}

}  // namespace zf::viewer
