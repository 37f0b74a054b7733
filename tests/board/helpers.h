#pragma once
#include <vector>

#include "zf_test.h"

namespace zf::testing {

// Generates for the side to move at the game ply and picks every move, in picking order.
inline std::vector<Move> PickAll(Position& pos) { return GeneratedGameMoves(pos); }

}  // namespace zf::testing
