// The game record as moves, and the one way a game of a PGN file becomes the game on the board.
#pragma once

#include "board/position.h"
#include "files/pgn_reader.h"

#include <string>
#include <vector>

namespace zf::ui {

struct Desktop;

// The moves of the whole record (also those stepped back over), and as UCI text.
std::vector<Move> RecordMoves(const GameRecord& game);
std::string MovesText(const std::vector<Move>& moves);
std::string RecordMovesText(const GameRecord& game);

// A game of a PGN file replayed into the record, from its own first position, with its tags and
// its players as the move list's headings; what the reader found comes back.
PgnReplay BeginReplayedGame(Desktop& d, const PgnGame& game);

}  // namespace zf::ui
