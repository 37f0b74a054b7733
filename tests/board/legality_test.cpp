/*
 * Tests castling legality three ways. In the search, white castles at ply 2 and black's generation
 * at ply 3 raises BlackKingCapture. The path test sets CastlingPathAttacked once the king has been
 * put on its landing square. The game-level check is the third. The cases show where these agree
 * and where they differ, as with a b-file square only the search refutes.
 */
#include "helpers.h"

namespace zf {
namespace {

using testing::FromFen;
using testing::M;

// Makes white's castling at ply 2 as the search does and lets black reply at ply 3.
bool SearchRefutesWhiteCastling(Position& pos, const char* uci) {
  const Move castle = M(uci);
  testing::EnterSearchRoot(pos, 10);
  pos.GenerateWhiteMoves();
  bool found = false;
  // Each pick fills PlyFrom and PlyTo at ply 2 with the next move, so the loop stops with the
  // castling as the move the full make will play.
  for (int i = 0; i < pos.PlyMoveCount[2]; ++i) {
    pos.PickNextMove();
    if (pos.PlyFrom[2] == castle.From && pos.PlyTo[2] == castle.To) {
      found = true;
      break;
    }
  }
  EXPECT_TRUE(found) << uci;
  pos.MakeWhiteMoveFull();
  pos.EnterPly();
  pos.GenerateBlackMoves();
  // The flag is read and then cleared, so it does not carry into a later generation on the same
  // position.
  const bool refuted = pos.BlackKingCapture;
  pos.BlackKingCapture = 0;
  pos.LeavePly();
  pos.UnmakeWhiteMoveFull();
  // Back to ply 1 after the unmake, so the helper or the game-level check can run again on the
  // same position.
  pos.SetPly(1);
  return refuted;
}

// Moves the king to its landing square on the board array only, runs the given path test, and puts
// the king back before reading the flag; piece lists and keys are left untouched.
bool PathAttacked(Position& pos, void (Position::*test)(), int kingFrom, int kingTo) {
  pos.Board[kingTo] = pos.Board[kingFrom];
  pos.Board[kingFrom] = Empty;
  (pos.*test)();
  pos.Board[kingFrom] = pos.Board[kingTo];
  pos.Board[kingTo] = Empty;
  const bool attacked = pos.CastlingPathAttacked;
  // Cleared so that the next call starts from zero and reports only its own test.
  pos.CastlingPathAttacked = 0;
  return attacked;
}

TEST(Castling, OutOfCheckIsRefutedByTheCheckingRook) {
  auto pos = FromFen("k3r3/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_TRUE(SearchRefutesWhiteCastling(*pos, "e1g1"));
  EXPECT_TRUE(PathAttacked(*pos, &Position::WhiteShortCastlingAttacked, E1, G1));
  EXPECT_FALSE(IsLegalGameMove(*pos, M("e1g1")));
}

TEST(Castling, BFileSquareRefutesInSearchButNotInTheGame) {
  // The knight on a3 reaches b1 only.
  auto pos = FromFen("k7/8/8/8/8/n7/8/R3K3 w Q - 0 1");
  EXPECT_TRUE(SearchRefutesWhiteCastling(*pos, "e1c1"));
  // The long-castling path test does not count b1, so the game accepts e1c1 although the search
  // refutes it.
  EXPECT_FALSE(PathAttacked(*pos, &Position::WhiteLongCastlingAttacked, E1, C1));
  EXPECT_TRUE(IsLegalGameMove(*pos, M("e1c1")));
}

TEST(Castling, PawnTakingTheLandedKingRaisesTheFlag) {
  auto pos = FromFen("k7/8/8/8/8/8/5p2/4K2R w K - 0 1");
  EXPECT_TRUE(SearchRefutesWhiteCastling(*pos, "e1g1"));
  EXPECT_FALSE(IsLegalGameMove(*pos, M("e1g1")));
}

TEST(Castling, PathTestIgnoresTheEnemyKing) {
  auto pos = FromFen("8/8/8/8/8/8/6k1/4K2R w K - 0 1");
  EXPECT_FALSE(PathAttacked(*pos, &Position::WhiteShortCastlingAttacked, E1, G1));
  // The king capture test still refuses landing next to the enemy king.
  EXPECT_FALSE(IsLegalGameMove(*pos, M("e1g1")));
}

TEST(Castling, PathAttackersOfEachKind) {
  struct Case {
    const char* fen;
    void (Position::*test)();
    int from, to;
    bool attacked;
  };
  // Each case puts the king on its landing square before the test, so the trailing notes name the
  // square on the path or landing square that the piece attacks.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", &Position::WhiteShortCastlingAttacked, E1, G1, false},
      {"4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1", &Position::WhiteShortCastlingAttacked, E1, G1, true},   // pawn on f1
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", &Position::WhiteLongCastlingAttacked, E1, C1, false},
      {"4k3/8/8/8/8/5b2/8/R3K2R w KQ - 0 1", &Position::WhiteLongCastlingAttacked, E1, C1, true},    // bishop on d1
      {"4k3/8/8/8/8/8/4n3/R3K2R w KQ - 0 1", &Position::WhiteLongCastlingAttacked, E1, C1, true},    // knight on c1
      {"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", &Position::BlackShortCastlingAttacked, E8, G8, true},   // rook on g8
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", &Position::BlackLongCastlingAttacked, E8, C8, false},
      {"r3k2r/3P4/8/8/8/8/8/4K3 b kq - 0 1", &Position::BlackLongCastlingAttacked, E8, C8, true},    // pawn on c8, e8
  };
  for (const Case& c : cases) {
    auto pos = FromFen(c.fen);
    EXPECT_EQ(PathAttacked(*pos, c.test, c.from, c.to), c.attacked) << c.fen;
  }
}

}  // namespace
}  // namespace zf
