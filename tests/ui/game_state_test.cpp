// The game in one place: every way a game begins gives it its first position and FEN, take-backs
// give back exactly what the move took, and the end of a game is found in every mode.
#include "desktop_fixture.h"

#include "board/fen.h"
#include "board/game_move.h"
#include "ui/board/board_view.h"
#include "ui/game/game.h"
#include "ui/game/game_end.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace zf::ui {
namespace {

class GameStateTest : public DesktopFixture {
 protected:
  void PasteFen(const char* fen) {
    QGuiApplication::clipboard()->setText(fen);
    Choose(MenuPasteFen);
    Settle();
  }
  std::string SavedPgn() {
    chosenFile = Path("partie.pgn");
    std::remove(chosenFile.c_str());  // a new file each time: no question about the old one
    Choose(MenuSavePgn);
    Settle();
    std::ifstream in(chosenFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Fen() { return ToFen(*d.Pos); }
};

// The first game after start-up is a game like any other: it can be saved.
TEST_F(GameStateTest, FirstGameAfterStartCanBeSavedAsPgn) {
  EXPECT_EQ(d.Game.StartFen, StartFen);
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "e4", "e7", "e5"});
  const std::string pgn = SavedPgn();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_NE(pgn.find("1. e4 e5"), std::string::npos) << pgn;
  EXPECT_EQ(pgn.find("[FEN"), std::string::npos) << pgn;
}

// A pasted FEN's castling rights and en-passant square hold in the game and in its saved start.
TEST_F(GameStateTest, PastedFenKeepsItsRightsInTheGameAndThePgn) {
  Choose(MenuHumanVsHuman);
  PasteFen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 17 40");
  Clicks({"e1", "g1", "e8", "c8"});
  ASSERT_EQ(Entries(), 2);
  std::string pgn = SavedPgn();
  EXPECT_NE(pgn.find("[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 17 40\"]"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("40. O-O O-O-O"), std::string::npos) << pgn;

  PasteFen("4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 3");
  Clicks({"e5", "f6"});
  ASSERT_EQ(Entries(), 1);
  pgn = SavedPgn();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_NE(pgn.find("[FEN \"4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 3\"]"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("3. exf6"), std::string::npos) << pgn;
}

// A take-back gives back the castling rights, the en-passant square and the halfmove clock of the
// position before the move, whatever the move was.
TEST_F(GameStateTest, TakeBackRestoresRightsExactly) {
  Choose(MenuHumanVsHuman);
  PasteFen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 17 40");
  const std::string start = Fen();
  Clicks({"e1", "f1"});  // the king steps: white's castling is gone
  EXPECT_EQ(Fen(), "r3k2r/8/8/8/8/8/8/R4K1R b q - 18 40");
  Press(BackButton);
  Settle();
  EXPECT_EQ(Fen(), start);
  Clicks({"e1", "g1"});  // castling is allowed again
  ASSERT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("g1"), WhiteKing);
  EXPECT_EQ(Piece("f1"), WhiteRook);

  // Back over a castling and an en-passant capture, to the start with "|<<".
  PasteFen("r3k2r/pppp1ppp/8/8/4p3/8/PPPPPPPP/R3K2R w KQkq - 0 1");
  const std::string second = Fen();
  Clicks({"e1", "c1", "d7", "d5", "d2", "d4", "e4", "d3"});
  ASSERT_EQ(Entries(), 4);
  Press(BackButton);
  Settle();
  EXPECT_EQ(Fen(), "r3k2r/ppp2ppp/8/3p4/3Pp3/8/PPP1PPPP/2KR3R b kq d3 0 2");
  Press(StartButton);
  Settle();
  EXPECT_EQ(Fen(), second);
}

// A replayed PGN game stepped back to its start has the start's castling rights.
TEST_F(GameStateTest, ReplayedGameSteppedToItsStartCanCastle) {
  std::ofstream(Path("g.pgn")) << "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
                                  "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 *\n";
  chosenFile = Path("g.pgn");
  WhileOpen({[this] { QTest::keyClick(d.Ui.GadgetWidget(PgnListView), Qt::Key_Return); }});
  Choose(MenuLoad);
  Settle();
  ASSERT_EQ(Entries(), 8);
  Press(StartButton);
  Settle();
  EXPECT_EQ(Fen(), StartFen);
}

TEST_F(GameStateTest, WrongSecondClickKeepsTheNewSquareSelected) {
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "d2"});  // no move: d2 becomes the first click of the next attempt
  EXPECT_EQ(Cell(InfoList, 5, 0), "Fehler");
  ASSERT_EQ(d.State.ClickInput, "d2");
  const QRect r = SquareRect(d, A1 + 3 + 12);
  EXPECT_EQ(d.Ui.ShownFrame().pixelColor(r.topLeft() + QPoint(1, 1)), QColor(255, 230, 60));
  Choose(MenuNewGame);
  Settle();
  EXPECT_EQ(Cell(InfoList, 5, 0), "");
}

