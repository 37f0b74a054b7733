// Quiescence search and the gives-check test.
#include "board/make_move.h"
#include "board/rays.h"
#include "board/steps.h"
#include "search/search.h"

namespace zf {

// Does an own slider stand behind the emptied square, on the line from the enemy king?
template <int Side>
bool Search::Uncovers(int king, int square) const {
  const int d = QueenLineStep(square - king);
  if (d == 0) return false;
  const Position& p = Pos;
  const int s = Rays.CellOf[FirstOccupied(p.Occupied, DirectionOf(d), Rays.BitOf[king])];
  const int c = Own<Side>(p.Board[s]);
  return c == WhiteQueen || c == (IsStraightStep(d) ? WhiteRook : WhiteBishop);
}

// Does the own piece on `from` attack the enemy king directly?
template <int Side>
bool Search::Attacks(int king, int from) const {
  const Position& p = Pos;
  const int own = Own<Side>(p.Board[from]);
  switch (own) {
    case WhitePawn:
      return Side == White ? (from == king - 13 || from == king - 11) : (from == king + 13 || from == king + 11);
    case WhiteKnight:
      return IsKnightJump(from - king);
    case WhiteQueen:
    case WhiteRook:
    case WhiteBishop: {
      const int d = QueenLineStep(from - king);
      if (d == 0 || (own == WhiteRook && !IsStraightStep(d)) || (own == WhiteBishop && !IsDiagonalStep(d))) return false;
      return Rays.CellOf[FirstOccupied(p.Occupied, DirectionOf(d), Rays.BitOf[king])] == from;
    }
    default:
      return false;
  }
}

// Every kind of check counts, for the search tells mate from stalemate by it: the moved piece, a
// line it uncovers, the castling rook, and the pawn taken en passant leaving a line.
template <int Side>
void Search::GivesCheck() {
  Position& p = Pos;
  const int ply = p.Ply;
  const int king = p.PieceList[GroupBase(Own<Side>(BlackKing))];
  const int to = p.PlyTo[ply];
  const int kind = p.PlyKind[ply];
  bool check = Attacks<Side>(king, to) || Uncovers<Side>(king, p.PlyFrom[ply]);
  if (!check && kind != KindNormal) {
    if (kind == KindCastleShort || kind == KindCastleLong)
      check = Attacks<Side>(king, kind == KindCastleShort ? to - 1 : to + 1);
    else if (kind == KindEnPassant)
      check = Uncovers<Side>(king, Side == White ? to - 12 : to + 12);
  }
  if (check) p.PlyGivesCheck[ply] = 1;
}

template <int Side>
void Search::Quiesce() {
  constexpr int Other = 1 - Side;
  Position& p = Pos;
  p.EnterPly();
  const int ply = p.Ply;
  auto leave = [&p] {
    p.LeavePly();
  };
  p.PlyMaterial[ply] = p.PlyMaterial[ply - 1];
  // The last ply of the per-ply arrays makes no move: its replies would have no room.
  if (ply >= MaxPly) {
    NodeScore = p.PlyMaterial[ply];
    return leave();
  }
  PlyIllegalCount[ply] = 0;
  PvTable[ply].From[ply] = 0;

  if (GenerateOrRefute<Side>(ply)) return leave();
  const int count = p.PlyMoveCount[ply];
  if (count == 0 || ply > p.SearchDepth + 10 || p.SearchDepth > 48 || Eval.MaterialDrawFlag == 1) {
    Eval.MaterialDrawFlag = 0;
    NodeScore = p.PlyMaterial[ply];
    return leave();
  }

  // Stand pat; a side in check may not.
  NodeScore = p.PlyMaterial[ply];
  if (p.PlyGivesCheck[ply - 1] == 1) NodeScore = Side == White ? ply - CheckedStandPat : CheckedStandPat - ply;
  if constexpr (Side == White) {
    if (NodeScore > Alpha) Alpha = NodeScore;
    if (Alpha >= Beta) return leave();
  } else {
    if (NodeScore < Beta) Beta = NodeScore;
    if (Beta <= Alpha) return leave();
  }
  if (ply > SelDepth) SelDepth = ply;

  const int checkHorizon = p.SearchDepth + 3;
  for (int i = 1; i <= count; ++i) {
    ++NodeCount;
    PlyMoveIndex[ply] = i;
    p.PlyGivesCheck[ply] = 0;
    PlyAlpha[ply] = Alpha;
    PlyBeta[ply] = Beta;
    p.PickNextMove();
    // Castling comes here only with the side in check, where it is never legal (and the castling
    // rights of this ply are not kept in quiescence).
    if (p.PlyKind[ply] == KindCastleShort || p.PlyKind[ply] == KindCastleLong) {
      ++PlyIllegalCount[ply];
      continue;
    }
    p.template MakeMoveCore<Side>();
    if (ply <= checkHorizon) GivesCheck<Side>();

    const bool followCheck = p.PlyGivesCheck[ply] == 1 && NullMoveReduction == 0 && ply <= checkHorizon &&
                             (Side == White ? Beta >= LastScore + AspirationWidth
                                            : Alpha <= LastScore - AspirationWidth);
    if (followCheck) {
      Quiesce<Other>();
    } else {
      const int material = p.PlyMaterial[ply];
      if (material >= Alpha - 100 && material <= Beta + 100) Eval.Evaluate(p);
      NodeScore = p.PlyMaterial[ply];
      if (Side == White ? NodeScore > Alpha : NodeScore < Beta) {
        if (ply > checkHorizon) GivesCheck<Side>();
        Quiesce<Other>();
      }
    }

    i = RestoreAfterReply(ply);
    p.template UnmakeMoveCore<Side>();
    if (StopSearch == 1) return leave();

    if constexpr (Side == White) {
      if (NodeScore > Alpha) {
        if (NodeScore >= Beta) return leave();
        Alpha = NodeScore;
      }
    } else {
      if (NodeScore < Beta) {
        if (NodeScore <= Alpha) return leave();
        Beta = NodeScore;
      }
    }
    EventPoll();
  }
  // Out of check only captures were tried: all of them illegal proves no stalemate, so the
  // node keeps its bound.
  NodeScore = Side == White ? Alpha : Beta;
  leave();
}

void Search::WhiteQuiesce() { Quiesce<White>(); }
void Search::BlackQuiesce() { Quiesce<Black>(); }
void Search::WhiteGivesCheck() { GivesCheck<White>(); }
void Search::BlackGivesCheck() { GivesCheck<Black>(); }

template void Search::Quiesce<White>();
template void Search::Quiesce<Black>();
template void Search::GivesCheck<White>();
template void Search::GivesCheck<Black>();

}  // namespace zf
