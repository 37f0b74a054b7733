// Position keys from two fixed random tables. The tables must come out the same in every run:
// the book file stores keys.
#include <algorithm>
#include <iterator>

#include "board/lagged_random.h"
#include "board/key_update.h"
#include "board/position.h"

namespace zf {

void Position::InitHashTables() {
  // Index 0 of both tables is zero.
  HashRandom1[0] = HashRandom2[0] = 0;
  LaggedRandom first(0);
  // Each table holds 768 entries, twelve piece codes on 64 squares, from seeds 0 and 1; the second
  // table's values lie in 1 to 2147483647.
  for (int k = 1; k <= 768; ++k) HashRandom1[k] = first.Below(4000000000u) - 2000000000u;
  LaggedRandom second(1);
  for (int k = 1; k <= 768; ++k) HashRandom2[k] = second.Below(2147483646u) + 1u;
  std::fill(std::begin(PieceKeys), std::end(PieceKeys), 0);
  for (int code : {WhitePawn, WhiteRook, WhiteQueen, WhiteKing, WhiteKnight, WhiteBishop, BlackPawn, BlackRook,
                   BlackQueen, BlackKing, BlackKnight, BlackBishop})
    for (int s = A1; s <= H8; ++s) {
      // Cells with SquareIndex64 of zero get no key and keep the zero fill.
      if (SquareIndex64[s] == 0) continue;
      const int index = HashBase[code] + SquareIndex64[s];
      // The second table's word goes into the high half and the first's into the low half, the
      // split XorPiece and UpdateHash undo.
      PieceKeys[KeyRow[code] + s] = uint64_t{HashRandom2[index]} << 32 | HashRandom1[index];
    }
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
  // The low bits of the second word pick the hash table entry.
  PlyHashIndex[Ply] = static_cast<int>(w2 & HashMask);
}

void Position::UpdateHashWhite() { UpdateHash<White>(); }
void Position::UpdateHashBlack() { UpdateHash<Black>(); }

template void Position::UpdateHash<White>();
template void Position::UpdateHash<Black>();

}  // namespace zf
