// The user's files on the real program: a game saved into an existing PGN collection, the book
// grown by "+" all or nothing, keys typed while a list is open.
#include "desktop_fixture.h"

#include "../files/small_disk.h"
#include "book/book.h"
#include "files/pgn_index.h"
#include "files/position_file.h"
#include "ui/windows/pgn_game_file.h"
#include "ui/windows/pgn_list.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zf::ui {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" endings as bytes, which the blank-line test compares exactly.
std::string Read(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// Games of a collection, each a short real game with its result.
std::string Collection(int games, int firstNumber = 1) {
  // Openings and results cycle with i % 3, so every game has a result. Collection(4), for example,
  // ends 1-0, 0-1, 1/2-1/2, 1-0, and all four can go into the book.
  const char* openings[] = {"1. e4 e5 2. Nf3 Nc6", "1. d4 d5 2. c4 e6", "1. c4 c5 2. Nc3 Nc6"};
  const char* results[] = {"1-0", "0-1", "1/2-1/2"};
  std::string text;
  for (int i = 0; i < games; ++i) {
    const int n = firstNumber + i;
    text += "[Event \"Turnier " + std::to_string(n) + "\"]\n[Site \"Ulm\"]\n[White \"Weiss " + std::to_string(n) +
            "\"]\n[Black \"Schwarz " + std::to_string(n) + "\"]\n[Result \"" + results[i % 3] + "\"]\n\n" +
            openings[i % 3] + " " + results[i % 3] + "\n\n";
  }
  return text;
}

// A failed scan gives -1, so an unreadable file never matches an expected count.
int GamesIn(const std::string& path) {
  PgnGames games;
  std::string error;
  return ScanPgnFile(path, &games, &error) ? games.PgnGameCount : -1;
}

class PgnFilesTest : public DesktopFixture {
 protected:
  // Human against human, so no computer reply adds to the game that gets saved.
  void SetUp() override {
    DesktopFixture::SetUp();
    Choose(MenuHumanVsHuman);
    Settle();
  }
  std::string Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The PGN list of the file, closed at once or after `inList`, as the user does there.
  void OpenAndList(const std::string& path, std::function<void()> inList = {}) {
    InList({[this, inList] {
      if (inList) inList();
      QTest::keyClick(d.Ui.GadgetWidget(PgnListView), Qt::Key_Escape);
    }});
    OpenPgnFile(d, path);
    listStepper.stop();
  }
  // As WhileOpen, but only once the list is up: the scan's progress window comes first.
  void InList(std::vector<std::function<void()>> steps) {
    // Disconnecting first drops the handler from an earlier call, which would otherwise run the
    // steps a second time.
    listSteps = std::move(steps);
    listStepper.disconnect();
    QObject::connect(&listStepper, &QTimer::timeout, &listStepper, [this] {
      // A tick is skipped while a step runs, since steps can process events and fire the timer
      // again. It is also skipped while events are pending, or while the scan's progress window is
      // up instead of the list.
      if (inListStep || d.Ui.PendingEvents() > 0 || !d.Ui.GadgetWidget(PgnListView)) return;
      // The steps are used up but the list is still open: posting Close lets OpenPgnFile return
      // before the test fails.
      if (listSteps.empty()) {
        listStepper.stop();
        d.Ui.PostEvent({EventKind::Close, SecondWindow});
        ADD_FAILURE() << "the list was still open after the last step";
        return;
      }
      // The step is removed before it runs, so a nested tick cannot run it twice.
      auto step = std::move(listSteps.front());
      listSteps.erase(listSteps.begin());
      inListStep = true;
      step();
      inListStep = false;
    });
    listStepper.start(50);
  }
  QTimer listStepper;
  std::vector<std::function<void()>> listSteps;
  bool inListStep = false;
  // Keys go to the main window, where the board treats them as commands.
  void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) QTest::keyClick(d.Ui.WindowWidget(MainWindow)->windowHandle(), *k);
  }
  // This stays -1 unless ScanBook writes a count.
  long BookRecords() {
    long records = -1;
    ScanBook(Path("buch"), &records);
    return records;
  }
  // chosenFile answers the save dialog that MenuSavePgn opens.
  void SaveAs(const std::string& path) {
    chosenFile = path;
    Choose(MenuSavePgn);
    Settle();
  }
};

