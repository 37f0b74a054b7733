// Moves typed into the field "Zug:" on the real program, in English and German notation.
#include "desktop_fixture.h"

#include "board/fen.h"
#include "ui/windows/fen_clipboard.h"
#include "ui/windows/move_entry.h"

#include <QLineEdit>
#include <QWindow>

namespace zf::ui {
namespace {

// Fixture for typing into the move field; each helper works on the live main window that
// DesktopFixture starts.
class MoveEntryTest : public DesktopFixture {
 protected:
  QLineEdit* Field() { return qobject_cast<QLineEdit*>(d.Ui.GadgetWidget(MoveEntryField)); }
  // Focus comes first so the key clicks reach the field and not the board. Return submits the
  // text, and Settle lets the program act on it before the caller checks anything.
  void Type(const std::string& text) {
    Field()->setFocus();
    QTest::keyClicks(Field(), QString::fromStdString(text));
    QTest::keyClick(Field(), Qt::Key_Return);
    Settle();
  }
  // GameIndex counts the played entries, so index - 1 is the newest move. Call this only after
  // Entries() shows that a move exists.
  const GameEntry& LastMove() const { return d.Pos->Game[d.Pos->Game.GameIndex - 1]; }
};

// Set-ups for the cases. After 1.e4 e5, the bishop, queen and king can leave the back rank.
// Castles has only kings and rooks, with every right kept. Promotes has a white pawn on e7 with e8
// free.
constexpr const char* AfterE4E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
constexpr const char* Castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* Promotes = "8/p3P1k1/8/8/8/8/8/4K3 w - - 0 1";

// German letters stand beside English ones: S knight, L bishop, D queen, T rook. Surrounding
// spaces, dashes, "=" and a trailing "+" must all be accepted.
TEST_F(MoveEntryTest, TypedMovesInBothLanguagesArePlayed) {
  struct Case {
    const char* Fen;
    const char* Typed;
    const char* From;
    const char* To;
    // For a promotion this is the new piece, so "e8S+" expects a knight on e8.
    int Piece;  // on the target afterwards
  } cases[] = {
      {StartFen.data(), "e2e4", "e2", "e4", WhitePawn},
      {StartFen.data(), "e2-e4", "e2", "e4", WhitePawn},
      {StartFen.data(), "e4", "e2", "e4", WhitePawn},
      {StartFen.data(), "Nf3", "g1", "f3", WhiteKnight},
      {StartFen.data(), " Sf3 ", "g1", "f3", WhiteKnight},
      {AfterE4E5, "Lb5", "f1", "b5", WhiteBishop},
      {AfterE4E5, "Dh5", "d1", "h5", WhiteQueen},
      {AfterE4E5, "Qh5", "d1", "h5", WhiteQueen},
      {AfterE4E5, "Ke2", "e1", "e2", WhiteKing},
      {Castles, "O-O", "e1", "g1", WhiteKing},
      {Castles, "0-0-0", "e1", "c1", WhiteKing},
      {Castles, "Td1", "a1", "d1", WhiteRook},
      {Castles, "Rhf1", "h1", "f1", WhiteRook},
      {Promotes, "e8=D", "e7", "e8", WhiteQueen},
      {Promotes, "e8S+", "e7", "e8", WhiteKnight},
      {Promotes, "e7e8r", "e7", "e8", WhiteRook},
  };
  // With a human on both sides no reply is played, so each typed move makes exactly one entry.
  Choose(MenuHumanVsHuman);
  for (const Case& c : cases) {
    ASSERT_TRUE(NewGameFromFen(d, c.Fen));
    Type(c.Typed);
    // On failure, the last program message shows why the typed move was refused.
    ASSERT_EQ(Entries(), 1) << c.Typed << " " << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(SquareName(LastMove().From), c.From) << c.Typed;
    EXPECT_EQ(SquareName(LastMove().To), c.To) << c.Typed;
    EXPECT_EQ(d.Pos->Board[SquareFromName(c.To)], c.Piece) << c.Typed;
    EXPECT_EQ(Field()->text(), "") << c.Typed;
    EXPECT_EQ(d.Ui.RowCount(MoveListGadget), 1) << c.Typed;
  }
  // Castling moved the rook as well.
  ASSERT_TRUE(NewGameFromFen(d, Castles));
  Type("O-O");
  // Lowercase letters must work for castling too, here by Black. The placement then shows king g1
  // and rook f1, king c8 and rook d8.
  Type("o-o-o");
  EXPECT_EQ(PlacementText(d.Pos->Board), "2kr3r/8/8/8/8/8/8/R4RK1");
  EXPECT_TRUE(messages.empty());
}

// Each refused move gives exactly one message quoting the text, plays nothing and leaves the text
// in the field.
TEST_F(MoveEntryTest, WrongMovesAreAnsweredAndNothingIsPlayed) {
  Choose(MenuHumanVsHuman);
  // The position stays at the start throughout, because nothing is played. "Ke2" and "O-O" are
  // blocked by White's own pieces, "e7e5" moves Black's pawn with White to move, and "e9" names no
  // square.
  for (const char* typed : {"e2e5", "e7e5", "Sf4", "Ke2", "O-O", "xyz", "Lc4", "e9"}) {
    messages.clear();
    Type(typed);
    EXPECT_EQ(messages, std::vector<std::string>{std::string("Information: Zug nicht möglich: ") + typed});
    EXPECT_EQ(Entries(), 0) << typed;
    EXPECT_EQ(Field()->text().toStdString(), typed);  // left for correcting
    // Clearing is needed because a refused move stays in the field.
    Field()->clear();
  }
  // Two knights can go to d2.
  ASSERT_TRUE(NewGameFromFen(d, "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1"));
  messages.clear();
  // The knights on b1 and f1 both reach d2, so the file letter in "Sbd2" is needed.
  Type("Sd2");
  EXPECT_EQ(messages, std::vector<std::string>{"Information: Zug nicht eindeutig: Sd2"});
  Field()->clear();
  Type("Sbd2");
  EXPECT_EQ(Piece("d2"), WhiteKnight);
  EXPECT_EQ(Piece("b1"), Empty);
  // A pinned piece may not leave its line.
  ASSERT_TRUE(NewGameFromFen(d, "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1"));
  messages.clear();
  // The rook on e7 pins the bishop on e2 to the king on e1.
  Type("Ld3");
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Piece("e2"), WhiteBishop);
}

// No mode is chosen here, so the computer plays Black and White is to move again after two
// entries.
TEST_F(MoveEntryTest, TheComputerAnswersATypedMove) {
  Type("d4");
  EXPECT_EQ(Entries(), 2);
  EXPECT_EQ(d.Pos->SideToMove, White);
  EXPECT_EQ(Cell(MoveListGadget, 0, 0), "1)  d2 - d4");
}

TEST_F(MoveEntryTest, KeysTypedIntoTheFieldAreNoCommands) {
  Choose(MenuHumanVsHuman);
  Type("e4");
  ASSERT_EQ(Entries(), 1);
  // Left would step back and "z" would make the computer move, were they typed on the board.
  Choose(MenuHumanVsComputer);
  Settle();
  QWidget* frame = d.Ui.WindowWidget(MainWindow);
  frame->activateWindow();
  // Key clicks sent to the window handle only reach the focused widget once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QWindow* window = frame->windowHandle();
  Field()->setFocus();
  QTest::keyClick(window, Qt::Key_Left);
  QTest::keyClick(window, Qt::Key_Z);
  Settle();
  EXPECT_EQ(Entries(), 1);
  // Left only moved the cursor and "z" became text, so the game still has one entry.
  EXPECT_EQ(Field()->text(), "z");
  // Escape gives the keys back to the board; Enter there brings the field back.
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(Field()->hasFocus());
  EXPECT_EQ(Field()->text(), "");
  // With focus back on the board, Left takes e4 back.
  QTest::keyClick(window, Qt::Key_Left);
  Settle();
  EXPECT_EQ(Entries(), 0);
  QTest::keyClick(window, Qt::Key_Return);
  Settle();
  EXPECT_TRUE(Field()->hasFocus());
}

}  // namespace
}  // namespace zf::ui
