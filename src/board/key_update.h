#pragma once
// The key updates of a move, inline for the make that calls them.
#include "board/position.h"

namespace zf {

inline void Position::XorPiece(int code, int square) {
  const uint64_t key = PieceKeys[KeyRow[code] + square];
  HashWord1[Ply] ^= static_cast<uint32_t>(key);
  HashWord2[Ply] ^= static_cast<uint32_t>(key >> 32);
}

template <int Side>
inline void Position::UpdateHash() {
  const int ply = Ply;
  const int from = PlyFrom[ply], to = PlyTo[ply];
  const int moved = Board[from];
  // The empty row is zero, so a move onto an empty square needs no test.
  const uint64_t key = PieceKeys[KeyRow[moved] + from] ^ PieceKeys[KeyRow[Board[to]] + to] ^
                       PieceKeys[KeyRow[moved] + to];
  const uint32_t w2 = HashWord2[ply] ^ static_cast<uint32_t>(key >> 32);
  HashWord1[ply] ^= static_cast<uint32_t>(key);
  HashWord2[ply] = w2;
  PlyHashIndex[ply] = static_cast<int>(w2 & HashMask);
}

}  // namespace zf
