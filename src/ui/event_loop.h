// The program's main line after start-up: the rounds of the loop, the commands, the move entry
// and the computer's turn.
#pragma once

#include "board/types.h"

namespace zf::ui {

struct Desktop;

// Clears the game and search state for the position on the board, then the loop goes on at its
// head.
void NewGameSetup(Desktop& d);
// Draws the board as it stands, without sliding the last move.
void DrawStatically(Desktop& d);

// A chosen menu item's command.
void DispatchMenu(Desktop& d, int item);

// A legal move of the side to move, entered by the user (clicked or typed; a promotion with its
// piece): played, recorded, shown, then the computer's turn.
void PlayEnteredMove(Desktop& d, const Move& m);

// One round of the loop: the analysis when it is due, one event (waiting up to 10 ms) and what
// it asks for. False once the close request came.
bool RunRound(Desktop& d);

// Left, Right, Home and End step through the game as the four buttons do.
bool SteppingKey(int key);

}  // namespace zf::ui