// Every end of a game is announced once, between two people too; the clocks stand still after it;
// a take-back reopens the game.
TEST_F(GameStateTest, EndOfTheGameInEveryMode) {
  struct Case {
    const char* Fen;
    std::vector<const char*> Clicks;
    const char* Message;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", {"d8", "h4"}, "Weis ist Schachmatt !!!"},
      {"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", {"f1", "f7"}, "Schwarz ist Patt !!! "},
      {"7k/8/8/8/8/8/8/R6K w - - 99 80", {"a1", "a2"}, "Remis durch die 50-Züge-Regel !!!"},
      {"7k/8/8/8/8/8/1n6/B6K w - - 0 1", {"a1", "b2"}, "Remis, kein Matt mehr möglich !!!"},
      {"7k/8/8/8/8/8/b1p5/1B5K w - - 0 1", {"b1", "c2"}, "Remis, kein Matt mehr möglich !!!"},
      {"7k/8/8/8/8/8/8/R6K w - - 0 1",
       {"h1", "g1", "h8", "g8", "g1", "h1", "g8", "h8", "h1", "g1", "h8", "g8", "g1", "h1", "g8", "h8"},
       "Remis durch dreifache Stellungswiederholung !!!"},
  };
  Choose(MenuHumanVsHuman);
  AnswerMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fen);
    shown.clear();
    PasteFen(c.Fen);
    for (const char* square : c.Clicks) Clicks({square});
    ASSERT_EQ(shown.size(), 1u) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(shown[0], c.Message);
    EXPECT_TRUE(d.Game.Ended);
  }
  // Nothing counts on after the end; the take-back counts again.
  const std::string clock = d.Ui.GadgetText(BlackClockLabel);
  int64_t now = d.State.ClockMillis();
  d.State.ClockMillis = [&now] { return now; };
  now += 5000;
  Settle();
  EXPECT_EQ(d.Ui.GadgetText(BlackClockLabel), clock);
  Press(BackButton);
  Settle();
  EXPECT_FALSE(d.Game.Ended);
  now += 5000;
  Settle();
  now += 1500;
  Settle();
  EXPECT_NE(d.Ui.GadgetText(BlackClockLabel), clock);
}

// Against the computer: the user's mate ends the game without a search; a hint then suggests
// nothing and leaves no header behind.
TEST_F(GameStateTest, UsersMateEndsTheGameAndAHintThenDoesNothing) {
  AnswerMessages();
  PasteFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  Clicks({"a1", "a8"});
  ASSERT_EQ(shown, std::vector<std::string>{"Schwarz ist Schachmatt !!!"});
  const auto frames = d.Ui.FrameCount();
  Choose(MenuHint);
  Settle();
  Choose(MenuComputerMove);
  Settle();
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(d.Ui.ColumnTitle(SearchInfoList, 0), "");
  EXPECT_EQ(d.Ui.FrameCount(), frames);
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace zf::ui
