#pragma once
#include "board/position.h"
#include "board/rays.h"
#include "board/steps.h"

namespace zf {

// Is square attacked by the side whose codes carry the sign `sign` (+1 white, -1 black)?
// The castling-path tests leave the enemy king out; set-up checks include it.
bool SquareAttacked(const int* board, int square, int sign, bool withKing);

// Whether a pawn, knight or king of Side attacks the square: the steps both line tests share.
template <int Side>
inline bool StepAttackedBy(const int* board, int square) {
  constexpr int pawnRow = Side == White ? -RankStep : RankStep;  // where the side's pawns stand
  constexpr int pawn = Own<Side>(WhitePawn), knight = Own<Side>(WhiteKnight), king = Own<Side>(WhiteKing);
  if (board[square + pawnRow - 1] == pawn || board[square + pawnRow + 1] == pawn) return true;
  for (int step : KnightSteps)
    if (board[square + step] == knight) return true;
  for (int step : QueenSteps)
    if (board[square + step] == king) return true;
  return false;
}

// SquareAttacked for a side known when compiling, with the king's steps included: the search's
// king-capture step asks it once per move tried.
template <int Side>
inline bool SquareAttackedBy(const int* board, int square) {
  constexpr int bishop = Own<Side>(WhiteBishop), rook = Own<Side>(WhiteRook), queen = Own<Side>(WhiteQueen);
  if (StepAttackedBy<Side>(board, square)) return true;
  for (int step : RookSteps) {
    int t = square + step;
    while (board[t] == Empty) t += step;
    if (board[t] == rook || board[t] == queen) return true;
  }
  for (int step : BishopSteps) {
    int t = square + step;
    while (board[t] == Empty) t += step;
    if (board[t] == bishop || board[t] == queen) return true;
  }
  return false;
}

// The same with the lines read from the occupancy bits, for the generation's king-capture flag.
template <int Side>
inline bool SquareAttackedBy(const int* board, uint64_t occupied, int square) {
  constexpr int bishop = Own<Side>(WhiteBishop), rook = Own<Side>(WhiteRook), queen = Own<Side>(WhiteQueen);
  if (StepAttackedBy<Side>(board, square)) return true;
  const int bit = Rays.BitOf[square];
  for (int d = 0; d < 8; ++d) {
    const int t = board[Rays.CellOf[FirstOccupied(occupied, d, bit)]];
    if (t == queen || t == (d < 4 ? rook : bishop)) return true;
  }
  return false;
}

}  // namespace zf
