#pragma once
// Writing games as standard PGN (export format), for saving a game and for checking the reader.

#include <string>
#include <utility>
#include <vector>

#include "board/position.h"
#include "board/san.h"

namespace zf {

// The moves of the game record, entries 0 to GameIndex - 1 (the empty entry before a first black
// move is left out).
std::vector<Move> GameMoves(const GameRecord& game);

struct PgnTag {
  std::string Name;
  std::string Value;
};

// One game as export-format PGN: the seven tag roster (Event, Site, Date, Round, White, Black,
// Result; "?" or "????.??.??" where not given) and the other given tags, SetUp and FEN when the
// game does not start from the normal start position, the moves in SAN with check signs, lines
// under 80 characters, and the result. `scratch` is used to replay the moves. False with a reason
// when startFen is bad or a move is illegal.
bool WritePgnGame(Position& scratch, const std::string& startFen, const std::vector<Move>& moves,
                  const std::vector<PgnTag>& tags, std::string* out, std::string* error);

}  // namespace zf
