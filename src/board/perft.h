#pragma once
// Counting the leaves of the legal move tree, to prove the generator.

#include <cstdint>
#include <functional>

#include "board/position.h"

namespace zf {

// Leaves at `depth` below the game position. Legality is judged as for a move entered by the
// user: the opponent's generation must not capture the king, and a castling king must not pass
// an attacked square. If perMove is given it is called once per legal root move with its count.
uint64_t Perft(Position& pos, int depth, const std::function<void(const Move&, uint64_t)>& perMove = {});

}  // namespace zf
