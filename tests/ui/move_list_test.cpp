// The move list on the real program's gadget, and stepping back and forward through the record.
#include "desktop_fixture.h"
#include "ui/board/move_list.h"

#include "board/fen.h"
#include "board/game_move.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QCoreApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zf::ui {
namespace {

const QColor White(255, 255, 255), Grey(200, 200, 200);

class MoveListTest : public testing::Test {
 protected:
  void SetUp() override {
    d.Ui.SetMessageAnswerer([](MessageKind, const std::string&, const std::string&) { return true; });
    StartInFolder(d, dir, 1 << 12);
  }
  void TearDown() override { ShutDown(d); }

  // Plays and records each move; the FEN before each move and at the end.
  std::vector<std::string> Play(const std::string& moves) {
    std::vector<std::string> fens{ToFen(*d.Pos)};
    std::istringstream in(moves);
    std::string text;
    while (in >> text) {
      Move m;
      EXPECT_TRUE(ParseUciMove(text, &m)) << text;
      EXPECT_TRUE(PlayGameMove(*d.Pos, m)) << text;
      RecordMove(d);
      fens.push_back(ToFen(*d.Pos));
    }
    return fens;
  }
  QAbstractItemModel* Model() {
    QCoreApplication::processEvents();  // rows reach the view in bursts
    return qobject_cast<QTableView*>(d.Ui.GadgetWidget(MoveListGadget))->model();
  }
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> rows;
    auto* model = Model();
    for (int r = 0; r < model->rowCount(); ++r)
      rows.push_back({model->index(r, 0).data().toString().toStdString(),
                      model->index(r, 1).data().toString().toStdString()});
    return rows;
  }
  QColor Background(int row, int column) {
    return Model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
  }
  // The grey cells as (row, column).
  std::vector<std::pair<int, int>> GreyCells() {
    std::vector<std::pair<int, int>> grey;
    auto* model = Model();
    for (int r = 0; r < model->rowCount(); ++r)
      for (int c = 0; c < 2; ++c)
        if (Background(r, c) == Grey) grey.push_back({r, c});
    return grey;
  }

  QTemporaryDir dir;
  Desktop d;
};

using RowList = std::vector<std::vector<std::string>>;

