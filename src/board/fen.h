#pragma once
// Positions as FEN text, and the checks a set-up position must pass.

#include <string>
#include <string_view>

#include "board/position.h"

namespace zf {

// What is wrong with the pieces on `board` (144 cells) for the side to move, or "" when nothing:
// one king each, at most sixteen pieces and eight pawns a side, no more promoted pieces than
// missing pawns, no pawn on the first or last rank, the side not to move not in check.
std::string SetupProblem(const int* board, int sideToMove);

// Sets the position from FEN as a new game. On error returns false, says why in *error, and
// leaves the position unchanged.
bool SetFromFen(Position& pos, std::string_view fen, std::string* error);

// The game position as FEN.
std::string ToFen(const Position& pos);

// The placement field of FEN for a board of 144 cells.
std::string PlacementText(const int* board);

// Whether two FENs agree on placement, side to move, castling and en passant; the move counters
// do not matter.
bool SamePositionFields(std::string_view a, std::string_view b);

// The board as eight text lines, rank 8 first.
std::string BoardText(const Position& pos);

// Largest full-move number a FEN may give.
inline constexpr int MaxFenMoveNumber = 1000000;

inline constexpr std::string_view StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace zf
