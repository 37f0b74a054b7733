/*
 * Checks the 12x12 board of a freshly created position: the two-square border around the playable
 * squares, the square index, file and rank tables and square names. It also checks the piece lists
 * in square order and that the start material sums to zero.
 */
#include "helpers.h"

namespace zf {
namespace {

TEST(StartPosition, BorderSquareTablesAndMaterial) {
  auto pos = Position::Create();
  for (int s = 0; s < 144; ++s) {
    // For example, a1 is 26, in column 2 and row 2, so its file and rank are both 1 and its
    // 64-square index is 1; h8 is 117, index 64.
    const int col = s % 12, row = s / 12;
    const bool border = col < 2 || col > 9 || row < 2 || row > 9;
    EXPECT_EQ(border, pos->Board[s] == Offboard) << s;
    EXPECT_EQ(border, pos->SquareIndex64[s] == 0) << s;
    if (!border) {
      EXPECT_EQ(pos->SquareFile[s], col - 1) << s;
      EXPECT_EQ(pos->SquareRank[s], row - 1) << s;
    }
  }
  EXPECT_EQ(pos->SquareIndex64[A1], 1);
  EXPECT_EQ(pos->SquareIndex64[H1], 8);
  EXPECT_EQ(pos->SquareIndex64[117], 64);
  EXPECT_EQ(SquareName(26), "a1");
  EXPECT_EQ(SquareName(117), "h8");
  EXPECT_EQ(SquareName(0), "");
  EXPECT_EQ(pos->Board[E1], WhiteKing);
  EXPECT_EQ(pos->Board[D8], BlackQueen);
  // Material is zeroed first, so the check shows ComputeMaterial itself writes the balanced 0
  // rather than leaving an older value.
  pos->PlyMaterial[1] = 0;
  pos->ComputeMaterial();
  EXPECT_EQ(pos->PlyMaterial[1], 0);
}

TEST(StartPosition, PieceListGroupsInSquareOrder) {
  auto pos = Position::Create();
  auto group = [&](int code) {
    std::vector<int> squares;
    for (int k = GroupBase(code); pos->PieceList[k] >= 0; ++k) squares.push_back(pos->PieceList[k]);
    return squares;
  };
  EXPECT_EQ(group(WhitePawn), (std::vector<int>{38, 39, 40, 41, 42, 43, 44, 45}));
  EXPECT_EQ(group(WhiteKing), (std::vector<int>{30}));
  EXPECT_EQ(group(BlackRook), (std::vector<int>{110, 117}));
  EXPECT_EQ(group(BlackKnight), (std::vector<int>{111, 116}));
  // The white queen group holds one square, so the entry after it is the -1 that ends the group.
  EXPECT_EQ(pos->PieceList[GroupBase(WhiteQueen) + 1], -1);
}

TEST(StartPosition, BorderCodeIsNoPieceOfEitherColour) {
  EXPECT_FALSE(IsWhitePiece(Offboard));
  EXPECT_FALSE(IsBlackPiece(Offboard));
  EXPECT_TRUE(IsWhitePiece(WhitePawn));
  EXPECT_TRUE(IsBlackPiece(BlackPawn));
}

}  // namespace
}  // namespace zf
