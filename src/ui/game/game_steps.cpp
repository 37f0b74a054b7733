// The steps back and forward through the game record ("<", ">", "|<<", ">>|").
#include "ui/game/game.h"

#include "search/search.h"
#include "ui/board/board_view.h"
#include "ui/board/move_list.h"
#include "ui/state/desktop.h"

namespace zf::ui {
namespace {

// Key and material of the game ply for the board as it now stands.
void Settle(Desktop& d) {
  Position& pos = *d.Pos;
  pos.SideToMove = 1 - pos.SideToMove;
  pos.RebuildPieceLists();
  pos.SetPly(1);
  pos.ComputeHashKey();
  pos.PlyMaterial[1] = 0;
  pos.ComputeMaterial();
  d.Engine->IterationScore = 0;
}

void SetCastleLost(Position& pos, int flag, int value) { pos.CastleLost[flag][0] = pos.CastleLost[flag][1] = value; }

bool TakeBackOne(Desktop& d) {
  Position& pos = *d.Pos;
  GameRecord& game = pos.Game;
  if (game.GameIndex == 0 || game[game.GameIndex - 1].From <= 0) return false;
  --game.GameIndex;
  const GameEntry e = game[game.GameIndex];
  pos.MoveTo = e.From;
  pos.MoveFrom = e.To;
  int* b = pos.Board;
  b[e.From] = b[e.To];
  b[e.To] = e.Captured;
  const bool white = game.GameIndex % 2 == 0;
  const int sign = white ? 1 : -1;
  const int home = white ? A1 : A8;
  if (e.Kind >= KindPromoteQueen) b[e.From] = sign * WhitePawn;
  if (e.Kind == KindEnPassant) b[e.To - sign * RankStep] = -sign * WhitePawn;
  if (e.Kind == KindCastleShort || e.Kind == KindCastleLong) {
    const bool isShort = e.Kind == KindCastleShort;
    b[isShort ? home + 5 : home + 3] = Empty;
    b[isShort ? home + 7 : home] = sign * WhiteRook;
  }
  // The rights as they were before the move, whatever it was.
  for (int flag = 0; flag < 4; ++flag) SetCastleLost(pos, flag, e.CastleLostBefore >> flag & 1);
  MarkStep(d, game.GameIndex, true);
  Settle(d);
  return true;
}

bool ForwardOne(Desktop& d) {
  Position& pos = *d.Pos;
  GameRecord& game = pos.Game;
  if (game.GameIndex >= game.GameLength) return false;
  // A game begun by black has an empty entry 0 that is never replayed.
  if (game[game.GameIndex].From <= 0) return false;
  MarkStep(d, game.GameIndex, false);
  const GameEntry e = game[game.GameIndex];
  pos.MoveFrom = e.From;
  pos.MoveTo = e.To;
  int* b = pos.Board;
  b[e.To] = b[e.From];
  b[e.From] = Empty;
  const bool white = pos.SideToMove == White;
  const int sign = white ? 1 : -1;
  const int home = white ? A1 : A8;
  if (e.Kind >= KindPromoteQueen) b[e.To] = sign * PromotedCode(e.Kind);
  if (e.Kind == KindEnPassant) b[e.To - sign * RankStep] = Empty;
  if (e.Kind == KindCastleShort || e.Kind == KindCastleLong) {
    const bool isShort = e.Kind == KindCastleShort;
    b[isShort ? home + 7 : home] = Empty;
    b[isShort ? home + 5 : home + 3] = sign * WhiteRook;
  }
  // Any king move or rook move from its corner loses what it loses when played.
  const int shortFlag = white ? WhiteShort : BlackShort, longFlag = white ? WhiteLong : BlackLong;
  if (b[e.To] == sign * WhiteKing) {
    SetCastleLost(pos, shortFlag, 1);
    SetCastleLost(pos, longFlag, 1);
  } else if (b[e.To] == sign * WhiteRook) {
    if (e.From == home + 7) SetCastleLost(pos, shortFlag, 1);
    if (e.From == home) SetCastleLost(pos, longFlag, 1);
  }
  ++game.GameIndex;
  Settle(d);
  return true;
}

}  // namespace

void RestoreLastMove(Desktop& d) {
  Position& pos = *d.Pos;
  const int last = pos.Game.GameIndex - 1;
  const bool played = last >= 0 && pos.Game[last].From > 0;
  pos.MoveFrom = pos.PlyFrom[1] = played ? pos.Game[last].From : d.Game.FirstMoveFrom;
  pos.MoveTo = pos.PlyTo[1] = played ? pos.Game[last].To : d.Game.FirstMoveTo;
}

void TakeBackMove(Desktop& d, bool toStart) {
  bool stepped = false;
  while (TakeBackOne(d)) {
    stepped = true;
    if (!toStart) break;
  }
  // A decided game is open again once a move of it is taken back.
  if (stepped) d.Game.Ended = false;
  if (stepped && !toStart) DrawBoard(d);
  if (toStart) DrawStatically(d);
  RestoreLastMove(d);
}

void ForwardMove(Desktop& d, bool toEnd) {
  bool stepped = false;
  while (ForwardOne(d)) {
    stepped = true;
    if (!toEnd) break;
  }
  if (stepped && !toEnd) DrawBoard(d);
  if (toEnd) DrawStatically(d);
  RestoreLastMove(d);
}

}  // namespace zf::ui