// The first queued answer decides on adding. After a no, a second question about overwriting
// follows. The game saved is "1. f3 *".
TEST_F(PgnFilesTest, SavingOntoACollectionAsksToAddOrOverwrite) {
  const std::string path = Write(Path("collection.pgn"), Collection(20));
  const std::string old = Read(path);
  Clicks({"f2", "f3"});
  struct Case {
    std::deque<bool> Answers;
    int Games;         // in the file afterwards
    bool Overwritten;  // the old games gone
  };
  const Case cases[] = {
      {{false, false}, 20, false},  // neither: the file stays as it was
      {{true}, 21, false},          // added at the end
      {{false, true}, 1, true},     // replaced by the one game
  };
  for (const Case& c : cases) {
    // Each case starts from the untouched 20 games.
    Write(path, old);
    messages.clear();
    answers = c.Answers;
    SaveAs(path);
    SCOPED_TRACE(Read(path));
    // Every queued answer used up means exactly as many questions came as were expected.
    EXPECT_TRUE(answers.empty());
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string("Information: ") + PgnFileAppendQuestion);
    EXPECT_EQ(GamesIn(path), c.Games);
    // rfind(old, 0) == 0 is true when the file still begins with all the old games.
    EXPECT_EQ(Read(path).rfind(old, 0) == 0, !c.Overwritten);
    EXPECT_EQ(Read(path).find("1. f3 *") != std::string::npos, c.Games != 20);
  }
  // Only the last case's messages are left: the add question, then the overwrite question.
  EXPECT_EQ(messages, (std::vector<std::string>{std::string("Information: ") + PgnFileAppendQuestion,
                                                std::string("Information: ") + PositionFileExists}));

  // A new file is written without a question.
  messages.clear();
  SaveAs(Path("neu.pgn"));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(GamesIn(Path("neu.pgn")), 1);
}

// Whatever the file ends with, exactly one blank line must separate the old game from the added
// one, in LF or CRLF form.
TEST_F(PgnFilesTest, AddedGameStartsAfterABlankLineWhateverTheFileEndsWith) {
  Clicks({"e2", "e4"});
  for (const std::string ending : {"", "\n", "\r\n", "\n\n"}) {
    const std::string path = Write(Path("c.pgn"), "[Event \"A\"]\n[Result \"1-0\"]\n\n1. d4 1-0" + ending);
    answers = {true};
    SaveAs(path);
    EXPECT_EQ(GamesIn(path), 2) << Read(path);
    const std::string text = Read(path);
    const size_t added = text.find("[Event \"Zanderfeld");
    ASSERT_NE(added, std::string::npos);
    // 9 is the length of "1. d4 1-0", so old points just past the old game's result.
    const size_t old = text.find("1. d4 1-0") + 9;
    const std::string between = text.substr(old, added - old);
    EXPECT_TRUE(between == "\n\n" || between == "\r\n\n" || between == "\r\n\r\n") << text;
  }
}

// Both ways of saving are tried on a disk with no room: adding, and overwriting after a no.
TEST_F(PgnFilesTest, FullDiskLeavesTheCollectionAsItWas) {
  testing::SmallDisk disk(Path("klein"));
  const std::string path = Write(disk.File("collection.pgn"), Collection(20));
  const std::string old = Read(path);
  Clicks({"e2", "e4", "e7", "e5"});
  AnswerMessages();
  for (const std::deque<bool>& answer : {std::deque<bool>{true}, std::deque<bool>{false, true}}) {
    disk.LeaveRoom(0);
    messages.clear();
    answers = answer;
    SaveAs(path);
    // Room is freed before the checks, so reading and listing the folder work.
    disk.Free();
    EXPECT_EQ(Read(path), old);
    // Only the original file may remain in the folder, with no temporary file beside it.
    EXPECT_EQ(disk.Names(), std::vector<std::string>{"collection.pgn"});  // no temporary file left
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind("Information: Konnte Datei nicht Speichern !", 0), 0u) << messages.back();
  }
}

