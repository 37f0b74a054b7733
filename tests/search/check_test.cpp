// The gives-check test against a plain attack test, over every move of varied positions.
#include "board/legality.h"
#include "helpers.h"

namespace zf::testing {
namespace {

template <int Side>
void CompareChecks(Arena& a, const std::string& fen) {
  Position& p = *a.Pos;
  PrepareSearchRoot(p, MaxPly);  // every move, not only captures
  p.ComputeHashKey();
  p.EnterPly();
  p.template Generate<Side>();
  p.WhiteKingCapture = p.BlackKingCapture = 0;
  const int enemyKing = Side == White ? BlackKing : WhiteKing;
  for (int i = 0; i < p.PlyMoveCount[2]; ++i) {
    p.PickNextMove();
    const Move m{p.PlyFrom[2], p.PlyTo[2], p.PlyKind[2]};
    p.template MakeMoveFull<Side>();
    p.PlyGivesCheck[2] = 0;
    a.S->template GivesCheck<Side>();
    int king = 0;
    for (int s = 26; s <= 117; ++s)
      if (p.Board[s] == enemyKing) king = s;
    const bool attacked = SquareAttacked(p.Board, king, Side == White ? 1 : -1, true);
    EXPECT_EQ(p.PlyGivesCheck[2] == 1, attacked) << fen << " " << UciMoveText(m);
    p.template UnmakeMoveFull<Side>();
  }
  EXPECT_EQ(p.Ply, 2);
}

TEST(GivesCheck, AgreesWithTheAttackTestOnEveryMove) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
      // discovered checks by rook, bishop and queen lines, pawn and knight checks, promotions
      "4k3/8/4N3/8/1B2R3/8/3P4/K3Q3 w - - 0 1",
      "1k6/1P6/8/2n5/8/8/1R6/1K2r3 w - - 0 1",
      "6k1/1P3pp1/4b3/3N4/8/2B5/5PPP/3R2K1 w - - 0 1",
      "3r2k1/5ppp/8/2n1q3/8/3b4/PPp5/K7 b - - 0 1",
      "8/8/3k4/8/2Pp4/8/8/3RK3 b - c3 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "5k2/8/8/8/8/8/8/R3K2R w KQ - 0 1",
      // checks by the castling rook, and by lines the pawn taken en passant leaves open
      "3k4/8/8/8/8/8/8/R3K2R w KQ - 0 1",
      "r3k2r/8/8/8/8/8/8/5K2 b kq - 0 1",
      "6k1/6pp/6N1/3pP3/8/8/B7/1K6 w - d6 0 2",
      "8/8/8/R2pP2k/8/8/8/K7 w - d6 0 2",
      "8/8/8/8/r2Pp2K/8/8/4k3 b - d3 0 1",
  };
  for (const char* fen : fens) {
    Arena a(fen);
    if (a.Pos->SideToMove == White)
      CompareChecks<White>(a, fen);
    else
      CompareChecks<Black>(a, fen);
  }
}

TEST(GivesCheck, CastlingRookAndEnPassantChecksCount) {
  // O-O-O puts the rook on d1 against the king on d8; e5xd6 e.p. opens the diagonal a2-g8.
  const struct {
    const char* Fen;
    const char *From, *To;
    int Kind, Moved;
  } cases[] = {
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1", "c1", KindCastleLong, WhiteKing},
      {"6k1/6pp/6N1/3pP3/8/8/B7/1K6 w - d6 0 2", "e5", "d6", KindEnPassant, WhitePawn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fen);
    Arena a(c.Fen);
    Position& p = *a.Pos;
    p.SetPly(2);
    p.PlyFrom[2] = p.MoveFrom = SquareFromName(c.From);
    p.PlyTo[2] = p.MoveTo = SquareFromName(c.To);
    p.PlyKind[2] = c.Kind;
    p.PlyMoved[2] = c.Moved;
    p.PlyCaptured[2] = 0;
    p.MakeWhiteMoveFull();
    p.PlyGivesCheck[2] = 0;
    a.S->WhiteGivesCheck();
    EXPECT_EQ(p.PlyGivesCheck[2], 1);
    p.UnmakeWhiteMoveFull();
  }
}

}  // namespace
}  // namespace zf::testing
