#pragma once
// The lagged generator behind the position keys and the book's random choice. Its output must not
// change: the book file stores keys made from it.

#include <cstdint>

namespace zf {

// Two rings of seventeen words, arithmetic modulo 2^32.
class LaggedRandom {
 public:
  explicit LaggedRandom(uint32_t x) {
    for (int k = 0; k <= 16; ++k) {
      b_[k] = 1u - x * 1403630843u;
      x = 1u - b_[k] * 1403630843u;
      a_[k] = x;
    }
    i_ = 0;
    j_ = 10;
    for (int k = 0; k < 31; ++k) Next();
  }

  uint32_t Next() {
    const uint32_t a = a_[i_], b = b_[i_];
    const uint32_t newA = Rotr(b, 13) + b_[j_];
    const uint32_t newB = Rotr(a, 5) + a_[j_];
    a_[i_] = newA;
    b_[i_] = newB;
    i_ = i_ == 0 ? 16 : i_ - 1;
    j_ = j_ == 0 ? 16 : j_ - 1;
    return newA;
  }

  // 0 to m inclusive.
  uint32_t Below(uint32_t m) {
    const uint32_t range = m + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(Next()) * range) >> 32);
  }

 private:
  static uint32_t Rotr(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }
  uint32_t a_[17];
  uint32_t b_[17];
  int i_;
  int j_;
};

}  // namespace zf
