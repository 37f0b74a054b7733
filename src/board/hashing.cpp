// Position keys from two fixed random tables. The tables must come out the same in every run:
// the book file stores keys.
#include "board/position.h"

namespace zf {

namespace {

// Lagged generator with two rings of seventeen words.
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

}  // namespace

void Position::InitHashTables() {
  HashRandom1[0] = HashRandom2[0] = 0;
  LaggedRandom first(0);
  for (int k = 1; k <= 768; ++k) HashRandom1[k] = first.Below(4000000000u) - 2000000000u;
  LaggedRandom second(1);
  for (int k = 1; k <= 768; ++k) HashRandom2[k] = second.Below(2147483646u) + 1u;
  ComputeHashKey();
}

void Position::ComputeHashKey() {
  uint32_t w1 = 0, w2 = 0;
  for (int s = 26; s <= 117; ++s) {
    const int code = Board[s];
    if (code == Empty || code == Offboard) continue;
    const int index = HashBase[code] + SquareIndex64[s];
    w1 ^= HashRandom1[index];
    w2 ^= HashRandom2[index];
  }
  HashWord1[Ply] = w1;
  HashWord2[Ply] = w2;
  PlyHashIndex[Ply] = static_cast<int>(w2 & HashMask);
}

void Position::XorPiece(int code, int square) {
  const int index = HashBase[code] + SquareIndex64[square];
  HashWord1[Ply] ^= HashRandom1[index];
  HashWord2[Ply] ^= HashRandom2[index];
}

template <int Side>
void Position::UpdateHash() {
  const int from = PlyFrom[Ply], to = PlyTo[Ply];
  const int moved = Board[from], captured = Board[to];
  XorPiece(moved, from);
  if (captured != Empty) XorPiece(captured, to);
  XorPiece(moved, to);
  PlyHashIndex[Ply] = static_cast<int>(HashWord2[Ply] & HashMask);
}

void Position::UpdateHashWhite() { UpdateHash<White>(); }
void Position::UpdateHashBlack() { UpdateHash<Black>(); }

template void Position::UpdateHash<White>();
template void Position::UpdateHash<Black>();

}  // namespace zf
