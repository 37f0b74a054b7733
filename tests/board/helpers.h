#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game_move.h"
#include "board/position.h"

namespace zf::testing {

inline std::unique_ptr<Position> FromFen(const std::string& fen) {
  auto pos = Position::Create();
  std::string error;
  EXPECT_TRUE(SetFromFen(*pos, fen, &error)) << fen << ": " << error;
  return pos;
}

// Generates for the side to move at the game ply and picks every move, in picking order.
inline std::vector<Move> PickAll(Position& pos) { return GeneratedGameMoves(pos); }

inline Move M(const char* uci) {
  Move m;
  EXPECT_TRUE(ParseUciMove(uci, &m)) << uci;
  return m;
}

}  // namespace zf::testing
