// The viewer's side of the line protocol, one line at a time.
#include "viewer/viewer_protocol.h"

#include "start_position.h"

#include <gtest/gtest.h>

namespace zf::viewer {
namespace {

using testing::AfterE4;
using testing::BoardText;
using testing::StartCells;
using Event = ViewerProtocol::Event;
using Lines = std::vector<std::string>;

// A protocol past its 144 start lines.
ViewerProtocol Started() {
  ViewerProtocol protocol;
  // Each of the 144 cells goes as its own line, and the last one completes the start board.
  for (int code : StartCells()) protocol.OnLine(std::to_string(code));
  return protocol;
}

TEST(ViewerSquares, CellsMapToSquaresAndBorderCellsToNone) {
  // Cells run in rows of 12 from 26. Cell 66 is 40 past a1, which gives row 3 and column 4, so
  // square 3 × 8 + 4 = 28 (e4). Columns 8 to 11, such as 34 and 37, and cells outside 26..117 give
  // -1.
  const struct { int cell, square; const char* name; } cases[] = {
      {26, 0, "a1"}, {33, 7, "h1"}, {38, 8, "a2"}, {66, 28, "e4"}, {117, 63, "h8"},
      {0, -1, ""}, {25, -1, ""}, {34, -1, ""}, {37, -1, ""}, {118, -1, ""}, {143, -1, ""}, {144, -1, ""}, {-1, -1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(SquareOfCell(c.cell), c.square) << c.cell;
    if (c.square >= 0) {
      EXPECT_EQ(SquareName(c.square), c.name);
    }
  }
}

TEST(ViewerBoardText, ReadsTheNinetyTwoCodesWithTheirTrailingBlank) {
  // The 92 codes cover cells 26 to 117, and the border codes among them are dropped, leaving one
  // entry per square counted from a1.
  const auto squares = ParseBoardText(BoardText(StartCells()));
  ASSERT_TRUE(squares);
  EXPECT_EQ((*squares)[4], kKing);    // e1
  EXPECT_EQ((*squares)[59], -kQueen); // d8
  EXPECT_EQ((*squares)[1], kKnight);  // b1
  EXPECT_EQ((*squares)[28], 0);       // e4
}

TEST(ViewerBoardText, RejectsWrongCountsGarbageAndUnknownCodes) {
  const std::string good = BoardText(StartCells());
  const std::string bad[] = {
      "",
      good.substr(0, good.size() - 2),  // 91 codes
      good + "0 ",                      // 93 codes
      "x" + good.substr(1),
      "9" + good.substr(2),             // 9 is no piece
      "1" + good.substr(2),             // a border code on a1
      "+12" + good.substr(2),
      "99999999999999 " + good.substr(3),
  };
  // These are rejected: a missing or extra code, a non-number, a code that is no piece, the border
  // code on a real square, an explicit plus sign, and a number far too large.
  for (const std::string& text : bad) EXPECT_FALSE(ParseBoardText(text)) << text.substr(0, 20);
}

TEST(ViewerLines, EndAtCrLfOrCrLfEvenAcrossReads) {
  LineSplitter splitter;
  EXPECT_EQ(splitter.Feed("ok\nbrett"), (Lines{"ok"}));
  EXPECT_EQ(splitter.Feed("_neu\r"), (Lines{"brett_neu"}));
  // The leading \n pairs with the \r that ended the previous read, so it yields no line. The \n\n
  // does yield an empty line, and the trailing blanks of "-11 0 " are kept.
  EXPECT_EQ(splitter.Feed("\n12\r\n\n-11 0 \r"), (Lines{"12", "", "-11 0 "}));
}

TEST(ViewerLines, AnEndlessLineIsCutNotHoarded) {
  LineSplitter splitter(8);
  EXPECT_TRUE(splitter.Feed(std::string(100000, 'x')).empty());
  // Past the limit of 8, characters are dropped until the line ends, so all the x's and the yy
  // come back as one line of eight.
  EXPECT_EQ(splitter.Feed("yy\nok\n"), (Lines{"xxxxxxxx", "ok"}));
}

TEST(ViewerProtocol, ShowsTheStartBoardAfterTheLastOfTheStartLines) {
  ViewerProtocol protocol;
  const auto cells = StartCells();
  for (int cell = 0; cell < 143; ++cell) {
    EXPECT_EQ(protocol.OnLine(std::to_string(cells[cell])).event, Event::None);
  }
  EXPECT_FALSE(protocol.Started());
  // Only the 144th line turns Started on and reports the board. Its from is -1 because no move led
  // to it.
  EXPECT_EQ(protocol.OnLine("1").event, Event::StartBoard);
  EXPECT_TRUE(protocol.Started());
  EXPECT_EQ(protocol.Board().squares[60], -kKing);
  EXPECT_EQ(protocol.Board().from, -1);
}

TEST(ViewerProtocol, AsksOneThingAtATimeCommandsBeforeReadiness) {
  ViewerProtocol protocol = Started();
  protocol.Queue(ViewerProtocol::kNewGame);
  protocol.Queue("e2");
  // Queued commands go out before the plain "ok" readiness request, and only one request is
  // outstanding at a time.
  EXPECT_EQ(protocol.NextRequest(), "neue_partie");
  EXPECT_EQ(protocol.NextRequest(), std::nullopt);  // its answer is still due
  EXPECT_EQ(protocol.OnLine("ok").event, Event::Ok);
  EXPECT_EQ(protocol.NextRequest(), "e2");
  protocol.OnLine("ok");
  EXPECT_EQ(protocol.NextRequest(), "ok");
  EXPECT_EQ(protocol.OnLine("umwandlung").event, Event::Promotion);
  EXPECT_FALSE(protocol.Waiting());
}

TEST(ViewerProtocol, AnswersEachBoardDataLineWithOneLineBeforeIt) {
  ViewerProtocol protocol = Started();
  ASSERT_EQ(protocol.NextRequest(), "ok");
  auto result = protocol.OnLine("brett_neu");
  EXPECT_EQ(result.send, (Lines{"ok"}));
  const Lines data = AfterE4();
  for (size_t i = 0; i < data.size(); ++i) {
    EXPECT_EQ(protocol.NextRequest(), std::nullopt) << "asked in the middle of the board";
    result = protocol.OnLine(data[i]);
    // The viewer's "ok" after each data line asks for the next one, so the fifth and last line
    // gets no answer.
    EXPECT_EQ(result.send, i + 1 < data.size() ? Lines{"ok"} : Lines{}) << i;
  }
  EXPECT_EQ(result.event, Event::NewBoard);
  const BoardState& board = protocol.Board();
  EXPECT_EQ(board.squares[28], kPawn);  // e4
  EXPECT_EQ(board.squares[12], 0);      // e2
  EXPECT_EQ(board.from, 12);
  EXPECT_EQ(board.to, 28);
  EXPECT_EQ(board.redraw, 0);
  EXPECT_EQ(protocol.NextRequest(), "ok");
}

TEST(ViewerProtocol, IgnoresGarbageUnaskedRepliesAndBrokenBoards) {
  ViewerProtocol protocol = Started();
  EXPECT_EQ(protocol.OnLine("ok").event, Event::None);  // nothing was asked
  ASSERT_EQ(protocol.NextRequest(), "ok");
  // Replies must match exactly: upper case, a trailing blank or a partial word leave the request
  // pending.
  for (const char* line : {"OK", "ok ", "\x01\xff", "brett", "17", ""}) {
    EXPECT_EQ(protocol.OnLine(line).event, Event::None) << line;
    EXPECT_TRUE(protocol.Waiting()) << line;
  }
  protocol.OnLine("brett_neu");
  for (const char* line : {"garbage", "42", "66", "0", "0"}) protocol.OnLine(line);
  EXPECT_FALSE(protocol.Waiting()) << "a broken board still ends the exchange";
  // A board line that fails to parse still uses up the four data lines after it, but the shown
  // board stays the start position.
  EXPECT_EQ(protocol.Board().squares[12], kPawn) << "the broken board is not shown";
}

TEST(ViewerProtocol, GivesUpAReplyThatNeverComes) {
  ViewerProtocol protocol = Started();
  ASSERT_EQ(protocol.NextRequest(), "ok");
  protocol.OnLine("brett_neu");
  // ForgetReply drops the board exchange in progress, so readiness is asked again.
  protocol.ForgetReply();
  EXPECT_EQ(protocol.NextRequest(), "ok");
}

TEST(ViewerProtocol, PromotionPiecesAnswerFourToSeven) {
  EXPECT_EQ(ViewerProtocol::PromotionAnswer(kQueen), "4");
  EXPECT_EQ(ViewerProtocol::PromotionAnswer(kRook), "5");
  EXPECT_EQ(ViewerProtocol::PromotionAnswer(kBishop), "6");
  EXPECT_EQ(ViewerProtocol::PromotionAnswer(kKnight), "7");
}

}  // namespace
}  // namespace zf::viewer