// "+" is typed on the board after the list is closed and acts on the games last listed. Four games
// have results and one has "*", so four records are added and one game is skipped.
TEST_F(PgnFilesTest, PlusReportsWhatItDidAndASecondPlusAddsNothing) {
  fs::create_directories(Path("pgn/fertig"));
  const std::string text = Collection(4) + "[Event \"offen\"]\n[Result \"*\"]\n\n1. e4 *\n\n";
  const std::string pgn = Write(Path("pgn/partien.pgn"), text);
  OpenAndList(pgn);
  Type("+");
  Settle();
  EXPECT_EQ(BookRecords(), 4);
  EXPECT_EQ(messages, std::vector<std::string>{"info: 4 Partien ins Buch aufgenommen, 1 ohne Ergebnis übersprungen"});
  EXPECT_EQ(d.State.BookEntryCount, 4);

  // The same listed games again, and then a copy of the file: the book stays as it is.
  const std::string book = Read(Path("buch"));
  messages.clear();
  Type("+");
  Settle();
  // The copy holds the same games, so "+" on it must find every game already in the book.
  Write(Path("pgn/kopie.pgn"), text);
  OpenAndList(Path("pgn/kopie.pgn"));
  Type("+");
  Settle();
  EXPECT_EQ(Read(Path("buch")), book);
  // The first message comes from the repeated "+", the second from the copy.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("nicht gelesen"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("schon im Buch"), std::string::npos) << messages[1];
  EXPECT_TRUE(fs::exists(Path("pgn/kopie.pgn")));
}

