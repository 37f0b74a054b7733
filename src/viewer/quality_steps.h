#pragma once
// How well the 3D board draws, stepped by how long its frames take: down when a slide or a turn
// would come slower than 20 frames a second or a settled view takes too long, up again only after
// a quiet while when there is room to spare. Free of windows and clocks, so it can be tested alone.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zf::viewer {

class QualitySteps {
 public:
  static constexpr double kSlowFrameMs = 50;    // 20 frames a second
  static constexpr int64_t kQuietMs = 20000;    // no step up this soon after a step down

  explicit QualitySteps(int top) : top_(top), level_(top) {}

  // A frame took ms; fine: a settled view drawn in full, not a frame of a slide or a turn; nowMs
  // a steady clock. True when the level changed.
  bool Frame(double ms, bool fine, int64_t nowMs);
  int Level() const { return level_; }
  // Set from outside; the frames counted so far no longer apply.
  void Set(int level);

 private:
  double Median(std::size_t last) const;

  int top_, level_;
  int framesSeen_ = 0;
  double lastFineMs_ = 0;
  int64_t steppedDownAt_ = -1;
  std::vector<double> frameMs_;  // the latest frames of slides and turns
};

}  // namespace zf::viewer
