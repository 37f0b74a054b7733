#pragma once
// Standard algebraic notation of a move, for the move list, PGN files and the information line.

#include <string>
#include <vector>

#include "board/position.h"

namespace zf {

// Standard SAN of the legal move m in the position on the board, without check sign:
// piece letter, file and/or rank only where another legal move needs it, "x", "=Q", "O-O".
// `legal` holds the legal moves of the position (LegalGameMoves).
std::string StandardSan(const Position& pos, const Move& m, const std::vector<Move>& legal);

// "+" when the side to move is in check, "#" when that is mate, else "".
std::string CheckSuffix(Position& pos, const std::vector<Move>& legal);

}  // namespace zf
