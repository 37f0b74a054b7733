// Position files and FEN on the real program: "Speichern" with its overwrite question, "Laden"
// with its failures, and the position through the clipboard.
#include "desktop_fixture.h"

#include "board/fen.h"
#include "ui/windows/fen_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWindow>

#include <sstream>

namespace zf::ui {
namespace {

// Every test starts with Human vs. Human chosen, so the clicks below play the moves of both sides
// and no side waits for a computer reply.
class PositionFileUiTest : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    Choose(MenuHumanVsHuman);
    Settle();
  }
  // Settling after the choice lets the item's messages, requesters and file writes finish before
  // the expectations read them.
  void Run(int item) {
    Choose(item);
    Settle();
  }
  // The file is read in binary, so its line ends reach Line() unchanged.
  std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Line n (from 1) of the file, without its line end.
  std::string Line(const std::string& path, int n) {
    std::istringstream in(FileText(path));
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(in, line);
    // A carriage return is cut off, so a line ending in CRLF compares equal to the bare number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
};

// Four Save attempts run in order: cancelled, first write, refused overwrite and accepted
// overwrite. A Load then brings the last saved position back.
TEST_F(PositionFileUiTest, SavedOverwrittenOnlyWhenAgreedAndLoadedAgain) {
  const std::string file = Path("stellung.txt");
  // chosenFile is still unset, so the requester comes back without a file. Only its title is
  // recorded, and no message is shown.
  Run(MenuSave);  // cancelled: nothing at all
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(requesters, std::vector<std::string>{"Datei Speichern"});

  chosenFile = file;
  Clicks({"e2", "e4"});
  Run(MenuSave);
  EXPECT_EQ(messages, std::vector<std::string>{"Information: Stellung wurde erfolgreich gespeichert !!"});
  EXPECT_EQ(Line(file, 13), "0");   // e2
  EXPECT_EQ(Line(file, 29), "11");  // e4
  EXPECT_EQ(Line(file, 65), "1");   // black to move
  const std::string first = FileText(file);

  Clicks({"e7", "e5"});
  messages.clear();
  // The overwrite question is answered with no, so the file must stay byte for byte what the first
  // save wrote.
  answers = {false};
  Run(MenuSave);
  EXPECT_EQ(messages, (std::vector<std::string>{"Information: Datei existiert bereits, überschreiben ?",
                                                "Information: Stellung wurde nicht gespeichert !!"}));
  EXPECT_EQ(FileText(file), first);

  messages.clear();
  answers = {true};
  Run(MenuSave);
  EXPECT_EQ(messages, (std::vector<std::string>{"Information: Datei existiert bereits, überschreiben ?",
                                                "Information: Stellung wurde erfolgreich gespeichert !!"}));
  EXPECT_EQ(Line(file, 53), "0");    // e7
  EXPECT_EQ(Line(file, 37), "-11");  // e5
  EXPECT_EQ(Line(file, 65), "0");

  Run(MenuNewGame);
  // A clock field is set to a non-zero value so the load can be shown to reset it.
  d.State.WhiteClock[5] = 7;
  messages.clear();
  Run(MenuLoad);
  EXPECT_TRUE(messages.empty()) << messages.front();
  // The two moves played are not part of the loaded position. It comes back with full castling
  // rights, no en-passant square and counters 0 1.
  EXPECT_EQ(ToFen(*d.Pos), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1");
  // The loaded position starts with an empty move history.
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(d.State.WhiteClock[5], 0);
  Clicks({"g1", "f3"});  // played on from there
  EXPECT_EQ(Piece("f3"), WhiteKnight);
}

TEST_F(PositionFileUiTest, FailedLoadsChangeNothing) {
  // 65 empty lines give 64 empty squares and an empty side line. The file can be opened, but the
  // position has no kings.
  std::ofstream(Path("kings.txt")) << std::string(65, '\n');  // 64 empty squares: no kings
  struct Case {
    std::string File;
    std::string Message;
  } cases[] = {
      {"", "Information: Konnte Datei nicht Öffnen !"},  // requester cancelled
      {Path("fehlt.txt"), "Information: Konnte Datei nicht Öffnen !"},
      {Path("kings.txt"), "Information: Stellung nicht geladen: "},
  };
  // One move is played first, so Entries() == 1 shows that each failed load left the history
  // alone.
  Clicks({"d2", "d4"});
  const std::string before = ToFen(*d.Pos);
  for (const Case& c : cases) {
    messages.clear();
    chosenFile = c.File;
    Run(MenuLoad);
    ASSERT_EQ(messages.size(), 1u) << c.File;
    // rfind(prefix, 0) == 0 is a starts-with test, because the refusal message has its reason
    // appended.
    EXPECT_EQ(messages[0].rfind(c.Message, 0), 0u) << messages[0];
    EXPECT_EQ(ToFen(*d.Pos), before) << c.File;
    EXPECT_EQ(Entries(), 1);
  }
  // The requester opened for all three cases, including the cancelled one.
  EXPECT_EQ(requesters, std::vector<std::string>(3, "Datei Laden"));
}

TEST_F(PositionFileUiTest, FenPastedKeepsCastlingAndEnPassantAndIsCopiedBack) {
  const std::string fen = "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 0 12";
  // The spaces before the FEN and the newline after it must be trimmed, since the copy made next
  // has to equal the bare FEN.
  QGuiApplication::clipboard()->setText(QString::fromStdString("  " + fen + "\n"));
  Run(MenuPasteFen);
  EXPECT_TRUE(messages.empty());
  QGuiApplication::clipboard()->clear();
  Run(MenuCopyFen);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), fen);

