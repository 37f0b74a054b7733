// The move list beside the board and the steps back and forward through the game record.
#pragma once

#include <string>

namespace zf::ui {

struct Desktop;

constexpr int MoveListColumns = 2;

// "1)  e2 - e4": the text of record entry i.
std::string MoveCellText(int entry, int from, int to, bool capture);

// Shows the move just stored in the game record (the entry before GameIndex); rebuilds the list
// when that move replaced moves after a step back. Nothing changes while RecordSilently is set.
void RecordMove(Desktop& d);
// The whole list from the record's entries 0 .. GameIndex - 1, newest pair on top.
void RebuildMoveList(Desktop& d);
// The drawing's from and to squares are also what the move generation reads for en passant: after
// a drawing of something else they name the game's last move again.
void RestoreLastMove(Desktop& d);
// One half-move back, or with toStart all the way to the record's start ("|<<").
void TakeBackMove(Desktop& d, bool toStart = false);
// One half-move forward, or with toEnd all the way to the record's end (">>|").
void ForwardMove(Desktop& d, bool toEnd = false);

}  // namespace zf::ui
