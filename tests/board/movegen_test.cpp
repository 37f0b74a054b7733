#include <set>

#include "helpers.h"

namespace zf {
namespace {

using testing::FromFen;
using testing::M;
using testing::PickAll;

std::vector<std::string> Texts(const std::vector<Move>& moves) {
  std::vector<std::string> out;
  for (const Move& m : moves) out.push_back(UciMoveText(m));
  return out;
}

TEST(MoveGeneration, StartPositionIsPickedInReverseGenerationOrder) {
  auto pos = Position::Create();
  pos->NewGameState();
  const auto moves = Texts(PickAll(*pos));
  const std::vector<std::string> expected = {
      "g1h3", "g1f3", "b1c3", "b1a3", "h2h4", "h2h3", "g2g4", "g2g3", "f2f4", "f2f3",
      "e2e4", "e2e3", "d2d4", "d2d3", "c2c4", "c2c3", "b2b4", "b2b3", "a2a4", "a2a3"};
  EXPECT_EQ(moves, expected);
  EXPECT_EQ(pos->WhitePieceCount, 7);
  EXPECT_EQ(pos->BucketMask[1], 0u);
}

TEST(MoveGeneration, SearchInputsComeBeforeOtherQuietMoves) {
  auto pos = Position::Create();
  pos->NewGameState();
  pos->PvFollow[0] = 1;
  pos->PvFrom[1] = SquareFromName("e2");
  pos->PvTo[1] = SquareFromName("e4");
  pos->HashMoveFrom = SquareFromName("g1");
  pos->HashMoveTo = SquareFromName("f3");
  pos->KillerFrom[1] = SquareFromName("d2");
  pos->KillerTo[1] = SquareFromName("d4");
  const auto moves = Texts(PickAll(*pos));
  ASSERT_EQ(moves.size(), 20u);
  EXPECT_EQ((std::vector<std::string>(moves.begin(), moves.begin() + 4)),
            (std::vector<std::string>{"e2e4", "d2d4", "g1f3", "g1h3"}));
  // Without the follow flag of the previous ply the PV move is an ordinary quiet move.
  pos->PvFollow[0] = 0;
  EXPECT_EQ(Texts(PickAll(*pos))[0], "d2d4");
}

struct OrderCase {
  const char* name;
  const char* fen;
  std::vector<std::string> firstPicks;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.fen; }

class PickOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PickOrder, FirstPicks) {
  const OrderCase& c = GetParam();
  auto pos = FromFen(c.fen);
  const auto moves = Texts(PickAll(*pos));
  ASSERT_GE(moves.size(), c.firstPicks.size());
  EXPECT_EQ(std::vector<std::string>(moves.begin(), moves.begin() + c.firstPicks.size()), c.firstPicks);
}

INSTANTIATE_TEST_SUITE_P(
    Buckets, PickOrder,
    ::testing::Values(
        // Four promotion entries, queen first, before every capture.
        OrderCase{"Promotion", "4k3/P7/8/8/8/8/q7/R3K3 w - - 0 1", {"a7a8q", "a7a8r", "a7a8b", "a7a8n", "a1a2"}},
        // En passant before the capture buckets, castling after it.
        OrderCase{"EnPassant", "4k3/8/8/1p1Pp3/8/2N5/8/R3K3 w Q e6 0 1", {"d5e6", "e1c1", "c3b5"}},
        // Captures ordered by the victim: queen, rook, bishop, knight, pawn.
        OrderCase{"Victims", "4k3/8/1q1r4/p3b3/2N5/4n3/8/4K3 w - - 0 1",
                  {"c4b6", "c4d6", "c4e5", "c4e3", "c4a5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoveGeneration, RecaptureComesFirstAmongCaptures) {
  auto pos = FromFen("4k3/8/8/2q5/3n4/B1P5/8/4K3 w - - 0 1");
  // Black's last move took a white piece on d4.
  pos->PlyTo[0] = SquareFromName("d4");
  pos->PlyCaptured[0] = WhiteBishop;
  const auto moves = Texts(PickAll(*pos));
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[0], "c3d4");
  EXPECT_EQ(moves[1], "a3c5");
}

TEST(MoveGeneration, QuiescencePlyKeepsOnlyCapturesPromotionsAndEnPassant) {
  auto pos = Position::Create();
  pos->NewGameState();
  pos->SearchDepth = 0;  // ply 1 lies beyond the nominal depth
  PickAll(*pos);
  EXPECT_EQ(pos->PlyMoveCount[1], 0);
  // In check the previous ply asks for full generation.
  pos->PlyGivesCheck[0] = 1;
  PickAll(*pos);
  EXPECT_EQ(pos->PlyMoveCount[1], 20);
  pos->PlyGivesCheck[0] = 0;
  pos->SearchDepth = 1;
}

TEST(MoveGeneration, KingCaptureIsFlaggedButNotStored) {
  auto pos = testing::FromFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  // Put the black king where the rook can take it, as after an illegal black move.
  pos->Board[E8] = Empty;
  pos->Board[A8] = BlackKing;
  pos->RebuildPieceLists();
  pos->SideToMove = White;
  const auto moves = PickAll(*pos);
  EXPECT_EQ(pos->WhiteKingCapture, 1);
  EXPECT_EQ(pos->KingCaptureFrom, A1);
  EXPECT_EQ(pos->KingCaptureTo, A8);
  for (const Move& m : moves) EXPECT_NE(m.To, A8);
}

TEST(MoveGeneration, NineQueensOverflowNoBucket) {
  // More than 99 quiet moves at one ply: the store's blocks are wide enough.
  auto pos = FromFen("7k/8/8/8/8/8/8/4K3 w - - 0 1");
  for (const char* square : {"a1", "c2", "e3", "g4", "b5", "d6", "f7", "h5", "a7"})
    pos->Board[SquareFromName(square)] = WhiteQueen;
  pos->RebuildPieceLists();
  const auto moves = PickAll(*pos);
  EXPECT_GT(pos->PlyMoveCount[1], 99);
  EXPECT_EQ(static_cast<int>(moves.size()), pos->PlyMoveCount[1]);
  std::set<std::pair<int, int>> unique;
  for (const Move& m : moves) unique.insert({m.From, m.To});
  EXPECT_EQ(unique.size(), moves.size());
}

}  // namespace
}  // namespace zf

namespace zf {
namespace {

// The flag-only generation must say exactly what the full generation says, in every position
// reached two plies from a few busy ones, with or without a castling to refute.
TEST(MoveGeneration, FlagOnlyGenerationAgreesWithTheFullOne) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
    auto pos = testing::FromFen(fen);
    int compared = 0;
    for (const Move& first : LegalGameMoves(*pos)) {
      auto child = testing::FromFen(fen);
      ASSERT_TRUE(PlayGameMove(*child, first));
      // Every reply, legal or not, then ask the side to move whether it could take the king.
      Position& p = *child;
      testing::EnterSearchRoot(p, 10);
      p.SideToMove == White ? p.GenerateWhiteMoves() : p.GenerateBlackMoves();
      for (int i = 0; i < p.PlyMoveCount[2]; ++i) {
        p.SetPly(2);
        p.PickNextMove();
        p.SideToMove == White ? p.MakeWhiteMoveFull() : p.MakeBlackMoveFull();
        for (int refute : {0, 1}) {
          const int kind = p.PlyKind[2];
          if (refute == 0) p.PlyKind[2] = 0;
          p.SetPly(3);
          const bool whiteReplies = p.SideToMove == Black;
          whiteReplies ? p.GenerateWhiteMoves() : p.GenerateBlackMoves();
          const int full[] = {p.WhiteKingCapture, p.BlackKingCapture, p.KingCaptureFrom, p.KingCaptureTo,
                              p.WhitePieceCount, p.BlackPieceCount};
          whiteReplies ? p.GenerateKingCaptureFlag<White>() : p.GenerateKingCaptureFlag<Black>();
          const int flagOnly[] = {p.WhiteKingCapture, p.BlackKingCapture, p.KingCaptureFrom, p.KingCaptureTo,
                                  p.WhitePieceCount, p.BlackPieceCount};
          EXPECT_EQ(std::vector<int>(full, full + 6), std::vector<int>(flagOnly, flagOnly + 6))
              << fen << " after " << UciMoveText(first) << " "
              << UciMoveText({p.PlyFrom[2], p.PlyTo[2], kind});
          p.WhiteKingCapture = p.BlackKingCapture = 0;
          p.PlyKind[2] = kind;
          ++compared;
        }
        p.SetPly(2);
        p.SideToMove == White ? p.UnmakeWhiteMoveFull() : p.UnmakeBlackMoveFull();
      }
    }
    EXPECT_GT(compared, 100);
  }
}

}  // namespace
}  // namespace zf

