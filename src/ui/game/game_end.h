// The end of a game, found on the board and in the record after every move in every mode.
#pragma once

namespace zf {
struct Position;
}

namespace zf::ui {

struct Desktop;

// The side to move is in check.
bool InCheck(const Position& pos);

enum class GameOutcome { Open, WhiteMated, BlackMated, WhiteStalemated, BlackStalemated, Repetition, FiftyMoves, NoMatePossible };

// Mate or stalemate: the side to move has no move at all.
inline bool NoMoveLeft(GameOutcome o) { return o != GameOutcome::Open && o < GameOutcome::Repetition; }

// How the game position stands (the side to move has no legal move, or a draw rule holds).
GameOutcome OutcomeOf(Desktop& d);
// The message for it: the mate and stalemate texts are the ones the computer announces its own
// with; "" while the game is open.
const char* OutcomeText(GameOutcome outcome);
// After a move: when the game is decided, it is marked ended, the clocks stop and, unless
// `announced` (the computer said so already), the message says how. True when it ended.
bool EndGameIfDecided(Desktop& d, bool announced = false);

}  // namespace zf::ui
