#pragma once
// Legality of a side's generated moves judged from the board as it stands, without making them:
// what perft's last level needs. Pins and checks are found once per position; what they do not
// settle (a king in check, castling, en passant) is left to the caller's make-and-test.

#include "board/legality.h"
#include "board/position.h"
#include "board/steps.h"

namespace zf {

template <int Side>
class LeafVerdict {
 public:
  enum Verdict { Illegal, Legal, Unsure };

  explicit LeafVerdict(Position& pos) : pos_(pos) {
    king_ = pos.PieceList[GroupBase(Own<Side>(WhiteKing))];
    settled_ = king_ > 0 && !SquareAttackedBy<1 - Side>(pos.Board, king_);
    if (settled_) FindPins();
  }

  Verdict Judge(int from, int to, int kind) const {
    if (!settled_ || kind == KindEnPassant || kind == KindCastleShort || kind == KindCastleLong) return Unsure;
    if (from == king_) return KingMayGo(to) ? Legal : Illegal;
    for (int k = 0; k < pinCount_; ++k)
      if (pinned_[k] == from) return QueenLineStep(to - king_) == pinStep_[k] ? Legal : Illegal;
    return Legal;
  }

 private:
  // An own piece alone between the king and an enemy slider on a line it moves along.
  void FindPins() {
    const int* board = pos_.Board;
    for (int step : QueenSteps) {
      int s = king_ + step;
      while (board[s] == Empty) s += step;
      if (Own<Side>(board[s]) < WhitePawn) continue;  // an enemy piece or the border
      int t = s + step;
      while (board[t] == Empty) t += step;
      const int c = Own<1 - Side>(board[t]);
      if (c == WhiteQueen || c == (IsStraightStep(step) ? WhiteRook : WhiteBishop)) {
        pinned_[pinCount_] = s;
        pinStep_[pinCount_++] = step;
      }
    }
  }

  // The king's target attacked once the king has left its square (which may have shielded it).
  bool KingMayGo(int to) const {
    int* board = pos_.Board;
    const int king = board[king_];
    board[king_] = Empty;
    const bool attacked = SquareAttackedBy<1 - Side>(board, to);
    board[king_] = king;
    return !attacked;
  }

  Position& pos_;
  int king_ = 0;
  bool settled_ = false;
  int pinCount_ = 0;
  int pinned_[8];
  int pinStep_[8];
};

}  // namespace zf
