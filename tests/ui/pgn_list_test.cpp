// PGN files on the real program: indexed, listed in their window, a game chosen and replayed;
// the book grown from them by "+", listed by "l-"; the game saved as PGN and opened again.
#include "desktop_fixture.h"
#include "ui/state/desktop.h"

#include "board/types.h"
#include "book/book.h"
#include "ui/commands/event_loop.h"
#include "ui/game/game.h"
#include "ui/windows/pgn_list.h"

#include <QAction>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace zf::ui {
namespace {

namespace fs = std::filesystem;

constexpr const char* ThreeGames = R"([Event "Stadtmeisterschaft"]
[Site "Ulm"]
[White "Berger, Anna"]
[WhiteElo "2105"]
[Black "Krause, Jan"]
[BlackElo "1980"]
[Result "1-0"]

1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0

[Event "Blitz"]
[WhiteElo "1500"]
[White "Ohne Zahl"]
[Black "Schmidt"]
[Result "1/2-1/2"]

1. d4 d5 1/2-1/2

[Event "Kommentare"]
[White "Weiss Spieler"]
[Black "Schwarz Spieler"]
[Result "0-1"]

1. e4 {Königsbauer} e5 (1... c5 2. Nf3) 2. Nf3 $1 Nc6 0-1
)";

class PgnListTest : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    Choose(MenuHumanVsHuman);
    Settle();
  }

  std::string Path(const std::string& name) const { return (fs::path(dir.path().toStdString()) / name).string(); }
  std::string Write(const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
  }
  void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) QTest::keyClick(d.Ui.WindowWidget(MainWindow)->windowHandle(), *k);
  }

  QTableView* View(int gadget) { return qobject_cast<QTableView*>(d.Ui.GadgetWidget(gadget)); }
  // Once the list window's own loop runs: the action, as the user would act there. Should it
  // never come up, the window is closed so that no run hangs.
  void WhenListUp(int gadget, std::function<void()> action) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [this, timer, gadget, action, tries] {
      if (View(gadget) && d.Ui.WindowExists(SecondWindow)) {
        timer->deleteLater();
        timer->stop();
        action();
      } else if (++*tries > 2000) {
        timer->deleteLater();
        timer->stop();
        ADD_FAILURE() << "list window never came up";
      }
    });
    timer->start(10);
  }
  void DoubleClickRow(int gadget, int row) {
    QTableView* view = View(gadget);
    const QRect r = view->visualRect(view->model()->index(row, 1));
    // A double click is a click and a second press soon after.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
  }
  void Key(int gadget, Qt::Key key) { QTest::keyClick(View(gadget), key); }
  std::vector<std::string> Row(int gadget, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < 5; ++c) cells.push_back(d.Ui.CellText(gadget, row, c));
    return cells;
  }
  long BookRecords() {
    long records = -1;
    ScanBook(Path("buch"), &records);
    return records;
  }
};

TEST_F(PgnListTest, FileListedWithEloTextsAndTheChosenGameReplayed) {
  const std::string pgn = Write("partien.pgn", ThreeGames);
  std::string title;
  std::vector<std::vector<std::string>> rows;
  int preselected = -2;
  WhenListUp(PgnListView, [&] {
    title = d.Ui.WindowWidget(SecondWindow)->windowTitle().toStdString();
    for (int r = 0; r < d.Ui.RowCount(PgnListView); ++r) rows.push_back(Row(PgnListView, r));
    preselected = d.Ui.SelectedRow(PgnListView);
    DoubleClickRow(PgnListView, 2);
  });
  OpenPgnFile(d, pgn);

  EXPECT_EQ(title, "PGN 3 Partien");
  const std::vector<std::vector<std::string>> expected = {
      {"1", "Stadtmeisterschaft", "Berger, Anna    ( 2105 )", "Krause, Jan    ( 1980 )", "1-0"},
      {"2", "Blitz", "Ohne Zahl", "Schmidt", "1/2-1/2"},  // the White tag after WhiteElo overwrites it
      {"3", "Kommentare", "Weiss Spieler", "Schwarz Spieler", "0-1"},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(preselected, 0);
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));

  // Comment, variation and glyph left out: the main line's four moves.
  EXPECT_EQ(d.Pgn.PgnCurrentGame, 3);
  ASSERT_EQ(Entries(), 4);
  EXPECT_EQ(Piece("f3"), WhiteKnight);
  EXPECT_EQ(Piece("c6"), BlackKnight);
  EXPECT_EQ(Piece("c7"), BlackPawn);
  ASSERT_EQ(d.Ui.RowCount(MoveListGadget), 2);
  EXPECT_EQ(d.Ui.CellText(MoveListGadget, 0, 0), "2)  g1 - f3");
  EXPECT_EQ(d.Ui.CellText(MoveListGadget, 0, 1), "2)  b8 - c6");
  EXPECT_EQ(d.Ui.ColumnTitle(MoveListGadget, 0), "Weiss Spieler    [ 0 ]");
  EXPECT_EQ(d.Ui.ColumnTitle(MoveListGadget, 1), "Schwarz Spieler    [ 1 ]");
  EXPECT_TRUE(messages.empty());

  // The game goes on from the replayed position.
  Clicks({"f1", "b5"});
  EXPECT_EQ(Entries(), 5);
  EXPECT_EQ(Piece("b5"), WhiteBishop);
}