TEST_F(MoveListTest, RecordedMovesShowNewestPairOnTopInWhiteCells) {
  struct Case {
    const char* Moves;
    RowList Rows;
  };
  const Case cases[] = {
      {"e2e4 e7e5", {{"1)  e2 - e4", "1)  e7 - e5"}}},
      {"e2e4 d7d5 e4d5", {{"2)  e4 x d5", ""}, {"1)  e2 - e4", "1)  d7 - d5"}}},
      // En passant captures though nothing stands on its target; castling is the king's move,
      // promotion the pawn's.
      {"e2e4 a7a6 e4e5 d7d5 e5d6 g8f6 g1f3 f6e4 f1e2 e4c5 e1g1 c5a4 d6c7 a4b2 c7d8q",
       {{"8)  c7 x d8", ""},
        {"7)  d6 x c7", "7)  a4 x b2"},
        {"6)  e1 - g1", "6)  c5 - a4"},
        {"5)  f1 - e2", "5)  e4 - c5"},
        {"4)  g1 - f3", "4)  f6 - e4"},
        {"3)  e5 x d6", "3)  g8 - f6"},
        {"2)  e4 - e5", "2)  d7 - d5"},
        {"1)  e2 - e4", "1)  a7 - a6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Moves);
    ASSERT_TRUE(SetFromFen(*d.Pos, StartFen, nullptr));
    RebuildMoveList(d);
    Play(c.Moves);
    EXPECT_EQ(Rows(), c.Rows);
    EXPECT_TRUE(GreyCells().empty());
    for (int r = 0; r < static_cast<int>(c.Rows.size()); ++r)
      for (int col = 0; col < 2; ++col) EXPECT_EQ(Background(r, col), White) << r << ' ' << col;
  }
}

TEST_F(MoveListTest, MovePlayedAfterStepBackDropsTheMovesAfterIt) {
  Play("e2e4 e7e5 g1f3");
  TakeBackMove(d);
  Play("d2d4");
  EXPECT_EQ(Rows(), (RowList{{"2)  d2 - d4", ""}, {"1)  e2 - e4", "1)  e7 - e5"}}));
  EXPECT_EQ(d.Pos->Game.GameLength, 3);
  EXPECT_EQ(d.Pos->Game.GameIndex, 3);
  EXPECT_TRUE(GreyCells().empty());
  // A black reply goes into the rebuilt top row.
  Play("b8c6");
  EXPECT_EQ(Rows(), (RowList{{"2)  d2 - d4", "2)  b8 - c6"}, {"1)  e2 - e4", "1)  e7 - e5"}}));
}

// A game with captures, en passant, both castlings and a promotion by each side.
constexpr const char* LongGame =
    "e2e4 d7d5 e4e5 f7f5 e5f6 b8c6 f6g7 c8f5 g7h8q d8d7 g1f3 e8c8 f1e2 g8f6 e1g1 b7b5 g1h1 b5b4 "
    "h8h7 b4b3 h7h3 b3a2 h3f5 a2b1n a1b1 d7f5";

// The FEN without its castling field: a take-back of castling gives back only the castled wing's
// right (see CastlingTakenBackMayCastleAgain).
std::string WithoutCastling(const std::string& fen) {
  std::istringstream in(fen);
  std::string field, out;
  for (int i = 0; in >> field; ++i)
    if (i != 2) out += field + ' ';
  return out;
}

TEST_F(MoveListTest, StepsBackAndForwardAgreeWithTheRecord) {
  const uint32_t startKey = d.Pos->HashWord1[1];
  const std::vector<std::string> fens = Play(LongGame);
  const int length = static_cast<int>(fens.size()) - 1;
  ASSERT_EQ(d.Pos->Game.GameLength, length);
  std::vector<uint32_t> keys{startKey};  // the repetition test reads them
  for (int i = 0; i < length; ++i) keys.push_back(d.Pos->Game[i].Key);
  const RowList rows = Rows();
  const int rowCount = static_cast<int>(rows.size());

  for (int index = length - 1; index >= 0; --index) {
    SCOPED_TRACE(index);
    TakeBackMove(d);
    EXPECT_EQ(d.Pos->Game.GameIndex, index);
    EXPECT_EQ(WithoutCastling(ToFen(*d.Pos)), WithoutCastling(fens[index]));
    EXPECT_EQ(d.Pos->HashWord1[1], keys[index]);
    // Only the undone move's cell is grey; the list keeps all moves.
    EXPECT_EQ(GreyCells(), (std::vector<std::pair<int, int>>{{rowCount - 1 - index / 2, index % 2}}));
    EXPECT_EQ(Rows(), rows);
  }
  for (int index = 1; index <= length; ++index) {
    SCOPED_TRACE(index);
    ForwardMove(d);
    EXPECT_EQ(d.Pos->Game.GameIndex, index);
    EXPECT_EQ(WithoutCastling(ToFen(*d.Pos)), WithoutCastling(fens[index]));
    EXPECT_EQ(d.Pos->HashWord1[1], keys[index]);
    const int replayed = index - 1;
    EXPECT_EQ(GreyCells(), (std::vector<std::pair<int, int>>{{rowCount - 1 - replayed / 2, replayed % 2}}));
  }
  // The whole way in one step each, and the position keys agree too.
  const uint32_t endKey = d.Pos->HashWord1[1];
  TakeBackMove(d, true);
  EXPECT_EQ(d.Pos->Game.GameIndex, 0);
  EXPECT_EQ(WithoutCastling(ToFen(*d.Pos)), WithoutCastling(fens[0]));
  ForwardMove(d, true);
  EXPECT_EQ(d.Pos->Game.GameIndex, length);
  EXPECT_EQ(ToFen(*d.Pos), fens[length]);
  EXPECT_EQ(d.Pos->HashWord1[1], endKey);
  EXPECT_EQ(Rows(), rows);
}

TEST_F(MoveListTest, CastlingTakenBackMayCastleAgain) {
  const auto fens = Play("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1");
  TakeBackMove(d);
  // Every right comes back as it was before the castling.
  EXPECT_EQ(ToFen(*d.Pos), fens[6]);
  Move castle;
  ASSERT_TRUE(ParseUciMove("e1g1", &castle));
  EXPECT_TRUE(IsLegalGameMove(*d.Pos, castle));
}

TEST_F(MoveListTest, NothingToStepOverChangesNothing) {
  const auto fens = Play("e2e4 e7e5");
  for (bool repeat : {false, true}) {
    SCOPED_TRACE(repeat);
    ForwardMove(d, repeat);
    EXPECT_EQ(d.Pos->Game.GameIndex, 2);
    EXPECT_EQ(ToFen(*d.Pos), fens[2]);
    EXPECT_TRUE(GreyCells().empty());
  }
  TakeBackMove(d, true);
  const auto grey = GreyCells();
  for (bool repeat : {false, true}) {
    SCOPED_TRACE(repeat);
    TakeBackMove(d, repeat);
    EXPECT_EQ(d.Pos->Game.GameIndex, 0);
    EXPECT_EQ(ToFen(*d.Pos), fens[0]);
    EXPECT_EQ(GreyCells(), grey);
  }
}

TEST_F(MoveListTest, GameBegunByBlackNumbersItsFirstMoveOne) {
  const std::string start = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
  ASSERT_TRUE(SetFromFen(*d.Pos, start, nullptr));
  RebuildMoveList(d);
  const auto fens = Play("e7e5");
  EXPECT_EQ(d.Pos->Game.GameIndex, 2);
  EXPECT_EQ(d.Pos->Game[1].From, E1 + 12 * 6);
  EXPECT_EQ(Rows(), (RowList{{"", "1)  e7 - e5"}}));
  Play("g1f3");
  EXPECT_EQ(Rows(), (RowList{{"2)  g1 - f3", ""}, {"", "1)  e7 - e5"}}));

  // Back to the set-up position, and no further: the empty entry 0 is no move.
  TakeBackMove(d, true);
  EXPECT_EQ(d.Pos->Game.GameIndex, 1);
  EXPECT_TRUE(SamePositionFields(ToFen(*d.Pos), start));
  EXPECT_EQ(GreyCells(), (std::vector<std::pair<int, int>>{{1, 1}}));
  TakeBackMove(d);
  EXPECT_EQ(d.Pos->Game.GameIndex, 1);
  ForwardMove(d, true);
  EXPECT_EQ(d.Pos->Game.GameIndex, 3);
  EXPECT_EQ(Rows(), (RowList{{"2)  g1 - f3", ""}, {"", "1)  e7 - e5"}}));
}

}  // namespace
}  // namespace zf::ui
