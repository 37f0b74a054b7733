#pragma once
// Whether a picture shows something: distinct colours in a coarse grid of a part of it. A blank or
// failed frame has one or two, a drawn board dozens.

#include <QImage>
#include <QRect>

#include <set>

namespace zf::testing {

inline size_t DistinctColours(const QImage& image, QRect part) {
  std::set<QRgb> seen;
  for (int y = part.top(); y < part.bottom(); y += 7)
    for (int x = part.left(); x < part.right(); x += 7) seen.insert(image.pixel(x, y) & 0xf0f0f0);
  return seen.size();
}

}  // namespace zf::testing