TEST_F(PgnListTest, ListReopensOnTheChosenRowAndClosesByKeys) {
  const std::string pgn = Write("partien.pgn", ThreeGames);
  WhenListUp(PgnListView, [&] {
    d.Ui.SelectRow(PgnListView, 1);
    Key(PgnListView, Qt::Key_Return);  // Enter chooses as a double click does
  });
  OpenPgnFile(d, pgn);
  ASSERT_EQ(d.Pgn.PgnCurrentGame, 2);
  EXPECT_EQ(Piece("d5"), BlackPawn);
  EXPECT_EQ(d.Ui.ColumnTitle(MoveListGadget, 0), "Ohne Zahl    [ 1/2 ]");
  EXPECT_EQ(d.Ui.ColumnTitle(MoveListGadget, 1), "Schmidt    [ 1/2 ]");

  int preselected = -2;
  bool analysing = true;
  WhenListUp(PgnListView, [&] {
    preselected = d.Ui.SelectedRow(PgnListView);
    analysing = d.Ui.MenuChecked(MenuAnalysis);
    d.Ui.SetMenuChecked(MenuAnalysis, false);  // should it be on, no endless analysis after the list
    Key(PgnListView, Qt::Key_Escape);
  });
  d.Ui.SetMenuChecked(MenuAnalysis, true);  // no analysis runs behind the list
  Choose(MenuPgnList);
  Settle();
  EXPECT_EQ(preselected, 1);
  EXPECT_FALSE(analysing);
  EXPECT_EQ(d.Pgn.PgnCurrentGame, 0);
  EXPECT_EQ(Entries(), 2);  // closed without a choice: the game stays

  // Closed without a choice, the list comes back with no row selected; the close box closes it.
  WhenListUp(PgnListView, [&] {
    preselected = d.Ui.SelectedRow(PgnListView);
    d.Ui.WindowWidget(SecondWindow)->close();
  });
  Choose(MenuPgnList);
  Settle();
  EXPECT_EQ(preselected, -1);
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_TRUE(messages.empty());

  // A new game takes the players' names off the move list.
  Choose(MenuNewGame);
  Settle();
  EXPECT_EQ(d.Ui.ColumnTitle(MoveListGadget, 0), "");
  EXPECT_EQ(d.Ui.ColumnTitle(MoveListGadget, 1), "");
}

