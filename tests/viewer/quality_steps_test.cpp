// The 3D board's quality steps, fed with frame times (no real clock, no real drawing).
#include "viewer/quality_steps.h"

#include <gtest/gtest.h>

namespace zf::viewer {
namespace {

// The second argument of Frame says whether the view has settled. The third is the clock in
// milliseconds, which these tests move forward by hand.
constexpr bool kSlide = false, kSettled = true;

// Steps past the first two frames, which only build the shaders.
QualitySteps Started(int top, int64_t& now) {
  QualitySteps steps(top);
  for (int i = 0; i < 2; ++i) steps.Frame(500, kSettled, now += 16);
  EXPECT_EQ(steps.Level(), top) << "the first frames must not count";
  return steps;
}

TEST(QualitySteps, SlowSlidesOrASlowSettledViewStepDownButOneSlowFrameDoesNot) {
  int64_t now = 0;
  QualitySteps steps = Started(3, now);
  for (double ms : {90.0, 10.0, 10.0, 10.0, 10.0, 10.0}) EXPECT_FALSE(steps.Frame(ms, kSlide, now += 16));
  EXPECT_EQ(steps.Level(), 3);
  EXPECT_FALSE(steps.Frame(390, kSettled, now += 400)) << "one settled view may take a while";

  for (int i = 0; i < 2; ++i) EXPECT_FALSE(steps.Frame(70, kSlide, now += 70));
  // The third 70 ms slide frame is the one that steps down, and Frame returns true because the
  // level changed.
  EXPECT_TRUE(steps.Frame(70, kSlide, now += 70)) << "half the last six frames of a slide slow";
  EXPECT_EQ(steps.Level(), 2);
  // A single settled frame of 450 ms is enough, where 390 ms above was not.
  EXPECT_TRUE(steps.Frame(450, kSettled, now += 450));
  EXPECT_EQ(steps.Level(), 1);
  // Thirty 200 ms slide frames could step down many times, but the level stops at 0.
  for (int i = 0; i < 30; ++i) steps.Frame(200, kSlide, now += 200);
  EXPECT_EQ(steps.Level(), 0) << "down to the lowest step and no further";
}

TEST(QualitySteps, BackUpOnlyAfterAQuietWhileWithRoomToSpare) {
  int64_t now = 0;
  QualitySteps steps = Started(3, now);
  for (int i = 0; i < 6; ++i) steps.Frame(80, kSlide, now += 80);
  ASSERT_EQ(steps.Level(), 2);
  steps.Frame(60, kSettled, now += 60);
  for (int i = 0; i < 60; ++i) steps.Frame(8, kSlide, now += 16);
  // Sixty fast frames span only about a second after the step down, which is short of the quiet
  // time.
  EXPECT_EQ(steps.Level(), 2) << "too soon after stepping down";

  now += QualitySteps::kQuietMs;
  // Even after the quiet time, a 200 ms settled frame keeps the level from rising; only the 60 ms
  // one below lets it rise.
  steps.Frame(200, kSettled, now += 200);
  for (int i = 0; i < 60; ++i) steps.Frame(8, kSlide, now += 16);
  EXPECT_EQ(steps.Level(), 2) << "the settled view is still slow";

  steps.Frame(60, kSettled, now += 60);
  bool up = false;
  for (int i = 0; i < 60 && !up; ++i) up = steps.Frame(8, kSlide, now += 16);
  EXPECT_TRUE(up);
  EXPECT_EQ(steps.Level(), 3);
  for (int i = 0; i < 60; ++i) steps.Frame(8, kSlide, now += 16);
  EXPECT_EQ(steps.Level(), 3) << "no higher than the top";
}

}  // namespace
}  // namespace zf::viewer
