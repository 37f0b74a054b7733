// Making and unmaking the move picked at Ply, inside the search.
#include "board/position.h"
#include "board/steps.h"

namespace zf {

namespace {

// What a promotion adds to the material: the new piece less the pawn.
constexpr int PromotionGain(int kind) {
  switch (kind) {
    case KindPromoteQueen: return PieceValueOf(BlackQueen) - PieceValueOf(BlackPawn);
    case KindPromoteRook: return PieceValueOf(BlackRook) - PieceValueOf(BlackPawn);
    default: return PieceValueOf(BlackKnight) - PieceValueOf(BlackPawn);
  }
}
static_assert(PromotionGain(KindPromoteQueen) == 800 && PromotionGain(KindPromoteBishop) == 225);

// The material a castling earns its side.
constexpr int CastlingBonus = 15;

}  // namespace

template <int Side>
void Position::MakeMoveCore() {
  const int from = PlyFrom[Ply], to = PlyTo[Ply], kind = PlyKind[Ply];
  const int captured = Board[to];
  PlyMaterial[Ply] = PlyMaterial[Ply - 1] + PieceValue[captured];

  int k = GroupBase(Board[from]);
  while (PieceList[k] != from) ++k;
  PieceList[k] = to;
  PlyMovedSlot[Ply] = k;

  if (captured != Empty) {
    k = GroupBase(captured);
    while (PieceList[k] != to) ++k;
    PieceList[k] = 0;
    PlyCapturedSlot[Ply] = k;
  }
  Board[to] = Board[from];
  Board[from] = Empty;

  if (kind == KindEnPassant) {
    const int victim = Side == White ? to - RankStep : to + RankStep;
    k = GroupBase(Own<Side>(BlackPawn));
    while (PieceList[k] != victim) ++k;
    PieceList[k] = 0;
    PlyExtraSlot[Ply] = k;
    Board[victim] = Empty;
    PlyMaterial[Ply] += PieceValue[Own<Side>(BlackPawn)];
  } else if (kind >= KindPromoteQueen) {
    PieceList[PlyMovedSlot[Ply]] = 0;
    PlyExtraSlot[Ply] = PlyMovedSlot[Ply];
    const int code = Own<Side>(PromotedCode(kind));
    Board[to] = code;
    k = GroupBase(code);
    while (PieceList[k] >= 0) ++k;
    PieceList[k] = to;
    PlyPromotedSlot[Ply] = k;
    PlyMaterial[Ply] += Side == White ? PromotionGain(kind) : -PromotionGain(kind);
  }
}

template <int Side>
void Position::UnmakeMoveCore() {
  const int from = PlyFrom[Ply], to = PlyTo[Ply], kind = PlyKind[Ply];
  PieceList[PlyMovedSlot[Ply]] = from;
  Board[from] = Board[to];
  Board[to] = PlyCaptured[Ply];
  if (kind == KindEnPassant) {
    const int victim = Side == White ? to - RankStep : to + RankStep;
    PieceList[PlyExtraSlot[Ply]] = victim;
    Board[to] = Empty;
    Board[victim] = Own<Side>(BlackPawn);
  } else if (kind >= KindPromoteQueen) {
    PieceList[PlyPromotedSlot[Ply]] = -1;
    Board[from] = Own<Side>(WhitePawn);
    PieceList[PlyExtraSlot[Ply]] = from;
  }
  if (PlyCaptured[Ply] != Empty) PieceList[PlyCapturedSlot[Ply]] = to;
}

template <int Side>
void Position::MakeMoveFull() {
  HashWord1[Ply] = HashWord1[Ply - 1];
  HashWord2[Ply] = HashWord2[Ply - 1];
  UpdateHash<Side>();
  MakeMoveCore<Side>();
  const int from = PlyFrom[Ply], to = PlyTo[Ply], kind = PlyKind[Ply];
  const int shortFlag = Side == White ? WhiteShort : BlackShort;
  const int longFlag = Side == White ? WhiteLong : BlackLong;
  if (kind == KindEnPassant) {
    XorPiece(Own<Side>(BlackPawn), Side == White ? to - RankStep : to + RankStep);
  } else if (kind >= KindPromoteQueen) {
    XorPiece(Own<Side>(WhitePawn), to);
    XorPiece(Board[to], to);
  } else if (kind == KindCastleShort || kind == KindCastleLong) {
    const bool isShort = kind == KindCastleShort;
    const int corner = isShort ? from + 3 : from - 4;
    const int target = isShort ? from + 1 : from - 1;
    const int rook = Own<Side>(WhiteRook);
    int k = GroupBase(rook);
    while (PieceList[k] != corner) ++k;
    PieceList[k] = target;
    PlyExtraSlot[Ply] = k;
    Board[corner] = Empty;
    Board[target] = rook;
    PlyMaterial[Ply] += Side == White ? CastlingBonus : -CastlingBonus;
    CastleLost[isShort ? shortFlag : longFlag][Ply] = 1;
    XorPiece(rook, corner);
    XorPiece(rook, target);
  }
  // Castling rights lost by a king move or a rook leaving its corner.
  const int piece = Board[to];
  const int home = Side == White ? A1 : A8;
  if (piece == Own<Side>(WhiteKing)) {
    CastleLost[shortFlag][Ply] = 1;
    CastleLost[longFlag][Ply] = 1;
  } else if (piece == Own<Side>(WhiteRook)) {
    if (from == home + 7) CastleLost[shortFlag][Ply] = 1;
    if (from == home) CastleLost[longFlag][Ply] = 1;
  }
}

template <int Side>
void Position::UnmakeMoveFull() {
  const int kind = PlyKind[Ply];
  if (kind == KindCastleShort || kind == KindCastleLong) {
    const int from = PlyFrom[Ply];
    const bool isShort = kind == KindCastleShort;
    const int corner = isShort ? from + 3 : from - 4;
    const int target = isShort ? from + 1 : from - 1;
    PieceList[PlyExtraSlot[Ply]] = corner;
    Board[target] = Empty;
    Board[corner] = Own<Side>(WhiteRook);
  }
  UnmakeMoveCore<Side>();
  const int shortFlag = Side == White ? WhiteShort : BlackShort;
  const int longFlag = Side == White ? WhiteLong : BlackLong;
  CastleLost[shortFlag][Ply] = CastleLost[shortFlag][Ply - 2];
  CastleLost[longFlag][Ply] = CastleLost[longFlag][Ply - 2];
}

void Position::MakeWhiteMove() { MakeMoveCore<White>(); }
void Position::MakeBlackMove() { MakeMoveCore<Black>(); }
void Position::UnmakeWhiteMove() { UnmakeMoveCore<White>(); }
void Position::UnmakeBlackMove() { UnmakeMoveCore<Black>(); }
void Position::MakeWhiteMoveFull() { MakeMoveFull<White>(); }
void Position::MakeBlackMoveFull() { MakeMoveFull<Black>(); }
void Position::UnmakeWhiteMoveFull() { UnmakeMoveFull<White>(); }
void Position::UnmakeBlackMoveFull() { UnmakeMoveFull<Black>(); }

template void Position::MakeMoveCore<White>();
template void Position::MakeMoveCore<Black>();
template void Position::UnmakeMoveCore<White>();
template void Position::UnmakeMoveCore<Black>();
template void Position::MakeMoveFull<White>();
template void Position::MakeMoveFull<Black>();
template void Position::UnmakeMoveFull<White>();
template void Position::UnmakeMoveFull<Black>();

}  // namespace zf
