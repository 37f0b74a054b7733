#pragma once
#include "board/position.h"

namespace zf {

// Is square attacked by the side whose codes carry the sign `sign` (+1 white, -1 black)?
// The castling-path tests leave the enemy king out; set-up checks include it.
bool SquareAttacked(const int* board, int square, int sign, bool withKing);

}  // namespace zf
