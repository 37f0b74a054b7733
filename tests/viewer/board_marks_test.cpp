// What the 3D board marks: a king in check, and a clicked move the program refused.
#include "viewer/board_marks.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace zf::viewer {
namespace {

// Maps a square name to 0..63, rank times eight plus file: "e4" gives 3 * 8 + 4 = 28. The name is
// not checked, so it must be a lowercase file a-h followed by a rank 1-8.
int At(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Every square not listed stays 0, which is empty. Positive codes are white and negative codes
// black, and a square listed twice keeps its last code.
std::array<int, 64> Position(std::initializer_list<std::pair<const char*, int>> pieces) {
  std::array<int, 64> squares{};
  for (const auto& [name, code] : pieces) squares[At(name)] = code;
  return squares;
}

TEST(KingsInCheck, EachKindOfPieceGivesCheckAlongItsOwnLinesOnly) {
  // Each case names the kings expected in check. The comparison is with a whole vector, so both
  // the count and the order of squares count.
  const struct { const char* what; std::array<int, 64> squares; std::vector<int> inCheck; } cases[] = {
      {"rook on the file", Position({{"e1", kKing}, {"e8", -kRook}, {"a8", -kKing}}), {At("e1")}},
      {"rook blocked", Position({{"e1", kKing}, {"e4", kPawn}, {"e8", -kRook}, {"a8", -kKing}}), {}},
      {"rook on a diagonal does not", Position({{"e1", kKing}, {"h4", -kRook}, {"a8", -kKing}}), {}},
      {"bishop", Position({{"e1", kKing}, {"h4", -kBishop}, {"a8", -kKing}}), {At("e1")}},
      {"queen on the rank", Position({{"e1", kKing}, {"a1", -kQueen}, {"a8", -kKing}}), {At("e1")}},
      {"knight", Position({{"e1", kKing}, {"f3", -kKnight}, {"a8", -kKing}}), {At("e1")}},
      {"knight wrapping round the edge does not", Position({{"a1", kKing}, {"h2", -kKnight}, {"a8", -kKing}}), {}},
      {"black pawn takes downwards", Position({{"e4", kKing}, {"d5", -kPawn}, {"a8", -kKing}}), {At("e4")}},
      {"black pawn behind does not", Position({{"e4", kKing}, {"d3", -kPawn}, {"a8", -kKing}}), {}},
      {"white pawn checks the black king", Position({{"a1", kKing}, {"e5", -kKing}, {"f4", kPawn}}), {At("e5")}},
      {"own pieces do not", Position({{"e1", kKing}, {"e8", kRook}, {"f3", kKnight}, {"a6", -kKing}}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KingsInCheck(c.squares), c.inCheck) << c.what;
}

class MoveWatchTest : public ::testing::Test {
 protected:
  // Only the black queen on d8 and the two kings can matter to the white pawn and king.
  MoveWatchTest() { start.squares = Position({{"e2", kPawn}, {"e1", kKing}, {"e8", -kKing}, {"d8", -kQueen}}); }
  // The board after the pawn's e2-e4, as the program sends it.
  BoardState Moved() const {
    // Copies start and then changes only the squares and the move fields, so every other field
    // keeps its value from start.
    BoardState board = start;
    board.squares[At("e4")] = kPawn, board.squares[At("e2")] = 0;
    board.from = At("e2"), board.to = At("e4"), board.redraw = 0;
    return board;
  }
  // Both clicks are given the unchanged start board. After the second, the selection is cleared
  // and a wait for the program's board is running.
  void Click(const char* from, const char* to) {
    watch.Clicked(At(from), start);
    EXPECT_EQ(watch.Selected(), At(from));
    watch.Clicked(At(to), start);
    EXPECT_EQ(watch.Selected(), -1);
    EXPECT_GT(watch.WaitMs(), 0);
  }
  BoardState start;
  MoveWatch watch;
};

TEST_F(MoveWatchTest, AMoveTheBoardShowsIsNotRefusedNorIsItsWaitingOver) {
  Click("e2", "e4");
  EXPECT_EQ(watch.OnBoard(Moved()), MoveWatch::Verdict::None);
  EXPECT_FALSE(watch.OnTimeout()) << "an illegal move would have been withdrawn by now";
  // A WaitMs of -1 means nothing is being waited for.
  EXPECT_EQ(watch.WaitMs(), -1);
  EXPECT_EQ(watch.Selected(), -1);
}

TEST_F(MoveWatchTest, NoBoardRefusesAndKeepsTheSecondSquareAsTheProgramDoes) {
  // A pawn on e2 cannot reach e5, so no board shows this move and the timeout refuses it.
  Click("e2", "e5");
  EXPECT_TRUE(watch.OnTimeout());
  EXPECT_EQ(watch.RefusedSquare(), At("e5"));
  EXPECT_EQ(watch.Selected(), At("e5"));
  // A busy program may still make it: the late board takes the refusal back.
  BoardState late = Moved();
  // The late board shows the pawn on e5, so it matches the refused move.
  late.squares[At("e4")] = 0, late.squares[At("e5")] = kPawn, late.to = At("e5");
  EXPECT_EQ(watch.OnBoard(late), MoveWatch::Verdict::Taken);
  EXPECT_EQ(watch.Selected(), -1);
}

TEST_F(MoveWatchTest, ABoardWithoutTheMoveOrOneThatWithdrawsItRefuses) {
  Click("e2", "e4");
  EXPECT_EQ(watch.OnBoard(start), MoveWatch::Verdict::Refused) << "nothing left the first square";
  EXPECT_EQ(watch.WaitMs(), -1);

  // An illegal move is shown, then taken back; the program forgets both squares.
  Click("e1", "d1");
  BoardState shown = start;
  shown.squares[At("d1")] = kKing, shown.squares[At("e1")] = 0;
  EXPECT_EQ(watch.OnBoard(shown), MoveWatch::Verdict::None);
  EXPECT_EQ(watch.OnBoard(start), MoveWatch::Verdict::Refused);
  EXPECT_EQ(watch.RefusedSquare(), At("d1"));
  EXPECT_EQ(watch.Selected(), -1);
}

TEST_F(MoveWatchTest, APromotionQuestionMeansTheMoveWasFoundAndANewGameForgetsASquare) {
  Click("e2", "e4");
  watch.OnPromotion();
  EXPECT_EQ(watch.WaitMs(), -1);
  EXPECT_FALSE(watch.OnTimeout());

  // Only the first click is given: one square is selected when the new game's board arrives.
  watch.Clicked(At("e2"), start);
  BoardState fresh = start;  // a new game's board names no last move
  EXPECT_EQ(watch.OnBoard(fresh), MoveWatch::Verdict::None);
  EXPECT_EQ(watch.Selected(), -1);
}

}  // namespace
}  // namespace zf::viewer
