#include "board/perft.h"

#include "board/leaf_verdict.h"
#include "board/make_move.h"

namespace zf {

namespace {

template <int Side>
bool CastlingPathAttacked(Position& pos, int kind) {
  if (Side == White)
    kind == KindCastleShort ? pos.WhiteShortCastlingAttacked() : pos.WhiteLongCastlingAttacked();
  else
    kind == KindCastleShort ? pos.BlackShortCastlingAttacked() : pos.BlackLongCastlingAttacked();
  const bool attacked = pos.CastlingPathAttacked == 1;
  pos.CastlingPathAttacked = 0;
  return attacked;
}

// Enters the opponent's level after a move and generates its moves there; false when they show
// the move to be illegal. The caller leaves the level again.
template <int Side>
bool EnterReply(Position& pos, bool leaf) {
  constexpr int Other = 1 - Side;
  const int kind = pos.PlyKind[pos.Ply];
  pos.EnterPly();
  const int p = pos.Ply;
  const int shortFlag = Other == White ? WhiteShort : BlackShort;
  const int longFlag = Other == White ? WhiteLong : BlackLong;
  pos.CastleLost[shortFlag][p] = pos.CastleLost[shortFlag][p - 2];
  pos.CastleLost[longFlag][p] = pos.CastleLost[longFlag][p - 2];
  // The search's wider castling refutation is not the rule of the game: test the path instead.
  const bool castling = kind == KindCastleShort || kind == KindCastleLong;
  if (castling) pos.PlyKind[p - 1] = 0;
  // At the leaves only the verdict is wanted: the reply's moves need not be stored.
  if (leaf)
    pos.template GenerateKingCaptureFlag<Other>();
  else
    pos.template Generate<Other>();
  if (castling) pos.PlyKind[p - 1] = kind;
  int& flag = Other == White ? pos.WhiteKingCapture : pos.BlackKingCapture;
  const bool illegal = flag == 1;
  flag = 0;
  if (illegal) return false;
  if (!castling) return true;
  // The path test wants the rook still in its corner; the squares it looks at do not depend on it.
  return !CastlingPathAttacked<Side>(pos, kind);
}

// The last level: the generated moves are counted, and only those whose legality the board does
// not tell at once are made and tested.
template <int Side>
uint64_t CountLeaves(Position& pos) {
  const LeafVerdict<Side> verdict(pos);
  const int ply = pos.Ply;
  uint64_t total = 0;
  for (uint32_t mask = pos.BucketMask[ply]; mask != 0; mask &= mask - 1) {
    const int bucket = __builtin_ctz(mask);
    for (int k = pos.ListBase + 1; k <= pos.BucketTop[ply][bucket]; ++k) {
      const StoredMove m = pos.MoveStore[bucket][k];
      const auto v = verdict.Judge(m.From, m.To, m.Kind);
      if (v != LeafVerdict<Side>::Unsure) {
        total += v == LeafVerdict<Side>::Legal;
        continue;
      }
      pos.SetPlyMove(m);
      pos.template MakeMoveFull<Side>();
      total += EnterReply<Side>(pos, true);
      pos.LeavePly();
      pos.template UnmakeMoveFull<Side>();
    }
  }
  return total;
}

template <int Side>
uint64_t PerftMoves(Position& pos, int depth, const std::function<void(const Move&, uint64_t)>* perMove) {
  if (depth <= 1 && !perMove) return CountLeaves<Side>(pos);
  uint64_t total = 0;
  const int count = pos.PlyMoveCount[pos.Ply];
  for (int i = 0; i < count; ++i) {
    pos.PickNextMove();
    const Move m{pos.PlyFrom[pos.Ply], pos.PlyTo[pos.Ply], pos.PlyKind[pos.Ply]};
    pos.template MakeMoveFull<Side>();
    uint64_t leaves = 0;
    if (EnterReply<Side>(pos, depth <= 1)) leaves = depth <= 1 ? 1 : PerftMoves<1 - Side>(pos, depth - 1, nullptr);
    pos.LeavePly();
    pos.template UnmakeMoveFull<Side>();
    if (perMove && leaves) (*perMove)(m, leaves);
    total += leaves;
  }
  return total;
}

template <int Side>
uint64_t PerftRoot(Position& pos, int depth, const std::function<void(const Move&, uint64_t)>* perMove) {
  // The game position is ply 1; its moves are made at ply 2, as in the search.
  pos.SetPly(1);
  pos.PlyKind[1] = 0;
  pos.PlyFrom[1] = pos.MoveFrom;
  pos.PlyTo[1] = pos.MoveTo;
  pos.PlyMaterial[1] = 0;
  pos.ComputeMaterial();
  pos.ComputeHashKey();
  for (auto& flags : pos.CastleLost) flags[2] = flags[0];
  pos.EnterPly();
  pos.template Generate<Side>();
  const int& flag = Side == White ? pos.WhiteKingCapture : pos.BlackKingCapture;
  const uint64_t total = flag == 1 ? 0 : PerftMoves<Side>(pos, depth, perMove);
  (Side == White ? pos.WhiteKingCapture : pos.BlackKingCapture) = 0;
  pos.SetPly(1);
  return total;
}

}  // namespace

uint64_t Perft(Position& pos, int depth, const std::function<void(const Move&, uint64_t)>& perMove) {
  if (depth <= 0) return 1;
  if (depth > MaxPly - 3) return 0;
  const int savedDepth = pos.SearchDepth;
  const int savedFrom = pos.MoveFrom, savedTo = pos.MoveTo;
  pos.SearchDepth = MaxPly;  // full generation at every level
  const auto* callback = perMove ? &perMove : nullptr;
  const uint64_t total = pos.SideToMove == White ? PerftRoot<White>(pos, depth, callback)
                                                 : PerftRoot<Black>(pos, depth, callback);
  pos.SearchDepth = savedDepth;
  pos.MoveFrom = savedFrom;
  pos.MoveTo = savedTo;
  return total;
}

}  // namespace zf
