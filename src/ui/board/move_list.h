// The move list beside the board: the game record's moves, newest pair on top.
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
// Greys entry m, the move a step back or forward reached, and whitens the neighbouring entry
// the step before had marked.
void MarkStep(Desktop& d, int m, bool back);

}  // namespace zf::ui
