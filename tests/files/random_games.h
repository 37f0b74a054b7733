#pragma once
// Games of random legal moves, for checking the PGN writer and reader against each other and for
// making large PGN files for the benchmarks.

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"

namespace zf {

struct RandomGame {
  std::string StartFen;
  std::vector<Move> Moves;
  std::string Result;
  std::string FinalFen;
};

// Plays from startFen until mate, stalemate or maxPlies; captures and promotions are preferred
// half of the time, so games reach endings with promoted pieces and disambiguated moves.
RandomGame PlayRandomGame(Position& pos, uint64_t* rng, int maxPlies, const std::string& startFen);

}  // namespace zf
