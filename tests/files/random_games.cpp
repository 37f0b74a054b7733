/*
 * Plays one game from a FEN, choosing each move with a shared xorshift64* state, and records the
 * moves, a result and the final FEN. When captures or non-normal moves exist, a coin toss decides
 * whether to pick among them or among all legal moves. The result is drawn at random before play
 * and is replaced only when the side to move runs out of legal moves. If the FEN does not parse,
 * the game comes back with only StartFen set.
 */
#include "random_games.h"

#include "board/fen.h"
#include "board/game_move.h"
#include "board/legality.h"

namespace zf {

namespace {

// Advances the caller's state in place with three shift-xors and then scrambles the output by a
// multiply, so one state passed from game to game keeps a single sequence going.
uint64_t Next(uint64_t* s) {
  // xorshift64*
  *s ^= *s >> 12;
  *s ^= *s << 25;
  *s ^= *s >> 27;
  return *s * 0x2545F4914F6CDD1DULL;
}

bool InCheck(const Position& pos) {
  const int king = pos.SideToMove == White ? WhiteKing : BlackKing;
  for (int s = A1; s <= H8; ++s)
    if (IsPlayingSquare(s) && pos.Board[s] == king)
      return SquareAttacked(pos.Board, s, pos.SideToMove == White ? -1 : 1, true);
  // Reached only when the mover has no king on the board, which counts as not in check.
  return false;
}

}  // namespace

RandomGame PlayRandomGame(Position& pos, uint64_t* rng, int maxPlies, const std::string& startFen) {
  RandomGame game;
  game.StartFen = startFen;
  std::string error;
  if (!SetFromFen(pos, startFen, &error)) return game;
  static const char* const Results[4] = {"1-0", "0-1", "1/2-1/2", "*"};
  // This draw always uses one value from the generator, and its result stands when maxPlies runs
  // out with moves still left.
  game.Result = Results[Next(rng) % 4];
  for (int ply = 0; ply < maxPlies; ++ply) {
    const std::vector<Move> legal = LegalGameMoves(pos);
    if (legal.empty()) {
      // No legal move: out of check it is stalemate, else the mover is mated, so white to move
      // gives "0-1".
      game.Result = !InCheck(pos) ? "1/2-1/2" : pos.SideToMove == White ? "0-1" : "1-0";
      break;
    }
    std::vector<Move> forcing;
    for (const Move& m : legal)
      if (pos.Board[m.To] != Empty || m.Kind != KindNormal) forcing.push_back(m);
    // The coin is tossed only when forcing moves exist, so how many generator values a ply uses
    // depends on the position.
    const std::vector<Move>& pool = (!forcing.empty() && Next(rng) % 2) ? forcing : legal;
    // The pool is never empty here, because the empty legal list ended the game above.
    const Move m = pool[Next(rng) % pool.size()];
    PlayGameMove(pos, m);
    game.Moves.push_back(m);
  }
  game.FinalFen = ToFen(pos);
  return game;
}

}  // namespace zf
