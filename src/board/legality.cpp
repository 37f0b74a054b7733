// Castling-path tests for castling moves entered at the game level.
#include "board/legality.h"

namespace zf {

namespace {

constexpr int RookSteps[4] = {1, -1, 12, -12};
constexpr int BishopSteps[4] = {13, -13, 11, -11};
constexpr int KnightSteps[8] = {23, 25, -23, -25, 10, -10, 14, -14};

}  // namespace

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
    for (int step : {1, -1, 12, -12, 11, -11, 13, -13})
      if (board[square + step] == sign * WhiteKing) return true;
  return false;
}

bool Position::CastlingSquareAttackedByBlack(int square) const { return SquareAttacked(Board, square, -1, false); }
bool Position::CastlingSquareAttackedByWhite(int square) const { return SquareAttacked(Board, square, 1, false); }

void Position::WhiteShortCastlingAttacked() {
  CastlingPathAttacked = 0;
  for (int s : {E1, F1, G1})
    if (CastlingSquareAttackedByBlack(s)) { CastlingPathAttacked = 1; return; }
}

void Position::WhiteLongCastlingAttacked() {
  CastlingPathAttacked = 0;
  for (int s : {C1, D1, E1})
    if (CastlingSquareAttackedByBlack(s)) { CastlingPathAttacked = 1; return; }
}

void Position::BlackShortCastlingAttacked() {
  CastlingPathAttacked = 0;
  for (int s : {E8, F8, G8})
    if (CastlingSquareAttackedByWhite(s)) { CastlingPathAttacked = 1; return; }
}

void Position::BlackLongCastlingAttacked() {
  CastlingPathAttacked = 0;
  for (int s : {C8, D8, E8})
    if (CastlingSquareAttackedByWhite(s)) { CastlingPathAttacked = 1; return; }
}

}  // namespace zf
