#include "ui/board/move_list.h"

#include "board/types.h"
#include "ui/state/desktop.h"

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

}  // namespace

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

}  // namespace zf::ui