TEST_F(PgnListTest, GameFromASetPositionWithBlackToMoveIsSavedFromThatPosition) {
  const std::string pgn = Write("endspiel.pgn", R"([Event "Studie"]
[White "A"]
[Black "B"]
[Result "*"]
[SetUp "1"]
[FEN "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"]

1... Kd7 2. e4 *
)");
  d.Ui.SetFileAnswerer([&](FileKind kind, const std::string&, const std::string&, const std::string&) {
    return kind == FileKind::Open ? pgn : Path("wieder.pgn");
  });
  Choose(MenuOpenPgnGame);
  Settle();
  ASSERT_EQ(Entries(), 3);  // the empty entry of white's first move, then two moves
  EXPECT_EQ(Piece("d7"), BlackKing);
  EXPECT_EQ(Piece("e4"), WhitePawn);
  ASSERT_EQ(d.Ui.RowCount(MoveListGadget), 2);
  EXPECT_EQ(d.Ui.CellText(MoveListGadget, 1, 0), "");
  EXPECT_EQ(d.Ui.CellText(MoveListGadget, 1, 1), "1)  e8 - d7");

  Choose(MenuSavePgn);
  Settle();
  const std::string text = Read(Path("wieder.pgn"));
  EXPECT_NE(text.find("[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("[White \"A\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("1... Kd7 2. e4 *"), std::string::npos) << text;
  EXPECT_TRUE(messages.empty());
}

TEST_F(PgnListTest, ListBeforeAnyFileAndAFileThatCannotBeOpened) {
  Choose(MenuPgnList);
  Settle();
  OpenPgnFile(d, Path("fehlt.pgn"));
  const std::vector<std::string> expected = {"info: Bitte laden Sie zuerst eine PGN Datei ",
                                             "Information: Konnte Datei nicht Öffnen !"};
  EXPECT_EQ(messages, expected);
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
}

TEST_F(PgnListTest, UnplayableMoveIsReported) {
  const std::string pgn = Write("kaputt.pgn", "[Event \"x\"]\n[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 2. Ke3 Nc6 *\n");
  WhenListUp(PgnListView, [&] { DoubleClickRow(PgnListView, 0); });
  OpenPgnFile(d, pgn);
  EXPECT_EQ(Entries(), 2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Halbzug 2"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("\"Ke3\""), std::string::npos) << messages[0];
}

TEST_F(PgnListTest, BookBuiltFromTheFileWhichThenGoesIntoFertig) {
  fs::create_directories(Path("pgn/fertig"));
  const std::string pgn = Write("pgn/partien.pgn", ThreeGames);
  WhenListUp(PgnListView, [&] { Key(PgnListView, Qt::Key_Escape); });
  OpenPgnFile(d, pgn);
  Clicks({"e2", "e4"});
  ASSERT_EQ(BookRecords(), 0);

  Type("+");
  Settle();
  EXPECT_EQ(BookRecords(), 3);
  EXPECT_FALSE(fs::exists(pgn));
  EXPECT_TRUE(fs::exists(Path("pgn/fertig/partien.pgn")));
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_FALSE(d.State.RecordSilently);
  // The game on the board is not the builder's.
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("e4"), WhitePawn);
  EXPECT_EQ(d.Ui.RowCount(MoveListGadget), 1);
  EXPECT_EQ(messages, std::vector<std::string>{"info: 3 Partien ins Buch aufgenommen, 0 ohne Ergebnis übersprungen"});

  // "l-" lists the book as it now stands: per record its count, its moves, its result.
  bool opened = false;
  const std::vector<std::string> listing = BookLister(Path("buch"), &opened);
  std::vector<std::string> shown;
  WhenListUp(BookListView, [&] {
    for (int r = 0; r < d.Ui.RowCount(BookListView); ++r) shown.push_back(d.Ui.CellText(BookListView, r, 0));
    Key(BookListView, Qt::Key_Escape);
  });
  Type("l-");
  Settle();
  ASSERT_FALSE(listing.empty());
  EXPECT_EQ(shown, listing);
  EXPECT_EQ(shown.front(), "5");  // six half-moves of the first game
  EXPECT_EQ(shown[1].rfind("e2-e4 0 ", 0), 0u) << shown[1];
  EXPECT_EQ(shown[7], "1-0");
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_EQ(Entries(), 1);
}

TEST_F(PgnListTest, MissingFertigIsReportedAndTheFileStays) {
  const std::string pgn = Write("pgn/partien.pgn", ThreeGames);
  WhenListUp(PgnListView, [&] { Key(PgnListView, Qt::Key_Escape); });
  OpenPgnFile(d, pgn);
  Type("+");
  Settle();
  EXPECT_EQ(BookRecords(), 0);  // checked before the first record is written
  EXPECT_TRUE(fs::exists(pgn));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("fertig\" fehlt"), std::string::npos) << messages[0];

  // Nothing indexed yet in a fresh program: nothing is written.
  messages.clear();
  d.Pgn = PgnGames();
  Type("+");
  Settle();
  EXPECT_EQ(BookRecords(), 0);
  EXPECT_EQ(messages, std::vector<std::string>{"info: Bitte laden Sie zuerst eine PGN Datei "});
}

