#pragma once
// Writing games as standard PGN (export format), for saving a game and for checking the reader.

#include <string>
#include <utility>
#include <vector>

#include "board/position.h"

namespace zf {

// Standard SAN of the legal move m in the position on the board, without check sign:
// piece letter, file and/or rank only where another legal move needs it, "x", "=Q", "O-O".
// `legal` holds the legal moves of the position (LegalGameMoves).
std::string StandardSan(const Position& pos, const Move& m, const std::vector<Move>& legal);

// "+" when the side to move is in check, "#" when that is mate, else "".
std::string CheckSuffix(Position& pos, const std::vector<Move>& legal);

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
