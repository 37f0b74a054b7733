// What the program refuses it says in German, with the reason in German too; bytes of a binary
// file never reach a message.
#include "desktop_fixture.h"

#include "ui/board/reasons.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zf::ui {
namespace {

// Adds nothing to DesktopFixture; its tests use the fixture's Choose, Settle, Path, chosenFile and
// messages as they are.
class GermanMessagesTest : public DesktopFixture {};

// Each English reason must come back exactly as the German text. A path in front is kept, and a
// reason already in German still gets its trailing system error translated.
TEST_F(GermanMessagesTest, ReasonsInGerman) {
  struct Case {
    const char* English;
    const char* German;
  };
  const Case cases[] = {
      {"white pawn on e1", "weißer Bauer auf e1"},
      {"black is in check but not to move", "Schwarz steht im Schach, ist aber nicht am Zug"},
      {"en-passant square 'e3' is not on the right rank", "das En-passant-Feld 'e3' liegt nicht auf der richtigen Reihe"},
      {"halfmove clock 'x' is not a number", "der Halbzugzähler 'x' ist keine Zahl"},
      {"/tmp/a.txt: only 30 of 65 lines", "/tmp/a.txt: nur 30 von 65 Zeilen"},
      {"cannot open /tmp/b.txt: Permission denied", "/tmp/b.txt kann nicht geöffnet werden: Zugriff verweigert"},
      {"/tmp/c.txt: white must have exactly one king", "/tmp/c.txt: Weiß muss genau einen König haben"},
      {"cannot move /a/x.pgn to /a/fertig/x.pgn: Read-only file system",
       "/a/x.pgn kann nicht nach /a/fertig/x.pgn verschoben werden: Dateisystem nur lesbar"},
      {"Der Ordner \"f\" ist nicht beschreibbar: Permission denied", "Der Ordner \"f\" ist nicht beschreibbar: Zugriff verweigert"},
      {"FEN tag: side to move must be 'w' or 'b', not 'x'", "FEN-Tag: die Seite am Zug muss 'w' oder 'b' sein, nicht 'x'"},
  };
  for (const Case& c : cases) EXPECT_EQ(GermanReason(c.English), c.German);
}

// Through the real commands: a pasted FEN, a position file, a binary file loaded as a position.
TEST_F(GermanMessagesTest, RefusalsSayWhyInGerman) {
  // White is to move, yet the en-passant square is e3, on the rank of a white double step, so the
  // paste is refused.
  QGuiApplication::clipboard()->setText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1");
  Choose(MenuPasteFen);
  Settle();
  // Two lines where the loader expects 65, hence "nur 2 von 65 Zeilen".
  std::ofstream(Path("kurz.txt")) << "0\n0\n";
  chosenFile = Path("kurz.txt");
  Choose(MenuLoad);
  Settle();
  std::string binary = "12\n";
  for (int i = 0; i < 80; ++i) binary += static_cast<char>(0x80 + i % 60);
  std::ofstream(Path("bild.txt"), std::ios::binary) << binary << "\n" << std::string(70, '\n');
  chosenFile = Path("bild.txt");
  Choose(MenuLoad);
  Settle();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0],
            "Information: Keine gültige Stellung (FEN): das En-passant-Feld 'e3' liegt nicht auf der richtigen Reihe");
  EXPECT_NE(messages[1].find("nur 2 von 65 Zeilen"), std::string::npos) << messages[1];
  EXPECT_NE(messages[2].find("Zeile 2: keine Zahl"), std::string::npos) << messages[2];
  // No English word, no control byte other than newline, and valid UTF-8: none of the file's raw
  // bytes got through.
  for (const std::string& m : messages) {
    EXPECT_EQ(m.find(" of "), std::string::npos) << m;
    for (unsigned char c : m) EXPECT_TRUE(c >= 0x20 || c == '\n') << m;
    EXPECT_TRUE(QString::fromStdString(m).toUtf8().toStdString() == m) << m;  // valid UTF-8
  }
}

}  // namespace
}  // namespace zf::ui