// "++" typed while the list is up must be dropped, not queued until the list closes.
TEST_F(PgnFilesTest, KeysTypedWhileTheListIsOpenAreNotCarriedOutLater) {
  fs::create_directories(Path("pgn/fertig"));
  const std::string pgn = Write(Path("pgn/partien.pgn"), Collection(3));
  OpenAndList(pgn, [this] { Type("++"); });
  Settle();
  EXPECT_EQ(BookRecords(), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(fs::exists(pgn));
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  // The board's keys work again once the list is closed.
  Type("+");
  Settle();
  // Three records show that one "+" now works on the three listed games.
  EXPECT_EQ(BookRecords(), 3);
}

TEST_F(PgnFilesTest, Latin1TagsAndALongListShownWhole) {
  // The first game's tags in Latin-1 as older collections have them, the second's in UTF-8; then
  // enough games for six-digit numbers.
  std::string text =
      "[Event \"Z\xFCrich\"]\n[White \"Polg\xE1r, Judit\"]\n[Black \"Gro\xDF\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
      "[Event \"K\xC3\xB6ln\"]\n[White \"M\xC3\xBCller\"]\n[Black \"B\"]\n[Result \"*\"]\n\n1. d4 *\n\n";
  // 100000 more games make 100002 in all, so the last number has six digits.
  for (int i = 0; i < 100000; ++i) text += "[Event \"x\"]\n\n1. c4 *\n\n";
  const std::string pgn = Write(Path("alt.pgn"), text);
  QTableView* view = nullptr;
  std::vector<std::string> cells;
  int numberWidth = 0, textWidth = 0;
  bool scrollbarAtFirst = true, scrollbarAfter = true;
  QRect afterResize;
  // The first step reads cells and widths, then resizes. The second step runs on a later tick,
  // after layout, and Return on row 0 loads that game and closes the list.
  InList({[&] {
               view = qobject_cast<QTableView*>(d.Ui.GadgetWidget(PgnListView));
               // Row 0's columns 0 to 3 give number, event, White and Black. Row 1, column 2 is
               // the second game's White.
               for (int c = 0; c < 4; ++c) cells.push_back(Cell(PgnListView, 0, c));
               cells.push_back(Cell(PgnListView, 1, 2));
               numberWidth = view->columnWidth(0);
               textWidth = view->fontMetrics().horizontalAdvance("100002");
               scrollbarAtFirst = view->horizontalScrollBar()->isVisible();
               d.Ui.WindowWidget(SecondWindow)->resize(1000, 700);
             },
             [&] {
               afterResize = d.Ui.GadgetRect(PgnListView);
               scrollbarAfter = view->horizontalScrollBar()->isVisible();
               view->selectRow(0);
               QTest::keyClick(view, Qt::Key_Return);
             }});
  OpenPgnFile(d, pgn);
  listStepper.stop();
  Settle();
  // The Latin-1 bytes must come out as ü, á and ß, and the UTF-8 name must be kept as it is.
  EXPECT_EQ(cells, (std::vector<std::string>{"1", "Zürich", "Polgár, Judit", "Groß", "Müller"}));
  // The column must fit "100002" with more than 4 pixels to spare.
  EXPECT_GT(numberWidth, textWidth + 4) << "the number column cuts 100002";
  EXPECT_FALSE(scrollbarAtFirst);
  EXPECT_EQ(afterResize.size(), QSize(1000, 700));
  EXPECT_FALSE(scrollbarAfter);
  // The players as the move list's headings, and in the saved game, as UTF-8.
  EXPECT_EQ(d.Ui.ColumnTitle(MoveListGadget, 0).find("Polgár"), 0u) << d.Ui.ColumnTitle(MoveListGadget, 0);
  answers = {false, true};
  // The name read as Latin-1 must be written back as UTF-8.
  SaveAs(Path("gespeichert.pgn"));
  EXPECT_NE(Read(Path("gespeichert.pgn")).find("[White \"Polgár, Judit\"]"), std::string::npos)
      << Read(Path("gespeichert.pgn"));
}

// While the book is built, the progress bar counts games done out of the 300 listed. The label's
// text must fit vertically inside its parent.
TEST_F(PgnFilesTest, PlusShowsGamesDoneOfGamesListedWithItsTextWhole) {
  fs::create_directories(Path("pgn/fertig"));
  const std::string pgn = Write(Path("pgn/viele.pgn"), Collection(300));
  OpenAndList(pgn);
  std::vector<QString> counts;
  bool textWhole = false;
  // Looks in whenever the builder lets the window's events run.
  QTimer look;
  // A zero timer fires whenever the builder lets events run, sampling each progress state.
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* bar = qobject_cast<QProgressBar*>(d.Ui.GadgetWidget(BookProgressBar));
    auto* label = qobject_cast<QLabel*>(d.Ui.GadgetWidget(BookProgressText));
    // Nothing is recorded until the progress window and both of its widgets exist.
    if (!bar || !label || !d.Ui.WindowExists(SecondWindow)) return;
    counts.push_back(bar->text());
    const QRect text = label->fontMetrics().boundingRect(label->text());
    // top is where the text starts when centred in the label. textWhole is overwritten on each
    // tick, so the last sample decides.
    const int top = label->y() + (label->height() - text.height()) / 2;
    textWhole = top >= 0 && top + text.height() <= label->parentWidget()->height();
  });
  look.start(0);
  Type("+");
  Settle();
  look.stop();
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.front().endsWith(" von 300 Partien"), true) << counts.front().toStdString();
  EXPECT_NE(std::find(counts.begin(), counts.end(), "64 von 300 Partien"), counts.end());
  EXPECT_TRUE(textWhole);
  EXPECT_EQ(BookRecords(), 300);
}

}  // namespace
}  // namespace zf::ui
