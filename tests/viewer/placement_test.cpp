// Where the viewer opens beside the program's main window.
#include "viewer/placement.h"

#include <gtest/gtest.h>

namespace zf::viewer {
namespace {

// The windows keep an 8 pixel gap. In the first case the main window ends at x 1000, so the viewer
// starts at 1008 with the main window's top, and 1008 + 900 = 1908 fits in 1920.
TEST(Placement, BesideTheMainWindowWhereTheScreenAllowsElseWithTheLeastOverlap) {
  const QRect screen(0, 0, 1920, 1080);
  // In the centred case each side leaves 440 pixels (1920 − 1480 and 448 − 8), so neither fits
  // 900, and the viewer sits on the right at 1920 − 900 = 1020.
  const struct { const char* what; QRect main; QSize size; QRect expected; } cases[] = {
      {"right of it", QRect(0, 100, 1000, 800), QSize(900, 780), QRect(1008, 100, 900, 780)},
      {"left of it when the right is short", QRect(950, 50, 900, 800), QSize(900, 780), QRect(42, 50, 900, 780)},
      {"centred main window: the roomier side, inside the screen", QRect(448, 156, 1024, 768), QSize(900, 780),
       QRect(1020, 156, 900, 780)},
      {"kept inside the screen downwards", QRect(0, 900, 600, 150), QSize(900, 780), QRect(608, 300, 900, 780)},
      {"no larger than the screen", QRect(0, 0, 400, 300), QSize(3000, 2000), QRect(0, 0, 1920, 1080)},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceBeside(c.main, c.size, screen), c.expected) << c.what;
}

TEST(Placement, ReadsTheMainWindowsFrameAndRejectsAnythingElse) {
  EXPECT_EQ(ParseRect("448,156,1024,768"), QRect(448, 156, 1024, 768));
  EXPECT_EQ(ParseRect(" -10, 5, 800, 600"), QRect(-10, 5, 800, 600));
  // Wrong counts, non-numbers and a zero or negative size all give an empty rectangle.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "a,b,c,d", "0,0,0,600", "0,0,800,-1"})
    EXPECT_TRUE(ParseRect(bad).isEmpty()) << bad;
}

}  // namespace
}  // namespace zf::viewer
