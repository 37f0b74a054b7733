// Pseudo-legal move generation into the ordered buckets, and the picker.
#include <cassert>

#include "board/legality.h"
#include "board/position.h"
#include "board/rays.h"
#include "board/steps.h"

namespace zf {

namespace {

template <int Side> constexpr bool IsEnemy(int cell) {
  return Side == White ? IsBlackPiece(cell) : IsWhitePiece(cell);
}

// Both squares of a move in one number, so that a move is compared at once; a pair with a square
// outside 0 to 255 (a table entry's square kept as a negative byte) matches no move.
constexpr int MovePair(int from, int to) {
  return from >= 0 && from < 256 && to >= 0 && to < 256 ? from | to << 8 : -1;
}

}  // namespace

// What the add step needs besides the squares, read once per generation instead of per move, and
// the bucket tops it fills, kept here and written back once the generation is done.
struct Position::AddContext {
  // To-squares that refute the opponent's castling: RefuteLow to RefuteLow + RefuteSpan. Without
  // one, RefuteLow lies beyond every square, so one unsigned comparison answers for both ends.
  int RefuteLow = 1 << 20;
  unsigned RefuteSpan = 0;
  bool Refutes = false;
  bool Full = true;
  bool Quiet = true;  // moves onto empty squares can store a move or raise the flag
  // The PV, hash and killer moves as MovePair numbers.
  int PvPair = -1, HashPair = -1, KillerPair = -1;
  int RecaptureTo = -1;
  int Top[BucketCount];
  uint32_t Mask = 0;
  int Count = 0;
};

inline void Position::Push(AddContext& c, int bucket, int from, int to, int kind) {
  const int top = ++c.Top[bucket];
  assert(top < ListBase + ListBlock);
  MoveStore[bucket][top] = {static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(kind), 0};
  c.Mask |= 1u << bucket;
  ++c.Count;
}

template <int Side, bool FlagOnly>
Position::AddContext Position::MakeAddContext() const {
  AddContext c;
  if (Ply > 0) {
    const int e = Side == White ? E8 : E1;
    if (PlyKind[Ply - 1] == KindCastleShort) c.RefuteLow = e, c.RefuteSpan = 2, c.Refutes = true;
    if (PlyKind[Ply - 1] == KindCastleLong) c.RefuteLow = e - 3, c.RefuteSpan = 3, c.Refutes = true;
    if constexpr (FlagOnly) {
      // Onto an empty square only the refutation of a castling can raise the flag.
      c.Quiet = c.Refutes;
      return c;
    }
    if (PvFollow[Ply - 1] == 1) c.PvPair = MovePair(PvFrom[Ply], PvTo[Ply]);
    if (Side == White ? PlyCaptured[Ply - 1] > 0 : PlyCaptured[Ply - 1] < 0) c.RecaptureTo = PlyTo[Ply - 1];
  }
  c.Full = Ply <= SearchDepth || (Ply > 0 && PlyGivesCheck[Ply - 1] == 1);
  // Short of full width a move onto an empty square stores nothing, unless it refutes a castling,
  // promotes (the pawns see to that), or lands on the recapture square, which the opponent's piece
  // normally fills.
  c.Quiet = c.Full || c.Refutes || (c.RecaptureTo >= 0 && Board[c.RecaptureTo] == Empty);
  c.HashPair = MovePair(HashMoveFrom, HashMoveTo);
  c.KillerPair = MovePair(KillerFrom[Ply], KillerTo[Ply]);
  return c;
}

template <int Side, bool FlagOnly, int Class, bool Captures>
inline void Position::AddMove(AddContext& c, int from, int to) {
  const int target = Board[to];
  if (target == Own<Side>(BlackKing)) {
    (Side == White ? WhiteKingCapture : BlackKingCapture) = 1;
    KingCaptureFrom = from;
    KingCaptureTo = to;
  }
  // The opponent's castling is refuted by any move onto the squares its king stood on or crossed.
  if (!Captures && static_cast<unsigned>(to - c.RefuteLow) <= c.RefuteSpan)
    (Side == White ? WhiteKingCapture : BlackKingCapture) = 1;
  if constexpr (FlagOnly) return;
  if constexpr (Class == ClassPawn) {
    if (OnPromotionRank<Side>(to)) {
      // Last in, first out: the queen is tried first.
      Push(c, BucketPromotion, from, to, KindPromoteKnight);
      Push(c, BucketPromotion, from, to, KindPromoteBishop);
      Push(c, BucketPromotion, from, to, KindPromoteRook);
      Push(c, BucketPromotion, from, to, KindPromoteQueen);
      return;
    }
  }
  if constexpr (Class == ClassEnPassant) {
    Push(c, BucketEnPassant, from, to, KindEnPassant);
    return;
  }
  if (!Captures && c.Full) {
    if constexpr (Class == KindCastleShort || Class == KindCastleLong) {
      Push(c, BucketCastling, from, to, Class);
      return;
    }
    const int pair = from | to << 8;
    if (pair == c.PvPair) return Push(c, BucketPv, from, to, 0);
    if (pair == c.HashPair) return Push(c, BucketHash, from, to, 0);
    if (pair == c.KillerPair) return Push(c, BucketKiller, from, to, 0);
    if (target == Empty) return Push(c, BucketQuiet, from, to, 0);
  }
  if (to == c.RecaptureTo) return Push(c, BucketRecapture, from, to, 0);
  switch (Own<Side>(target)) {
    case BlackQueen: Push(c, BucketTakesQueen, from, to, 0); break;
    case BlackRook: Push(c, BucketTakesRook, from, to, 0); break;
    case BlackBishop: Push(c, BucketTakesBishop, from, to, 0); break;
    case BlackKnight: Push(c, BucketTakesKnight, from, to, 0); break;
    case BlackPawn: Push(c, BucketTakesPawn, from, to, 0); break;
    default: break;
  }
}

template <int Side, bool FlagOnly, bool Captures>
inline void Position::GenerateSteppers(AddContext& c, int group, const int* steps, int stepCount) {
  const uint64_t* const reach = steps == KnightSteps ? Rays.KnightReach : Rays.KingReach;
  const uint64_t enemies = Side == White ? Occupied & ~WhiteOccupied : WhiteOccupied;
  for (int k = group; PieceList[k] >= 0; ++k) {
    const int s = PieceList[k];
    if (s == 0) continue;
    // Captures only: mostly no enemy piece is in reach, and one look says so.
    if (Captures && (reach[Rays.BitOf[s]] & enemies) == 0) continue;
    for (int d = 0; d < stepCount; ++d) {
      const int t = s + steps[d];
      const int cell = Board[t];
      if (cell == Empty ? !Captures && c.Quiet : IsEnemy<Side>(cell))
        AddMove<Side, FlagOnly, ClassPiece, Captures>(c, s, t);
    }
  }
}

template <int Side, bool FlagOnly, bool Captures>
inline void Position::GenerateSliders(AddContext& c, int group, const int* steps, int stepCount) {
  for (int k = group; PieceList[k] >= 0; ++k) {
    const int s = PieceList[k];
    if (s == 0) continue;
    const int bit = Rays.BitOf[s];
    for (int d = 0; d < stepCount; ++d) {
      const int step = steps[d];
      int t = s + step;
      if (!Captures && c.Quiet) {
        for (; Board[t] == Empty; t += step) AddMove<Side, FlagOnly, ClassPiece, Captures>(c, s, t);
      } else {
        t = Rays.CellOf[FirstOccupied(Occupied, DirectionOf(step), bit)];
      }
      if (IsEnemy<Side>(Board[t])) AddMove<Side, FlagOnly, ClassPiece, Captures>(c, s, t);
    }
  }
}

// The flag alone, when no castling waits to be refuted: only moves onto the enemy king's square can
// raise it. Mostly none does, and one look around the king says so; otherwise each piece is asked
// whether one of its moves lands there, in generation order, so that the capture remembered is the
// one the full generation would remember.
template <int Side>
void Position::FlagKingCaptures() {
  constexpr int up = Side == White ? RankStep : -RankStep;
  const int king = PieceList[GroupBase(Own<Side>(BlackKing))];
  if (king <= 0) return;
  (Side == White ? WhitePieceCount : BlackPieceCount) = PiecesOnBoard[Side];
  if (!SquareAttackedBy<Side>(Board, Occupied, king)) return;
  auto hit = [&](int from) {
    (Side == White ? WhiteKingCapture : BlackKingCapture) = 1;
    KingCaptureFrom = from;
    KingCaptureTo = king;
  };
  auto slides = [&](int from, bool straight) {
    const int step = QueenLineStep(king - from);
    if (step == 0 || IsStraightStep(step) != straight) return false;
    return Rays.CellOf[FirstOccupied(Occupied, DirectionOf(step), Rays.BitOf[from])] == king;
  };
  for (int k = GroupBase(Own<Side>(WhitePawn)); PieceList[k] >= 0; ++k) {
    const int s = PieceList[k];
    if (s != 0 && (s + up - 1 == king || s + up + 1 == king)) hit(s);
  }
  for (int k = GroupBase(Own<Side>(WhiteKnight)); PieceList[k] >= 0; ++k) {
    const int s = PieceList[k];
    if (s != 0 && IsKnightJump(king - s)) hit(s);
  }
  for (int code : {WhiteBishop, WhiteRook, WhiteQueen}) {
    for (int k = GroupBase(Own<Side>(code)); PieceList[k] >= 0; ++k) {
      const int s = PieceList[k];
      if (s == 0) continue;
      if ((code != WhiteRook && slides(s, false)) || (code != WhiteBishop && slides(s, true))) hit(s);
    }
  }
  const int own = PieceList[GroupBase(Own<Side>(WhiteKing))];
  if (own > 0) {
    const int step = QueenLineStep(king - own);
    if (step != 0 && own + step == king) hit(own);
  }
}

template <int Side, bool FlagOnly>
void Position::GenerateMoves() {
  (Side == White ? WhitePieceCount : BlackPieceCount) = 0;
  (Side == White ? WhiteKingCapture : BlackKingCapture) = 0;
  MoveCount = 0;
  KingCaptureFrom = KingCaptureTo = 0;
  AddContext c = MakeAddContext<Side, FlagOnly>();
  if constexpr (FlagOnly) {
    if (!c.Quiet) return FlagKingCaptures<Side>();
  } else {
    for (int b = 0; b < BucketCount; ++b) c.Top[b] = ListBase;
  }
  (Side == White ? WhitePieceCount : BlackPieceCount) = PiecesOnBoard[Side];
  // Short of full width mostly only captures can be stored: a body made for that alone.
  if constexpr (!FlagOnly) {
    if (!c.Quiet) return GenerateFrom<Side, false, true>(c);
  }
  GenerateFrom<Side, FlagOnly, false>(c);
}

template <int Side, bool FlagOnly, bool Captures>
inline void Position::GenerateFrom(AddContext& c) {
  constexpr int up = Side == White ? RankStep : -RankStep;
  constexpr int pawn = Own<Side>(WhitePawn);
  const uint64_t enemies = Side == White ? Occupied & ~WhiteOccupied : WhiteOccupied;
  for (int k = GroupBase(pawn); PieceList[k] >= 0; ++k) {
    const int s = PieceList[k];
    if (s == 0) continue;
    const int t = s + up;
    // Captures only: a pawn short of promotion with nothing to take stores nothing.
    if (Captures && !OnPromotionRank<Side>(t) && (Rays.PawnReach[Side][Rays.BitOf[s]] & enemies) == 0) continue;
    if (Board[t] == Empty) {
      if (!Captures && c.Quiet) {
        AddMove<Side, FlagOnly, ClassPawn, Captures>(c, s, t);
        if (OnPawnStartRank<Side>(s) && Board[t + up] == Empty)
          AddMove<Side, FlagOnly, ClassPawn, Captures>(c, s, t + up);
      } else if (!FlagOnly && OnPromotionRank<Side>(t)) {
        AddMove<Side, FlagOnly, ClassPawn, Captures>(c, s, t);
      }
    }
    if (IsEnemy<Side>(Board[s + up - 1])) AddMove<Side, FlagOnly, ClassPawn, Captures>(c, s, s + up - 1);
    if (IsEnemy<Side>(Board[s + up + 1])) AddMove<Side, FlagOnly, ClassPawn, Captures>(c, s, s + up + 1);
  }
  GenerateSteppers<Side, FlagOnly, Captures>(c, GroupBase(Own<Side>(WhiteKnight)), KnightSteps, 8);
  GenerateSliders<Side, FlagOnly, Captures>(c, GroupBase(Own<Side>(WhiteBishop)), BishopSteps, 4);
  GenerateSliders<Side, FlagOnly, Captures>(c, GroupBase(Own<Side>(WhiteRook)), RookSteps, 4);
  GenerateSliders<Side, FlagOnly, Captures>(c, GroupBase(Own<Side>(WhiteQueen)), QueenSteps, 8);
  GenerateSteppers<Side, FlagOnly, Captures>(c, GroupBase(Own<Side>(WhiteKing)), QueenSteps, 8);

  // En passant after the opponent's double step.
  if (MoveFrom - MoveTo == (Side == White ? DoubleStep : -DoubleStep) && Board[MoveTo] == -pawn) {
    if (Board[MoveTo - 1] == pawn) AddMove<Side, FlagOnly, ClassEnPassant, Captures>(c, MoveTo - 1, MoveTo + up);
    if (Board[MoveTo + 1] == pawn) AddMove<Side, FlagOnly, ClassEnPassant, Captures>(c, MoveTo + 1, MoveTo + up);
  }

  // Castling (which stores nothing short of full width); whether the king passes attacked squares
  // is refuted afterwards.
  constexpr int e = Side == White ? E1 : E8;
  constexpr int rook = Own<Side>(WhiteRook);
  if (!Captures && Board[e] == Own<Side>(WhiteKing)) {
    const int shortFlag = Side == White ? WhiteShort : BlackShort;
    const int longFlag = Side == White ? WhiteLong : BlackLong;
    if (CastleLost[shortFlag][Ply] == 0 && Board[e + 1] == Empty && Board[e + 2] == Empty && Board[e + 3] == rook)
      AddMove<Side, FlagOnly, KindCastleShort, Captures>(c, e, e + 2);
    if (CastleLost[longFlag][Ply] == 0 && Board[e - 1] == Empty && Board[e - 2] == Empty &&
        Board[e - 3] == Empty && Board[e - 4] == rook)
      AddMove<Side, FlagOnly, KindCastleLong, Captures>(c, e, e - 2);
  }
  if constexpr (!FlagOnly) {
    // The pick reads only the tops of buckets in the mask.
    for (uint32_t m = c.Mask; m != 0; m &= m - 1) BucketTop[Ply][__builtin_ctz(m)] = c.Top[__builtin_ctz(m)];
    BucketMask[Ply] = c.Mask;
    MoveCount = c.Count;
    PlyMoveCount[Ply] = c.Count;
  }
}

template <int Side>
void Position::Generate() {
  GenerateMoves<Side, false>();
}

template <int Side>
void Position::GenerateKingCaptureFlag() {
  GenerateMoves<Side, true>();
}

void Position::GenerateWhiteMoves() { Generate<White>(); }
void Position::GenerateBlackMoves() { Generate<Black>(); }

int Position::NextPickHashIndex(int later) const {
  uint32_t mask = BucketMask[Ply];
  for (; mask != 0; mask &= mask - 1) {
    const int inBucket = BucketTop[Ply][__builtin_ctz(mask)] - ListBase;
    if (later < inBucket) break;
    later -= inBucket;
  }
  if (mask == 0) return -1;
  const int bucket = __builtin_ctz(mask);
  const StoredMove m = MoveStore[bucket][BucketTop[Ply][bucket] - later];
  const int moved = Board[m.From];
  const uint64_t key = PieceKeys[KeyRow[moved] + m.From] ^ PieceKeys[KeyRow[Board[m.To]] + m.To] ^
                       PieceKeys[KeyRow[moved] + m.To];
  return static_cast<int>((HashWord2[Ply - 1] ^ static_cast<uint32_t>(key >> 32)) & HashMask);
}

template void Position::Generate<White>();
template void Position::Generate<Black>();
template void Position::GenerateKingCaptureFlag<White>();
template void Position::GenerateKingCaptureFlag<Black>();

}  // namespace zf
