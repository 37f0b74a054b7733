#include "ui/move_list.h"

#include "board/types.h"
#include "ui/board_view.h"
#include "ui/desktop.h"

namespace zf::ui {
namespace {

constexpr Rgb CellWhite{255, 255, 255};
constexpr Rgb CellGrey{200, 200, 200};

std::string EntryText(const Position& pos, int i) {
  const GameEntry& e = pos.Game[i];
  // The record keeps 0 as captured for en passant; it is still a capture.
  return MoveCellText(i, e.From, e.To, e.Captured != 0 || e.Kind == KindEnPassant);
}

// Row and column of entry m, the oldest pair at the bottom.
void CellOf(const Position& pos, int m, int* row, int* column) {
  const int rows = (pos.Game.GameLength + 1) / 2;
  *row = rows - 1 - m / 2;
  *column = m % 2;
}

void SetBackground(Desktop& d, int row, int column, Rgb colour) {
  if (row < 0 || row >= d.Ui.RowCount(MoveListGadget)) return;
  d.Ui.SetCellBackground(MoveListGadget, row, column, colour);
}

// Greys entry m and whitens the cell marked by the step before (the neighbouring entry).
void MarkStep(Desktop& d, int m, bool back) {
  int row, column;
  CellOf(*d.Pos, m, &row, &column);
  SetBackground(d, row, column, CellGrey);
  const int previous = back ? m + 1 : m - 1;
  if (previous < 0) return;
  int prevRow, prevColumn;
  CellOf(*d.Pos, previous, &prevRow, &prevColumn);
  SetBackground(d, prevRow, prevColumn, CellWhite);
}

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
  if (e.Kind == KindEnPassant) b[e.To - sign * 12] = -sign * WhitePawn;
  if (e.Kind == KindCastleShort || e.Kind == KindCastleLong) {
    const bool isShort = e.Kind == KindCastleShort;
    b[isShort ? home + 5 : home + 3] = Empty;
    b[isShort ? home + 7 : home] = sign * WhiteRook;
    const int shortFlag = white ? WhiteShort : BlackShort, longFlag = white ? WhiteLong : BlackLong;
    // Only the castled wing surely had its right; the other wing's may have been gone from the
    // start, and granting it wrongly would allow an illegal castling.
    SetCastleLost(pos, isShort ? shortFlag : longFlag, 0);
  }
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
  if (e.Kind == KindEnPassant) b[e.To - sign * 12] = Empty;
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
  pos.MoveFrom = pos.PlyFrom[1] = played ? pos.Game[last].From : d.State.FirstMoveFrom;
  pos.MoveTo = pos.PlyTo[1] = played ? pos.Game[last].To : d.State.FirstMoveTo;
}

namespace {

void DrawStatically(Desktop& d) {
  d.State.RedrawMode = 1;
  DrawBoard(d);
  d.State.RedrawMode = 0;
}

}  // namespace

std::string MoveCellText(int entry, int from, int to, bool capture) {
  return std::to_string((entry + 2) / 2) + ")  " + std::string(SquareName(from)) + (capture ? " x " : " - ") +
         std::string(SquareName(to));
}

void RecordMove(Desktop& d) {
  if (d.State.RecordSilently) return;
  const Position& pos = *d.Pos;
  const int i = pos.Game.GameIndex - 1;
  if (i < 0) return;
  // A white move opens a new top row, and the list only appends at the bottom; a move played
  // after steps back drops the entries after it: both redo the whole list.
  if (i % 2 == 0 || d.State.ListedEntries != i || d.Ui.RowCount(MoveListGadget) == 0) {
    RebuildMoveList(d);
    return;
  }
  d.Ui.SetCellBackground(MoveListGadget, 0, 0, CellWhite);
  d.Ui.SetCellBackground(MoveListGadget, 0, 1, CellWhite);
  d.Ui.SetCellText(MoveListGadget, 0, 1, EntryText(pos, i));
  d.State.ListedEntries = i + 1;
}

void RebuildMoveList(Desktop& d) {
  if (d.State.RecordSilently) return;
  const Position& pos = *d.Pos;
  const int entries = pos.Game.GameIndex;
  d.Ui.ClearRows(MoveListGadget);
  const int pairs = (entries + 1) / 2;
  for (int k = pairs - 1; k >= 0; --k) {
    const int i = 2 * k;
    // The empty entry 0 of a game begun by black has no cell text.
    std::string left = pos.Game[i].From > 0 ? EntryText(pos, i) : "";
    std::string right = i + 1 < entries ? EntryText(pos, i + 1) : "";
    d.Ui.AddRow(MoveListGadget, {left, right});
  }
  for (int row = 0; row < pairs; ++row)
    for (int column = 0; column < MoveListColumns; ++column)
      d.Ui.SetCellBackground(MoveListGadget, row, column, CellWhite);
  d.State.ListedEntries = entries;
}

void TakeBackMove(Desktop& d, bool toStart) {
  while (TakeBackOne(d)) {
    if (!toStart) {
      DrawBoard(d);
      RestoreLastMove(d);
      return;
    }
  }
  if (toStart) DrawStatically(d);
  RestoreLastMove(d);
}

void ForwardMove(Desktop& d, bool toEnd) {
  while (ForwardOne(d)) {
    if (!toEnd) {
      DrawBoard(d);
      RestoreLastMove(d);
      return;
    }
  }
  if (toEnd) DrawStatically(d);
  RestoreLastMove(d);
}

}  // namespace zf::ui
