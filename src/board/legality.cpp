// Castling-path tests for castling moves entered at the game level.
#include "board/legality.h"
#include "board/steps.h"

namespace zf {

bool SquareAttacked(const int* board, int square, int sign, bool withKing) {
  const int pawnFrom = sign < 0 ? 1 : -1;  // black pawns attack downwards, so they stand above
  const int pawn = sign * WhitePawn;
  if (board[square + pawnFrom * 13] == pawn || board[square + pawnFrom * 11] == pawn) return true;
  for (int step : RookSteps) {
    int t = square + step;
    while (board[t] == Empty) t += step;
    if (board[t] == sign * WhiteRook || board[t] == sign * WhiteQueen) return true;
  }
  for (int step : BishopSteps) {
    int t = square + step;
    while (board[t] == Empty) t += step;
    if (board[t] == sign * WhiteBishop || board[t] == sign * WhiteQueen) return true;
  }
  for (int step : KnightSteps)
    if (board[square + step] == sign * WhiteKnight) return true;
  if (withKing)
    for (int step : QueenSteps)
      if (board[square + step] == sign * WhiteKing) return true;
  return false;
}


// The three squares are tested in order; the first attacked one decides.
void Position::TestCastlingPath(int first, int attackerSign) {
  CastlingPathAttacked = 0;
  for (int s = first; s < first + 3; ++s)
    if (SquareAttacked(Board, s, attackerSign, false)) {
      CastlingPathAttacked = 1;
      return;
    }
}

void Position::WhiteShortCastlingAttacked() { TestCastlingPath(E1, -1); }
void Position::WhiteLongCastlingAttacked() { TestCastlingPath(C1, -1); }
void Position::BlackShortCastlingAttacked() { TestCastlingPath(E8, 1); }
void Position::BlackLongCastlingAttacked() { TestCastlingPath(C8, 1); }

}  // namespace zf