namespace zf {
namespace {

// Short of full width only captures, promotions and en passant are stored, in the order the
// full-width generation gives them when no PV, hash or killer move is taken out first.
TEST(MoveGeneration, ShortOfFullWidthKeepsTheCapturesOfTheFullGenerationInOrder) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                          "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
                          "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1"}) {
    auto pos = testing::FromFen(fen);
    Position& p = *pos;
    // Picking overwrites the last move, which en passant is generated from.
    const int lastFrom = p.MoveFrom, lastTo = p.MoveTo;
    auto picks = [&](int searchDepth) {
      p.MoveFrom = lastFrom, p.MoveTo = lastTo;
      testing::EnterSearchRoot(p, searchDepth);
      p.SideToMove == White ? p.GenerateWhiteMoves() : p.GenerateBlackMoves();
      std::vector<std::string> moves;
      for (int i = 0; i < p.PlyMoveCount[2]; ++i) {
        p.PickNextMove();
        moves.push_back(UciMoveText({p.PlyFrom[2], p.PlyTo[2], p.PlyKind[2]}));
      }
      return moves;
    };
    std::vector<std::string> expected;
    for (const std::string& move : picks(10)) {
      const Move m = testing::M(move.c_str());
      if (p.Board[m.To] != Empty || move.size() == 5 || (p.Board[m.From] == WhitePawn && FileOf(m.From) != FileOf(m.To)))
        expected.push_back(move);
    }
    EXPECT_EQ(picks(1), expected) << fen;
  }
}

}  // namespace
}  // namespace zf
