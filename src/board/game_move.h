#pragma once
// Moves played on the game board (ply 1): the legality check of an entered move, playing it,
// and recording it in the game record.

#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"

namespace zf {

// Plays m (from, to, and for a promotion the kind 4 to 7) for the side to move if it is legal:
// found among the generated moves, the own king not capturable afterwards, a castling king not
// passing an attacked square. Returns false and leaves the position as it was otherwise.
bool PlayGameMove(Position& pos, const Move& m);

// The square an en-passant capture of the side to move would land on after the last move (MoveFrom,
// MoveTo): 0 when the last move was no pawn double step.
int EnPassantTarget(const Position& pos);

// Whether m would be accepted by PlayGameMove; the position is left unchanged.
bool IsLegalGameMove(Position& pos, const Move& m);

// All legal moves of the side to move, in picking order.
std::vector<Move> LegalGameMoves(Position& pos);

// Every generated move of the side to move at the game ply, legal or not, in picking order. The
// generation's own outputs (counts, king-capture flag) are left for the caller to read.
std::vector<Move> GeneratedGameMoves(Position& pos);

// Plays moves in UCI notation, separated by blanks, through PlayGameMove. Stops at the first one
// that is malformed or illegal, says which in *error and returns false; the moves before it stay.
bool PlayUciMoves(Position& pos, std::string_view moves, std::string* error);

// Long algebraic notation as UCI uses it: "e2e4", "e7e8q", "e1g1".
std::string UciMoveText(const Move& m);
// Reads UCI notation; false when the text is not of that form.
bool ParseUciMove(std::string_view text, Move* m);

}  // namespace zf
