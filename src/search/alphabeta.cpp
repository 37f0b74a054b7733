// The full-width alpha-beta search, with the transposition-table probe and store.
#include <cstdlib>

#include "board/game_move.h"
#include "search/search.h"

namespace zf {

namespace {

template <int Side> constexpr int Own(int code) { return Side == White ? code : -code; }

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
  const int moveFrom = p.MoveFrom, moveTo = p.MoveTo;
  struct Restore {
    Position& p;
    int from, to;
    ~Restore() { p.MoveFrom = from, p.MoveTo = to; }
  } restore{p, moveFrom, moveTo};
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
  const int ply = p.Ply, base = p.ListBase;
  const bool legal = IsLegalGameMove(p, found);
  p.Ply = ply;
  p.ListBase = base;
  if (!legal) return false;
  p.PvFrom[2] = found.From;
  p.PvTo[2] = found.To;
  p.PvKind[2] = found.Kind;
  p.PvCaptured[2] = captured;
  return true;
}

template <int Side>
void Search::FullNode() {
  constexpr int Other = 1 - Side;
  Position& p = Pos;
  if constexpr (Side == White) {
    if (p.SearchDepth >= 49) StopSearch = 1;
    if (p.Game.GameIndex > 0) Ui->TickClock();
  }
  ++p.Ply;
  p.ListBase += ListBlock;
  const int ply = p.Ply;
  int i = 0;
  auto leave = [&] {
    if (ply == 2) RootMoveCounter = i;
    --p.Ply;
    p.ListBase -= ListBlock;
  };
  p.PlyMaterial[ply] = p.PlyMaterial[ply - 1];
  if (ply >= MaxPly) {
    NodeScore = p.PlyMaterial[ply];
    return leave();
  }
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

  if (ply == 2 && p.Game.GameIndex < 20 && AnalysisOn == 0 && UseBook == 1 && (p.SearchDepth == 2 || BookOnce == 1)) {
    BookOnce = 0;
    if (RootBookMove<Side>()) {
      BookMoveFound = 1;
      StopSearch = 1;
      return leave();
    }
  }

  p.template Generate<Side>();
  int& kingCapture = Side == White ? p.WhiteKingCapture : p.BlackKingCapture;
  if (kingCapture) {
    kingCapture = 0;
    ++PlyIllegalCount[ply - 1];
    NodeScore = Side == White ? KingCaptureScore - ply : ply - KingCaptureScore;
    return leave();
  }

  // Null move: let the opponent move twice; if that still does not help it, cut.
  const bool nullAllowed = (Side == White ? p.PlyMaterial[ply] >= Alpha : p.PlyMaterial[ply] <= Beta) &&
                           NullMoveReduction == 0 && p.SearchDepth - ply > 2 && ply > 2 &&
                           p.WhitePieceCount > 0 && p.BlackPieceCount > 0 && p.PlyGivesCheck[ply - 1] == 0;
  if (nullAllowed) {
    NullMoveReduction = 2;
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
    if (Side == White ? NodeScore >= Beta : NodeScore <= Alpha) return leave();
    StalemateFound = 0;
    PlyIllegalCount[ply] = 0;
  }

  TableEntry* const replyTable = Side == White ? TableBlackToMove : TableWhiteToMove;
  TableEntry* const ownTable = Side == White ? TableWhiteToMove : TableBlackToMove;
  int& ownChecks = Side == White ? WhiteCheckExtensions : BlackCheckExtensions;
  const int& otherChecks = Side == White ? BlackCheckExtensions : WhiteCheckExtensions;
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
    // Castling out of check is never legal, and the refutation by the reply's moves misses a pawn
    // that gives the check on e1/e8 while the squares it attacks stay empty.
    if (inCheck == 1 && (p.PlyKind[ply] == KindCastleShort || p.PlyKind[ply] == KindCastleLong)) {
      ++PlyIllegalCount[ply];
      continue;
    }
    if (p.PlyFrom[ply] == p.PvFrom[ply] && p.PlyTo[ply] == p.PvTo[ply] && p.PvFollow[ply - 1] == 1)
      p.PvFollow[ply] = 1;
    p.template MakeMoveFull<Side>();
    __builtin_prefetch(&replyTable[p.PlyHashIndex[ply] & TableMask]);
    GivesCheck<Side>();
    // A move whose score comes without a reply search has no line below it.
    PvTable[ply + 1].From[ply + 1] = 0;

    const uint32_t key = p.HashWord1[ply];
    const int gameIndex = p.Game.GameIndex;
    if (ply >= 10 && key == p.HashWord1[ply - 4] && key == p.HashWord1[ply - 8]) {
      NodeScore = 0;
    } else if (gameIndex >= 8 && key == p.Game[gameIndex - 4].Key && key == p.Game[gameIndex - 8].Key) {
      NodeScore = 0;
    } else {
      bool tableScore = false;
      if (SearchExtensions == 1 && p.SearchDepth < ExtensionLimit && otherChecks == 0 && inCheck == 1) {
        ++ownChecks;
        ++p.SearchDepth;
        FullNode<Other>();
        --p.SearchDepth;
        --ownChecks;
      } else if (SearchExtensions == 1 && p.SearchDepth < ExtensionLimit && p.PlyMoved[ply] == Own<Side>(WhitePawn) &&
                 (Side == White ? p.PlyTo[ply] > 93 : p.PlyTo[ply] < 50) && ply >= p.SearchDepth - 1) {
        ++p.SearchDepth;
        FullNode<Other>();
        --p.SearchDepth;
      } else {
        const TableEntry& e = replyTable[p.PlyHashIndex[ply] & TableMask];
        if (e.Key == key) {
          p.HashMoveFrom = e.From;
          p.HashMoveTo = e.To;
          if (e.Depth >= p.SearchDepth - ply && e.Score >= -MateRange && e.Score <= MateRange && p.PvFollow[ply] != 1) {
            if (e.Flag == FlagExact ||
                (e.Flag == FlagCutoff && (Side == White ? e.Score >= Beta : e.Score <= Alpha)) ||
                (e.Flag == FlagFailedLow && (Side == White ? e.Score <= Alpha : e.Score >= Beta))) {
              NodeScore = e.Score;
              tableScore = true;
            }
          }
        }
        if (!tableScore) {
          bool pruned = false;
          if (ply >= p.SearchDepth - 1) {
            const int material = p.PlyMaterial[ply];
            if (Alpha - 100 < material && material < Beta + 100) Eval.Evaluate(p);
            NodeScore = p.PlyMaterial[ply];
            pruned = p.PlyGivesCheck[ply] == 0 && inCheck == 0 && p.PlyKind[ply] == KindNormal &&
                     p.SearchDepth > 3 && (Side == White ? NodeScore <= Alpha : NodeScore >= Beta);
          }
          if (!pruned) {
            if (ply == 2 && GameTimeLeft == 0) {
              RootMoveCounter = i;
              ShowProgress();
            }
            if (ply == p.SearchDepth)
              Quiesce<Other>();
            else
              FullNode<Other>();
          }
        }
      }
      if (!tableScore) i = RestoreAfterReply(ply);
    }

    p.template UnmakeMoveFull<Side>();

    Elapsed = static_cast<int>(Now() - SearchStart);
    if (NullMoveReduction == 0 && p.PvFrom[2] > 0 && Elapsed > MoveTimeLimit) StopSearch = 1;
    if (StopSearch == 1) return leave();

    const int depth = p.SearchDepth - ply;
    TableEntry& entry = replyTable[p.PlyHashIndex[ply] & TableMask];
    if (Side == White ? NodeScore > Alpha : NodeScore < Beta) {
      if (Side == White ? NodeScore > KillerScore[ply] : NodeScore < KillerScore[ply]) {
        KillerScore[ply] = NodeScore;
        p.KillerFrom[ply] = p.MoveFrom;
        p.KillerTo[ply] = p.MoveTo;
      }
      if (ply > 2) {
        TableEntry& before = ownTable[p.PlyHashIndex[ply - 1] & TableMask];
        before.From = static_cast<int8_t>(p.MoveFrom);
        before.To = static_cast<int8_t>(p.MoveTo);
      }
      if (Side == White ? NodeScore >= Beta : NodeScore <= Alpha) {
        Store(entry, depth, FlagCutoff, NodeScore, key);
        if (ply == 2 && NullMoveReduction == 0) UpdatePv();
        return leave();
      }
      Store(entry, depth, FlagExact, NodeScore, key);
      (Side == White ? Alpha : Beta) = NodeScore;
      if (NullMoveReduction == 0) UpdatePv();
    } else {
      Store(entry, depth, FlagFailedLow, NodeScore, key);
    }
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
