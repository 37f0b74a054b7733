// The full-width alpha-beta search, with the transposition-table probe and store.
#include <cstdlib>

#include "board/game_move.h"
#include "board/make_move.h"
#include "board/steps.h"
#include "search/search.h"

namespace zf {

namespace {


#define ZF_INLINE [[gnu::always_inline]] inline

// How many moves ahead of the search the reply's table entry is asked for.
constexpr int TableAhead = 3;

enum StoreFlag : int8_t { FlagExact = 0, FlagCutoff = 1, FlagFailedLow = -1 };

inline void Store(TableEntry& e, int depth, int8_t flag, int score, uint32_t key) {
  // A fail-low result always replaces; the others only a shallower entry.
  if (flag != FlagFailedLow && depth < e.Depth) return;
  e.Depth = static_cast<int8_t>(depth);
  e.Flag = flag;
  e.Score = static_cast<int16_t>(score);
  e.Key = key;
}

}  // namespace

// The book at the root: true when a legal book move was found and stands as the kept root move.
template <int Side>
bool Search::RootBookMove() {
  Position& p = Pos;
  const BookProbeResult book = ProbeBook(*this);
  if (book.BookFrom == 0 || book.Candidates.empty() || HintMode != 0) return false;
  // The root's own generation follows and needs the move that led here.
  const PositionSave restore(p, PositionSave::MoveFields);
  p.template Generate<Side>();
  (Side == White ? p.WhiteKingCapture : p.BlackKingCapture) = 0;
  Move found{};
  int captured = 0;
  for (int i = 0; i < p.PlyMoveCount[p.Ply]; ++i) {
    p.PickNextMove();
    if (p.PlyFrom[p.Ply] == book.BookFrom && p.PlyTo[p.Ply] == book.BookTo) {
      found = {book.BookFrom, book.BookTo, p.PlyKind[p.Ply]};
      captured = p.PlyCaptured[p.Ply];
      break;
    }
  }
  if (found.From == 0) return false;
  // A book written from other games may hold a move that leaves the king in check here.
  // At the root the board is the game's: the game-level test may run here.
  p.Searching = false;
  const bool legal = IsLegalGameMove(p, found);
  p.Searching = true;
  if (!legal) return false;
  p.PvFrom[2] = found.From;
  p.PvTo[2] = found.To;
  p.PvKind[2] = found.Kind;
  p.PvCaptured[2] = captured;
  return true;
}

// A move in check or by the king is often illegal. The reply's flag-only generation tells so
// without entering the reply's node, and the move gets the score that node would have given it.
template <int Side>
bool Search::ReplyCapturesKing(bool fullWidthReply) {
  constexpr int Other = 1 - Side;
  Position& p = Pos;
  const int reply = p.Ply + 1;
  if (reply >= MaxPly) return false;  // that node makes no move and so finds nothing
  if (fullWidthReply) {
    // What that node would have kept of its castling rights; quiescence reads them later.
    constexpr int shortFlag = Other == White ? WhiteShort : BlackShort;
    constexpr int longFlag = Other == White ? WhiteLong : BlackLong;
    p.CastleLost[shortFlag][reply] = p.CastleLost[shortFlag][reply - 2];
    p.CastleLost[longFlag][reply] = p.CastleLost[longFlag][reply - 2];
  }
  p.EnterPly();
  p.template GenerateKingCaptureFlag<Other>();
  p.LeavePly();
  return KingTaken<Other>(reply);
}

// A node's per-ply state, copied from the ply before or emptied.
template <int Side>
ZF_INLINE void Search::EnterFullNode(int ply) {
  Position& p = Pos;
  p.HashWord1[ply] = p.HashWord1[ply - 1];
  p.HashWord2[ply] = p.HashWord2[ply - 1];
  constexpr int shortFlag = Side == White ? WhiteShort : BlackShort;
  constexpr int longFlag = Side == White ? WhiteLong : BlackLong;
  p.CastleLost[shortFlag][ply] = p.CastleLost[shortFlag][ply - 2];
  p.CastleLost[longFlag][ply] = p.CastleLost[longFlag][ply - 2];
  PlyIllegalCount[ply] = 0;
  StalemateFound = 0;
  PlyMoveIndex[ply] = 0;
  PvTable[ply].From[ply] = 0;
  BookMoveFound = 0;
}

// Null move: let the opponent move twice; true when that still does not help it (a cut).
template <int Side>
ZF_INLINE bool Search::NullMoveCuts(int ply) {
  constexpr int Other = 1 - Side;
  Position& p = Pos;
  const bool allowed = (Side == White ? p.PlyMaterial[ply] >= Alpha : p.PlyMaterial[ply] <= Beta) &&
                       NullMoveReduction == 0 && p.SearchDepth - ply > 2 && ply > 2 &&
                       p.WhitePieceCount > 0 && p.BlackPieceCount > 0 && p.PlyGivesCheck[ply - 1] == 0;
  if (!allowed) return false;
  NullMoveReduction = 2;
  SinceIrreversible[ply] = 0;
  p.SearchDepth -= 2;
  p.PlyGivesCheck[ply] = 0;
  PlyAlpha[ply] = Alpha;
  PlyBeta[ply] = Beta;
  // No move stands at this ply: nothing for the reply to recapture, castle-refute or take en passant.
  p.PlyFrom[ply] = p.PlyTo[ply] = p.PlyKind[ply] = p.PlyCaptured[ply] = 0;
  p.MoveFrom = p.MoveTo = 0;
  FullNode<Other>();
  Alpha = PlyAlpha[ply];
  Beta = PlyBeta[ply];
  p.SearchDepth += 2;
  NullMoveReduction = 0;
  if (Side == White ? NodeScore >= Beta : NodeScore <= Alpha) return true;
  StalemateFound = 0;
  PlyIllegalCount[ply] = 0;
  return false;
}

// A score for the position after the move from the reply's table entry, when its depth and
// bound allow; the entry's move is ordered first in the reply either way.
template <int Side>
ZF_INLINE bool Search::TableScores(int ply, const TableEntry& e, uint32_t key) {
  Position& p = Pos;
  if (e.Key != key) return false;
  p.HashMoveFrom = e.From;
  p.HashMoveTo = e.To;
  if (e.Depth < p.SearchDepth - ply || e.Score < -MateRange || e.Score > MateRange || p.PvFollow[ply] == 1)
    return false;
  if (e.Flag == FlagExact || (e.Flag == FlagCutoff && (Side == White ? e.Score >= Beta : e.Score <= Alpha)) ||
      (e.Flag == FlagFailedLow && (Side == White ? e.Score <= Alpha : e.Score >= Beta))) {
    NodeScore = e.Score;
    return true;
  }
  return false;
}

// The reply's search for the move made at ply: extended after a check or a pawn's advance to the
// last ranks, else from the table, pruned at the frontier, or searched at full width or in
// quiescence. Gives the move index the node's loop goes on from.
template <int Side>
ZF_INLINE int Search::ScoreMove(int ply, int i, int inCheck, uint32_t key) {
  constexpr int Other = 1 - Side;
  Position& p = Pos;
  const bool extensions = SearchExtensions == 1 && p.SearchDepth < ExtensionLimit;
  if (extensions && inCheck == 1 && (Side == White ? BlackCheckExtensions : WhiteCheckExtensions) == 0) {
    int& ownChecks = Side == White ? WhiteCheckExtensions : BlackCheckExtensions;
    if (!ReplyCapturesKing<Side>(true)) {
      ++ownChecks;
      ++p.SearchDepth;
      FullNode<Other>();
      --p.SearchDepth;
      --ownChecks;
    }
    return RestoreAfterReply(ply);
  }
  if (extensions && p.PlyMoved[ply] == Own<Side>(WhitePawn) && (Side == White ? p.PlyTo[ply] > 93 : p.PlyTo[ply] < 50) &&
      ply >= p.SearchDepth - 1) {
    ++p.SearchDepth;
    FullNode<Other>();
    --p.SearchDepth;
    return RestoreAfterReply(ply);
  }
  const TableEntry& e = (Side == White ? TableBlackToMove : TableWhiteToMove)[p.PlyHashIndex[ply] & TableMask];
  if (TableScores<Side>(ply, e, key)) return i;
  if (ply >= p.SearchDepth - 1) {
    const int material = p.PlyMaterial[ply];
    if (Alpha - 100 < material && material < Beta + 100) Eval.Evaluate(p);
    NodeScore = p.PlyMaterial[ply];
    const bool pruned = p.PlyGivesCheck[ply] == 0 && inCheck == 0 && p.PlyKind[ply] == KindNormal &&
                        p.SearchDepth > 3 && (Side == White ? NodeScore <= Alpha : NodeScore >= Beta);
    if (pruned) return RestoreAfterReply(ply);
  }
  if (ply == 2 && GameTimeLeft == 0) {
    RootMoveCounter = i;
    ShowProgress();
  }
  if ((inCheck == 1 || p.PlyMoved[ply] == Own<Side>(WhiteKing)) && ReplyCapturesKing<Side>(ply < p.SearchDepth))
    ;
  else if (ply == p.SearchDepth)
    Quiesce<Other>();
  else
    FullNode<Other>();
  return RestoreAfterReply(ply);
}

// The move's score against the window: killer, the move remembered for the position, the table
// entry and the line; true on a cut-off.
template <int Side>
ZF_INLINE bool Search::RecordScore(int ply, uint32_t key) {
  Position& p = Pos;
  const int depth = p.SearchDepth - ply;
  TableEntry& entry = (Side == White ? TableBlackToMove : TableWhiteToMove)[p.PlyHashIndex[ply] & TableMask];
  if (Side == White ? NodeScore <= Alpha : NodeScore >= Beta) {
    Store(entry, depth, FlagFailedLow, NodeScore, key);
    return false;
  }
  if (Side == White ? NodeScore > KillerScore[ply] : NodeScore < KillerScore[ply]) {
    KillerScore[ply] = NodeScore;
    p.KillerFrom[ply] = p.MoveFrom;
    p.KillerTo[ply] = p.MoveTo;
  }
  if (ply > 2) {
    TableEntry& before = (Side == White ? TableWhiteToMove : TableBlackToMove)[p.PlyHashIndex[ply - 1] & TableMask];
    before.From = static_cast<int8_t>(p.MoveFrom);
    before.To = static_cast<int8_t>(p.MoveTo);
  }
  if (Side == White ? NodeScore >= Beta : NodeScore <= Alpha) {
    Store(entry, depth, FlagCutoff, NodeScore, key);
    if (ply == 2 && NullMoveReduction == 0) UpdatePv();
    return true;
  }
  Store(entry, depth, FlagExact, NodeScore, key);
  (Side == White ? Alpha : Beta) = NodeScore;
  if (NullMoveReduction == 0) UpdatePv();
  return false;
}

template <int Side>
void Search::FullNode() {
  Position& p = Pos;
  if constexpr (Side == White) {
    if (p.SearchDepth >= 49) StopSearch = 1;
  }
  p.EnterPly();
  const int ply = p.Ply;
  int i = 0;
  auto leave = [&] {
    if (ply == 2) RootMoveCounter = i;
    p.LeavePly();
  };
  p.PlyMaterial[ply] = p.PlyMaterial[ply - 1];
  if (ply >= MaxPly) {
    NodeScore = p.PlyMaterial[ply];
    return leave();
  }
  EnterFullNode<Side>(ply);

  if (ply == 2 && p.Game.GameIndex < 20 && AnalysisOn == 0 && UseBook == 1 && (p.SearchDepth == 2 || BookOnce == 1)) {
    BookOnce = 0;
    if (RootBookMove<Side>()) {
      BookMoveFound = 1;
      StopSearch = 1;
      return leave();
    }
  }
  if (GenerateOrRefute<Side>(ply)) return leave();
  TableEntry* const replies = Side == White ? TableBlackToMove : TableWhiteToMove;
  // The first moves' reply entries; each pick then asks for the one TableAhead moves further on.
  for (int later = 0; later <= TableAhead; ++later)
    if (const int index = p.NextPickHashIndex(later); index >= 0) __builtin_prefetch(&replies[index & TableMask]);
  if (NullMoveCuts<Side>(ply)) return leave();

  const int inCheck = p.PlyGivesCheck[ply - 1];
  const int count = p.PlyMoveCount[ply];
  for (i = 1; i <= count; ++i) {
    ++NodeCount;
    p.HashMoveFrom = p.HashMoveTo = 0;
    p.PlyGivesCheck[ply] = 0;
    p.PvFollow[ply] = 0;
    PlyMoveIndex[ply] = i;
    PlyAlpha[ply] = Alpha;
    PlyBeta[ply] = Beta;
    p.PickNextMove();
    // A table entry is rarely in the cache, and most searches near the leaves end too soon to hide
    // a load asked for one move ahead: ask now for the entry wanted TableAhead moves later.
    if (const int later = p.NextPickHashIndex(TableAhead); later >= 0) __builtin_prefetch(&replies[later & TableMask]);
    // A root move left out by the front end is skipped; it is not illegal, so no false stalemate.
    if (ply == 2 && RootFilterCount > 0 && !RootMoveAllowed()) continue;
    // Castling out of check is never legal, and the refutation by the reply's moves misses a pawn
    // that gives the check on e1/e8 while the squares it attacks stay empty.
    if (inCheck == 1 && (p.PlyKind[ply] == KindCastleShort || p.PlyKind[ply] == KindCastleLong)) {
      ++PlyIllegalCount[ply];
      continue;
    }
    if (p.PlyFrom[ply] == p.PvFrom[ply] && p.PlyTo[ply] == p.PvTo[ply] && p.PvFollow[ply - 1] == 1)
      p.PvFollow[ply] = 1;
    p.template MakeMoveFull<Side>();
    __builtin_prefetch(&replies[p.PlyHashIndex[ply] & TableMask]);
    GivesCheck<Side>();
    // A move whose score comes without a reply search has no line below it.
    PvTable[ply + 1].From[ply + 1] = 0;

    const uint32_t key = p.HashWord1[ply];
    const bool reversible = p.PlyCaptured[ply] == Empty && p.PlyKind[ply] == KindNormal &&
                            p.PlyMoved[ply] != Own<Side>(WhitePawn);
    SinceIrreversible[ply] = reversible ? SinceIrreversible[ply - 1] + 1 : 0;
    if (Repeats(ply))
      NodeScore = 0;
    else
      i = ScoreMove<Side>(ply, i, inCheck, key);
    p.template UnmakeMoveFull<Side>();

    Elapsed = static_cast<int>(Now() - SearchStart);
    if (NullMoveReduction == 0 && p.PvFrom[2] > 0 && (Elapsed > MoveTimeLimit || NodeCount >= NodeLimit))
      StopSearch = 1;
    if (StopSearch == 1 || RecordScore<Side>(ply, key)) return leave();
    EventPoll();
  }
  NodeScore = Side == White ? Alpha : Beta;
  if (PlyIllegalCount[ply] == PlyMoveIndex[ply] && inCheck == 0) {
    NodeScore = 0;
    if (ply == 2) StalemateFound = 1;
  }
  leave();
}

void Search::UpdatePv() {
  if (StopSearch == 1) return;
  Position& p = Pos;
  const int ply = p.Ply;
  PvRow& row = PvTable[ply];
  row.From[ply] = p.MoveFrom;
  row.To[ply] = p.MoveTo;
  row.Captured[ply] = p.PlyCaptured[ply];
  row.Kind[ply] = p.PlyKind[ply];
  const PvRow& below = PvTable[ply + 1];
  for (int k = ply + 1; k <= 20; ++k) {
    row.From[k] = below.From[k];
    row.To[k] = below.To[k];
    row.Captured[k] = below.Captured[k];
    row.Kind[k] = below.Kind[k];
    if (below.From[k] == 0) break;
  }
  if (ply == 2) {
    const bool lowerBound = p.SideToMove == White ? NodeScore >= Beta : NodeScore <= Alpha;
    ShowPv(NodeScore, lowerBound);
  }
}

void Search::WhiteSearch() { FullNode<White>(); }
void Search::BlackSearch() { FullNode<Black>(); }

template void Search::FullNode<White>();
template void Search::FullNode<Black>();

}  // namespace zf
