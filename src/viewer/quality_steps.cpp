#include "viewer/quality_steps.h"

#include <algorithm>

namespace zf::viewer {

namespace {
constexpr std::size_t kDownWindow = 6, kUpWindow = 40;
}

double QualitySteps::Median(std::size_t last) const {
  std::vector<double> recent(frameMs_.end() - static_cast<std::ptrdiff_t>(last), frameMs_.end());
  std::nth_element(recent.begin(), recent.begin() + recent.size() / 2, recent.end());
  return recent[recent.size() / 2];
}

void QualitySteps::Set(int level) {
  level_ = std::clamp(level, 0, top_);
  frameMs_.clear();
}

bool QualitySteps::Frame(double ms, bool fine, int64_t nowMs) {
  if (++framesSeen_ <= 2) return false;  // the first frames build the shaders
  auto stepDown = [&] {
    steppedDownAt_ = nowMs;
    Set(level_ - 1);
    return true;
  };
  if (fine) {
    // A settled view is one frame, not a stream: only a long wait for it counts.
    lastFineMs_ = ms;
    return level_ > 0 && ms > 8 * kSlowFrameMs && stepDown();
  }
  frameMs_.push_back(ms);
  if (level_ > 0 && frameMs_.size() >= kDownWindow && Median(kDownWindow) > kSlowFrameMs) return stepDown();
  if (frameMs_.size() < kUpWindow) return false;
  // Up only with room to spare, or it would swing between two steps: the settled view that
  // follows a slide costs far more than the slide's frames.
  const bool quiet = steppedDownAt_ < 0 || nowMs - steppedDownAt_ > kQuietMs;
  if (level_ < top_ && quiet && Median(kUpWindow) < kSlowFrameMs * 0.4 && lastFineMs_ < 3 * kSlowFrameMs) {
    Set(level_ + 1);
    return true;
  }
  frameMs_.erase(frameMs_.begin());
  return false;
}

}  // namespace zf::viewer