  // The FEN grants white only K, so white's queen-side castling is refused and row 5 of the info
  // list shows "Fehler".
  Clicks({"e1", "c1"});  // the queen side's right is not in the FEN
  EXPECT_EQ(Cell(InfoList, 5, 0), "Fehler");
  // The en-passant square d6 comes from the FEN, so e5xd6 removes the pawn on d5.
  Clicks({"e5", "d6"});  // the en-passant capture is
  EXPECT_EQ(Piece("d5"), Empty);
  EXPECT_EQ(Piece("d6"), WhitePawn);
  // Black still has the q right, so e8-c8 castles and the rook lands on d8.
  Clicks({"e8", "c8"});
  EXPECT_EQ(Piece("d8"), BlackRook);
  // By the usual keys.
  QGuiApplication::clipboard()->clear();
  QWidget* frame = d.Ui.WindowWidget(MainWindow);
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame->windowHandle(), Qt::Key_C, Qt::ControlModifier);
  Settle();
  // The expected FEN follows the three moves. White has only K left and black has no rights left.
  // The halfmove clock is 1 because the capture reset it and black's castling counted. The move
  // number is 13 after black's move.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "2kr3r/8/3P4/8/8/8/8/R3K2R w K - 1 13");
  QGuiApplication::clipboard()->setText(QString::fromStdString(fen));
  QTest::keyClick(frame->windowHandle(), Qt::Key_V, Qt::ControlModifier);
  Settle();
  // Ctrl+V with the original FEN brings back exactly the position that was pasted.
  EXPECT_EQ(ToFen(*d.Pos), fen);
}

// Five texts are refused in turn: an empty one, no FEN at all, two white kings, an unknown side
// letter, and black to move while the king on e1 is in check from the rook on e2.
TEST_F(PositionFileUiTest, FenThatIsNoPlayablePositionIsRefused) {
  Clicks({"e2", "e4"});
  const std::string before = ToFen(*d.Pos);
  for (const char* text : {"", "Hallo", "4k3/8/8/8/8/8/8/4K2K w - - 0 1", "4k3/8/8/8/8/8/8/4K3 x - - 0 1",
                           "4k3/8/8/8/8/8/4r3/4K3 b - - 0 1"}) {
    messages.clear();
    QGuiApplication::clipboard()->setText(text);
    Run(MenuPasteFen);
    ASSERT_EQ(messages.size(), 1u) << text;
    EXPECT_EQ(messages[0].rfind("Information: Keine gültige Stellung (FEN): ", 0), 0u) << messages[0];
    EXPECT_EQ(ToFen(*d.Pos), before) << text;
    EXPECT_EQ(Entries(), 1);
  }
}

}  // namespace
}  // namespace zf::ui
