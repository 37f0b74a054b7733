// What a game is beyond the board and its record: where it began, the tags of the PGN game it was
// replayed from, and where it stands (idle, the computer thinking, ended). Only the game module
// (src/ui/game) writes it; every way a game begins goes through it there.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zf::ui {

// What the program is doing: the input gate's rules depend on it.
enum class GamePhase {
  Idle,       // waiting for the user
  Thinking,   // the computer's move or a hint is being searched
  Analysing,  // the endless analysis runs between the user's inputs
  Choosing,   // the promotion piece is being chosen
  Message,    // a message waits for its OK
};

struct GameState {
  // The game's first position, what saving it as PGN writes as its start.
  std::string StartFen;
  // The tags of the PGN game it was replayed from (empty for a game played here).
  std::vector<std::pair<std::string, std::string>> Tags;
  std::string ReplayedMoves;  // the replayed game's moves in UCI notation: is the record still that game?
  // The double step that led to the game's first position (from a FEN), for its en-passant
  // capture; 0 when there is none.
  int FirstMoveFrom = 0, FirstMoveTo = 0;

  GamePhase Phase = GamePhase::Idle;
  // The game is decided (mate, stalemate, a draw): no clock runs and the computer does not move
  // until a take-back reopens it.
  bool Ended = false;
};

}  // namespace zf::ui