TEST_F(PgnListTest, BookThatCannotBeWrittenKeepsTheFileWhereItIs) {
  fs::create_directories(Path("pgn/fertig"));
  const std::string pgn = Write("pgn/partien.pgn", ThreeGames);
  WhenListUp(PgnListView, [&] { Key(PgnListView, Qt::Key_Escape); });
  OpenPgnFile(d, pgn);
  // A folder in the book's place: no record can be appended.
  fs::remove(Path("buch"));
  fs::create_directory(Path("buch"));
  Type("+");
  Settle();
  EXPECT_TRUE(fs::exists(pgn));
  EXPECT_FALSE(fs::exists(Path("pgn/fertig/partien.pgn")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("info: Das Buch konnte nicht geschrieben werden", 0), 0u) << messages[0];
  EXPECT_FALSE(d.State.RecordSilently);
}

TEST_F(PgnListTest, GameSavedAsPgnAndOpenedAgainToPlayOn) {
  struct Case {
    std::vector<const char*> Squares;
    const char* Moves;
    const char* Result;
  };
  const Case cases[] = {
      {{"e2", "e4", "e7", "e5", "g1", "f3", "b8", "c6", "f1", "c4", "g8", "f6", "e1", "g1"},
       "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. O-O *",
       "*"},
      {{"f2", "f3", "e7", "e5", "g2", "g4", "d8", "h4"}, "1. f3 e5 2. g4 Qh4# 0-1", "0-1"},
  };
  const std::string path = Path("partie.pgn");
  d.Ui.SetFileAnswerer([&](FileKind, const std::string&, const std::string&, const std::string&) { return path; });
  AnswerMessages();
  for (const Case& c : cases) {
    Choose(MenuNewGame);
    Settle();
    for (const char* square : c.Squares) Clicks({square});
    fs::remove(path);  // a new file each time: no question
    Choose(MenuSavePgn);
    Settle();
    const std::string text = Read(path);
    SCOPED_TRACE(text);
    std::istringstream lines(text);
    std::string line;
    for (const char* tag : {"[Event ", "[Site ", "[Date ", "[Round ", "[White ", "[Black ", "[Result "}) {
      std::getline(lines, line);
      EXPECT_EQ(line.rfind(tag, 0), 0u) << line;
    }
    EXPECT_NE(text.find(std::string("[Result \"") + c.Result + "\"]"), std::string::npos);
    EXPECT_NE(text.find(c.Moves), std::string::npos);

    Choose(MenuNewGame);
    Settle();
    ASSERT_EQ(Entries(), 0);
    Choose(MenuOpenPgnGame);  // one game in the file: replayed without the list
    Settle();
    EXPECT_EQ(Entries(), static_cast<int>(c.Squares.size() / 2));
    EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  }
  EXPECT_EQ(Piece("h4"), BlackQueen);
  EXPECT_EQ(shown, std::vector<std::string>{"Weis ist Schachmatt !!!"});  // when it was played, not replayed

  // Played on from an earlier move: the rest of the record gives way, the result is open again.
  Press(BackButton);
  Settle();
  Press(BackButton);
  Settle();
  ASSERT_EQ(Entries(), 2);
  Clicks({"d2", "d4"});
  EXPECT_EQ(d.Pos->Game.GameLength, 3);
  fs::remove(path);
  Choose(MenuSavePgn);
  Settle();
  EXPECT_NE(Read(path).find("1. f3 e5 2. d4 *"), std::string::npos) << Read(path);
  EXPECT_TRUE(messages.empty());
}

// The list window as a user sees it, for the documentation.
TEST_F(PgnListTest, Screenshot) {
  const char* names[] = {"Berger, Anna", "Krause, Jan", "Nowak, Piotr", "Lindqvist, Eva", "Moreau, Luc", "Sato, Yuki"};
  const char* results[] = {"1-0", "0-1", "1/2-1/2"};
  std::string pgn;
  for (int i = 0; i < 40; ++i) {
    pgn += "[Event \"Vereinsturnier " + std::to_string(2020 + i % 5) + "\"]\n";
    pgn += std::string("[White \"") + names[i % 6] + "\"]\n[WhiteElo \"" + std::to_string(1800 + 17 * i) + "\"]\n";
    pgn += std::string("[Black \"") + names[(i + 2) % 6] + "\"]\n[BlackElo \"" + std::to_string(2100 - 11 * i) + "\"]\n";
    pgn += std::string("[Result \"") + results[i % 3] + "\"]\n\n1. e4 e5 " + results[i % 3] + "\n\n";
  }
  const std::string file = Write("turnier.pgn", pgn);
  WhenListUp(PgnListView, [&] {
    d.Ui.SelectRow(PgnListView, 4);
    QCoreApplication::processEvents();
    d.Ui.WindowWidget(SecondWindow)->grab().save(ZF_SCREENSHOT_DIR "/pgn_list.png");
    Key(PgnListView, Qt::Key_Escape);
  });
  OpenPgnFile(d, file);
  EXPECT_TRUE(QImage(ZF_SCREENSHOT_DIR "/pgn_list.png").width() >= 800);
}

}  // namespace
}  // namespace zf::ui
