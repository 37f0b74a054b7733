// Position keys from two fixed random tables. The tables must come out the same in every run:
// the book file stores keys.
#include "board/lagged_random.h"
#include "board/position.h"

namespace zf {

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
  for (int s = A1; s <= H8; ++s) {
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
