#pragma once
// Lines of the board as 64-bit sets, so that a slider finds the first piece in a direction with one
// bit scan instead of a walk over the empty squares (whose varying length the branch predictor
// mostly guesses wrong).
#include <bit>
#include <cstdint>

#include "board/steps.h"
#include "board/types.h"

namespace zf {

struct RayTables {
  // Bit of a board square (a1 = 0, h8 = 63), -1 off the board.
  int BitOf[BoardCells] = {};
  // Board square of bit b at [b + 1]; [0] and [65], for no piece found, an off-board cell.
  int CellOf[66] = {};
  // [direction][bit + 1]: the squares beyond the square in the direction of QueenSteps[direction];
  // empty for the two no-piece entries.
  uint64_t Ray[8][66] = {};
  // [direction][bit + 1]: how many squares Ray holds; -1 for the no-piece entries.
  int Length[8][66] = {};
  // [bit]: the squares a knight, or a king, on the square reaches.
  uint64_t KnightReach[64] = {};
  uint64_t KingReach[64] = {};
  // [side][bit]: the two squares a pawn of the side on the square captures on.
  uint64_t PawnReach[2][64] = {};
};

constexpr RayTables MakeRayTables() {
  RayTables t;
  for (int s = 0; s < BoardCells; ++s) t.BitOf[s] = IsPlayingSquare(s) ? RankOf(s) * 8 + FileOf(s) : -1;
  for (int d = 0; d < 8; ++d) t.Length[d][0] = t.Length[d][65] = -1;
  for (int s = 0; s < BoardCells; ++s) {
    if (!IsPlayingSquare(s)) continue;
    const int b = t.BitOf[s];
    t.CellOf[b + 1] = s;
    for (int d = 0; d < 8; ++d)
      for (int u = s + QueenSteps[d]; IsPlayingSquare(u); u += QueenSteps[d]) {
        t.Ray[d][b + 1] |= uint64_t{1} << t.BitOf[u];
        ++t.Length[d][b + 1];
      }
    for (int d = 0; d < 8; ++d) {
      if (IsPlayingSquare(s + KnightSteps[d])) t.KnightReach[b] |= uint64_t{1} << t.BitOf[s + KnightSteps[d]];
      if (IsPlayingSquare(s + QueenSteps[d])) t.KingReach[b] |= uint64_t{1} << t.BitOf[s + QueenSteps[d]];
    }
    for (int u : {s + 11, s + 13})
      if (IsPlayingSquare(u)) t.PawnReach[White][b] |= uint64_t{1} << t.BitOf[u];
    for (int u : {s - 11, s - 13})
      if (IsPlayingSquare(u)) t.PawnReach[Black][b] |= uint64_t{1} << t.BitOf[u];
  }
  return t;
}
inline constexpr RayTables Rays = MakeRayTables();

// Index into QueenSteps of a queen step, at [step + 13].
inline constexpr int8_t DirectionIndex[27] = {5, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 2, 4};
constexpr int DirectionOf(int step) { return DirectionIndex[step + 13]; }
static_assert(DirectionOf(1) == 0 && DirectionOf(-1) == 1 && DirectionOf(12) == 2 && DirectionOf(-12) == 3 &&
              DirectionOf(13) == 4 && DirectionOf(-13) == 5 && DirectionOf(11) == 6 && DirectionOf(-11) == 7);

// The bit (+ 1) of the first occupied square from bit `from` in the direction; 0 or 65 when none.
// The even directions (positive steps) raise the bit number, the odd ones lower it.
inline int FirstOccupied(uint64_t occupied, int direction, int from) {
  const uint64_t hits = occupied & Rays.Ray[direction][from + 1];
  return direction % 2 == 0 ? std::countr_zero(hits) + 1 : 64 - std::countl_zero(hits);
}

}  // namespace zf
