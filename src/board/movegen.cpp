// Pseudo-legal move generation into the ordered buckets, and the picker.
#include <cassert>

#include "board/position.h"

namespace zf {

namespace {

constexpr int RookSteps[4] = {1, -1, 12, -12};
constexpr int BishopSteps[4] = {13, -13, 11, -11};
constexpr int QueenSteps[8] = {1, -1, 12, -12, 13, -13, 11, -11};
constexpr int KnightSteps[8] = {23, 25, -23, -25, 10, -10, 14, -14};

template <int Side> constexpr int Own(int code) { return Side == White ? code : -code; }
template <int Side> constexpr bool IsEnemy(int cell) {
  return Side == White ? IsBlackPiece(cell) : IsWhitePiece(cell);
}

}  // namespace

void Position::Push(int bucket, int from, int to, int kind) {
  const int top = ++BucketTop[Ply][bucket];
  assert(top < ListBase + ListBlock);
  MoveStore[bucket][top] = {static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(kind), 0};
  BucketMask[Ply] |= 1u << bucket;
  ++MoveCount;
}

template <int Side>
void Position::AddMove(int from, int to, int castleKind, bool enPassant) {
  const int target = Board[to];
  if (target == Own<Side>(BlackKing)) {
    (Side == White ? WhiteKingCapture : BlackKingCapture) = 1;
    KingCaptureFrom = from;
    KingCaptureTo = to;
  }
  if (Ply > 0) {
    // The opponent's castling is refuted by any move onto the squares its king stood on or crossed.
    const int previousKind = PlyKind[Ply - 1];
    if (previousKind == KindCastleShort || previousKind == KindCastleLong) {
      const int e = Side == White ? E8 : E1;
      const bool hit = previousKind == KindCastleShort ? (to >= e && to <= e + 2) : (to <= e && to >= e - 3);
      if (hit) (Side == White ? WhiteKingCapture : BlackKingCapture) = 1;
    }
  }
  if (Board[from] == Own<Side>(WhitePawn) && (Side == White ? to > 109 : to < 34)) {
    // Last in, first out: the queen is tried first.
    Push(BucketPromotion, from, to, KindPromoteKnight);
    Push(BucketPromotion, from, to, KindPromoteBishop);
    Push(BucketPromotion, from, to, KindPromoteRook);
    Push(BucketPromotion, from, to, KindPromoteQueen);
    return;
  }
  if (enPassant) {
    Push(BucketEnPassant, from, to, KindEnPassant);
    return;
  }
  if (Ply <= SearchDepth || (Ply > 0 && PlyGivesCheck[Ply - 1] == 1)) {
    if (castleKind != 0) {
      Push(BucketCastling, from, to, castleKind);
      return;
    }
    if (from == PvFrom[Ply] && to == PvTo[Ply] && Ply > 0 && PvFollow[Ply - 1] == 1) {
      Push(BucketPv, from, to, 0);
      return;
    }
    if (from == HashMoveFrom && to == HashMoveTo) {
      Push(BucketHash, from, to, 0);
      return;
    }
    if (from == KillerFrom[Ply] && to == KillerTo[Ply]) {
      Push(BucketKiller, from, to, 0);
      return;
    }
    if (target == Empty) {
      Push(BucketQuiet, from, to, 0);
      return;
    }
  }
  if (Ply > 0 && to == PlyTo[Ply - 1] &&
      (Side == White ? PlyCaptured[Ply - 1] > 0 : PlyCaptured[Ply - 1] < 0)) {
    Push(BucketRecapture, from, to, 0);
    return;
  }
  switch (Own<Side>(target)) {
    case BlackQueen: Push(BucketTakesQueen, from, to, 0); break;
    case BlackRook: Push(BucketTakesRook, from, to, 0); break;
    case BlackBishop: Push(BucketTakesBishop, from, to, 0); break;
    case BlackKnight: Push(BucketTakesKnight, from, to, 0); break;
    case BlackPawn: Push(BucketTakesPawn, from, to, 0); break;
    default: break;
  }
}

template <int Side>
void Position::GenerateSteppers(int group, const int* steps, int stepCount, bool count) {
  for (int k = group; PieceList[k] >= 0; ++k) {
    const int s = PieceList[k];
    if (s == 0) continue;
    if (count) ++(Side == White ? WhitePieceCount : BlackPieceCount);
    for (int d = 0; d < stepCount; ++d) {
      const int t = s + steps[d];
      const int cell = Board[t];
      if (cell == Empty || IsEnemy<Side>(cell)) AddMove<Side>(s, t, 0, false);
    }
  }
}

template <int Side>
void Position::GenerateSliders(int group, const int* steps, int stepCount) {
  for (int k = group; PieceList[k] >= 0; ++k) {
    const int s = PieceList[k];
    if (s == 0) continue;
    ++(Side == White ? WhitePieceCount : BlackPieceCount);
    for (int d = 0; d < stepCount; ++d) {
      const int step = steps[d];
      int t = s + step;
      while (Board[t] == Empty) {
        AddMove<Side>(s, t, 0, false);
        t += step;
      }
      if (IsEnemy<Side>(Board[t])) AddMove<Side>(s, t, 0, false);
    }
  }
}

template <int Side>
void Position::Generate() {
  constexpr int up = Side == White ? 12 : -12;
  constexpr int pawn = Own<Side>(WhitePawn);
  (Side == White ? WhitePieceCount : BlackPieceCount) = 0;
  (Side == White ? WhiteKingCapture : BlackKingCapture) = 0;
  MoveCount = 0;
  KingCaptureFrom = KingCaptureTo = 0;
  for (int b = 0; b < BucketCount; ++b) BucketTop[Ply][b] = ListBase;
  BucketMask[Ply] = 0;

  for (int k = GroupBase(pawn); PieceList[k] >= 0; ++k) {
    const int s = PieceList[k];
    if (s == 0) continue;
    const int t = s + up;
    if (Board[t] == Empty) {
      AddMove<Side>(s, t, 0, false);
      const bool onStartRank = Side == White ? s < 46 : s > 97;
      if (onStartRank && Board[t + up] == Empty) AddMove<Side>(s, t + up, 0, false);
    }
    if (IsEnemy<Side>(Board[s + up - 1])) AddMove<Side>(s, s + up - 1, 0, false);
    if (IsEnemy<Side>(Board[s + up + 1])) AddMove<Side>(s, s + up + 1, 0, false);
  }
  GenerateSteppers<Side>(GroupBase(Own<Side>(WhiteKnight)), KnightSteps, 8, true);
  GenerateSliders<Side>(GroupBase(Own<Side>(WhiteBishop)), BishopSteps, 4);
  GenerateSliders<Side>(GroupBase(Own<Side>(WhiteRook)), RookSteps, 4);
  GenerateSliders<Side>(GroupBase(Own<Side>(WhiteQueen)), QueenSteps, 8);
  GenerateSteppers<Side>(GroupBase(Own<Side>(WhiteKing)), QueenSteps, 8, false);

  // En passant after the opponent's double step.
  if (MoveFrom - MoveTo == (Side == White ? 24 : -24) && Board[MoveTo] == -pawn) {
    if (Board[MoveTo - 1] == pawn) AddMove<Side>(MoveTo - 1, MoveTo + up, 0, true);
    if (Board[MoveTo + 1] == pawn) AddMove<Side>(MoveTo + 1, MoveTo + up, 0, true);
  }

  // Castling; whether the king passes attacked squares is refuted afterwards.
  constexpr int e = Side == White ? E1 : E8;
  constexpr int rook = Own<Side>(WhiteRook);
  if (Board[e] == Own<Side>(WhiteKing)) {
    const int shortFlag = Side == White ? WhiteShort : BlackShort;
    const int longFlag = Side == White ? WhiteLong : BlackLong;
    if (CastleLost[shortFlag][Ply] == 0 && Board[e + 1] == Empty && Board[e + 2] == Empty && Board[e + 3] == rook)
      AddMove<Side>(e, e + 2, KindCastleShort, false);
    if (CastleLost[longFlag][Ply] == 0 && Board[e - 1] == Empty && Board[e - 2] == Empty &&
        Board[e - 3] == Empty && Board[e - 4] == rook)
      AddMove<Side>(e, e - 2, KindCastleLong, false);
  }
  PlyMoveCount[Ply] = MoveCount;
}

void Position::GenerateWhiteMoves() { Generate<White>(); }
void Position::GenerateBlackMoves() { Generate<Black>(); }

void Position::PickNextMove() {
  const uint32_t mask = BucketMask[Ply];
  assert(mask != 0);
  const int bucket = __builtin_ctz(mask | (1u << BucketCount));
  if (bucket == BucketCount) return;  // misuse: nothing left to pick
  const int top = BucketTop[Ply][bucket]--;
  if (top - 1 <= ListBase) BucketMask[Ply] = mask & ~(1u << bucket);
  const StoredMove m = MoveStore[bucket][top];
  PlyFrom[Ply] = MoveFrom = m.From;
  PlyTo[Ply] = MoveTo = m.To;
  PlyKind[Ply] = m.Kind;
  PickedMoved = PlyMoved[Ply] = Board[m.From];
  PickedCaptured = PlyCaptured[Ply] = m.Kind == KindEnPassant ? 0 : Board[m.To];
}

template void Position::Generate<White>();
template void Position::Generate<Black>();

}  // namespace zf
