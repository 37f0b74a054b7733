// The program as it stands after start-up: the real window, gadgets, menu, board screen and book
// scan, the defaults, and the way out through the close request.
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"
#include "ui/commands/event_loop.h"
#include "ui/game/game.h"

#include "board/fen.h"
#include "board/game_move.h"
#include "book/book.h"
#include "ui/board/board_view.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace zf::ui {
namespace {

// Holds the title and text of one message box shown during start-up.
struct Message {
  std::string Title, Text;
};

// Start() records every message box and answers it with true. It runs StartUp in the temporary
// folder unless another folder is given, with a table of 1 << 12 entries and no raised priority.
class StartUpTest : public testing::Test {
 protected:
  void Start(const std::string& folder = "") {
    d.Ui.SetMessageAnswerer([this](MessageKind, const std::string& title, const std::string& text) {
      messages.push_back({title, text});
      return true;
    });
    StartOptions options;
    options.Folder = folder.empty() ? dir.path().toStdString() : folder;
    options.TableEntries = 1 << 12;
    options.RaisePriority = false;
    StartUp(d, options);
  }
  std::string BookPath() const { return dir.filePath("buch").toStdString(); }
  // The book is truncated first, then receives `records` copies of the game e4 e5 Nf3 scored 1-0.
  // With 0 records the file exists but is empty.
  void WriteBook(int records) {
    std::ofstream(BookPath(), std::ios::binary | std::ios::trunc);
    auto pos = Position::Create();
    std::string error;
    ASSERT_TRUE(PlayUciMoves(*pos, "e2e4 e7e5 g1f3", &error)) << error;
    for (int i = 0; i < records; ++i)
      ASSERT_TRUE(AppendToBook(BookPath(), EncodeBookRecord(pos->Game, "1-0"), &error)) << error;
  }
  static QColor Colour(Rgb c) { return QColor(c.R, c.G, c.B); }

  QTemporaryDir dir;
  Desktop d;
  std::vector<Message> messages;
};

TEST_F(StartUpTest, MainWindowHasItsTitleSizeAndColour) {
  // An empty book is still a book present, so start-up raises no missing-book message here.
  WriteBook(0);
  Start();
  QWidget* frame = d.Ui.WindowWidget(MainWindow);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowTitle(), "Zanderfeld v1.0 demo");
  // The client area has the designed 1024 x 768 size.
  EXPECT_EQ(d.Ui.InnerSize(MainWindow), QSize(1024, 768));
  // The client area sits below the menu bar.
  EXPECT_GT(d.Ui.ClientArea(MainWindow)->y(), 0);
  // The client area is light grey.
  EXPECT_EQ(d.Ui.ClientArea(MainWindow)->palette().color(QPalette::Window), QColor(230, 230, 230));
}

TEST_F(StartUpTest, GadgetsHaveTheirPlacesTextsAndTooltips) {
  WriteBook(0);
  Start();
  struct Case {
    int Gadget;
    QRect Place;
    const char* Text;
    const char* Tip;
  };
  // Each gadget has its exact rectangle in client coordinates, its text and its tooltip. An empty
  // string means no text or no tooltip.
  const Case cases[] = {
      {WhiteClockLabel, {710, 20, 130, 30}, "00 : 00 : 00", ""},
      {BlackClockLabel, {865, 20, 130, 30}, "00 : 00 : 00", ""},
      {InfoList, {680, 515, 315, 210}, "", ""},
      {SearchInfoList, {20, 515, 645, 210}, "", ""},
      {MoveListGadget, {680, 60, 315, 420}, "", ""},
      {BackButton, {765, 485, 60, 25}, "<", "Zug zurück"},
      {ForwardButton, {850, 485, 60, 25}, ">", "Zug vor"},
      {StartButton, {680, 485, 60, 25}, "|<<", "Springt an den Anfang der Partie"},
      {EndButton, {935, 485, 60, 25}, ">>|", "Springt an das Ende der Partie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Gadget);
    QWidget* widget = d.Ui.GadgetWidget(c.Gadget);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), d.Ui.ClientArea(MainWindow));
    EXPECT_EQ(widget->geometry(), c.Place);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(d.Ui.GadgetText(c.Gadget), c.Text);
    EXPECT_EQ(widget->toolTip().toStdString(), c.Tip);
    // This holds only while the four buttons have higher gadget numbers than the labels and lists
    // listed above.
    bool button = c.Gadget >= BackButton;
    EXPECT_EQ(qobject_cast<QPushButton*>(widget) != nullptr, button);
  }
  // A button is a button: its click reaches the queue with its number.
  QTest::mouseClick(d.Ui.GadgetWidget(EndButton), Qt::LeftButton);
  // The click waits in the program's event queue as a gadget event, tagged with the button's
  // number.
  Event e = d.Ui.PollEvent();
  EXPECT_EQ(e.Kind, EventKind::Gadget);
  EXPECT_EQ(e.Gadget, EndButton);
}

TEST_F(StartUpTest, ClockLabelsHaveTheirColoursAndFont) {
  WriteBook(0);
  Start();
  struct Case {
    int Gadget;
    QColor Text;
  };
  // The white clock is drawn in yellow and the black clock in red, both on black.
  for (Case c : {Case{WhiteClockLabel, QColor(255, 255, 0)}, Case{BlackClockLabel, QColor(255, 68, 68)}}) {
    SCOPED_TRACE(c.Gadget);
    auto* label = qobject_cast<QLabel*>(d.Ui.GadgetWidget(c.Gadget));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), c.Text);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(label->frameShadow(), QFrame::Sunken);
    // The requested family is checked here. QFontInfo below checks the family that was actually
    // resolved.
    EXPECT_EQ(label->font().family(), "Liberation Sans");
    EXPECT_EQ(label->font().pointSize(), 12);
    // The font is really there, not a silent stand-in.
    EXPECT_EQ(QFontInfo(label->font()).family(), "Liberation Sans");
  }
}

TEST_F(StartUpTest, ListsHaveTheirColumnsColoursAndSelection) {
  WriteBook(0);
  Start();
  // The colours expected below: the pale list background and the dark blue row text.
  const QColor pale(238, 238, 221), darkBlue(0, 0, 136);
  struct Case {
    int Gadget;
    std::vector<std::pair<QString, int>> Columns;
    QAbstractItemView::SelectionMode Selection;
    bool Grid;
    std::optional<QColor> Background, Text;
  };
  // The search list has one unnamed 1600-pixel column. The move list has two 157-pixel columns, a
  // grid and single selection. An empty optional skips that colour check.
  const Case cases[] = {
      {InfoList, {{"Info", 310}}, QAbstractItemView::ExtendedSelection, false, pale, std::nullopt},
      {SearchInfoList, {{"", 1600}}, QAbstractItemView::ExtendedSelection, false, pale, darkBlue},
      {MoveListGadget, {{"", 157}, {"", 157}}, QAbstractItemView::SingleSelection, true, std::nullopt, darkBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Gadget);
    auto* view = qobject_cast<QTableView*>(d.Ui.GadgetWidget(c.Gadget));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->columnCount(), static_cast<int>(c.Columns.size()));
    for (int i = 0; i < static_cast<int>(c.Columns.size()); ++i) {
      EXPECT_EQ(view->model()->headerData(i, Qt::Horizontal).toString(), c.Columns[i].first);
      EXPECT_EQ(view->columnWidth(i), c.Columns[i].second);
    }
    EXPECT_EQ(view->selectionMode(), c.Selection);
    EXPECT_EQ(view->showGrid(), c.Grid);
    if (c.Background) {
      EXPECT_EQ(view->palette().color(QPalette::Base), *c.Background);
    }
    if (c.Text) {
      // The colour a written row really gets.
      d.Ui.AddRow(c.Gadget, {"x", "y"});
      // Without handling events, the new row may not be in the model yet.
      QCoreApplication::processEvents();  // rows reach the view in bursts
      EXPECT_EQ(view->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), *c.Text);
    }
  }
}

TEST_F(StartUpTest, MenuHasItsTitlesItemsSeparatorsAndCheckMarks) {
  WriteBook(0);
  Start();
  auto* bar = d.Ui.WindowWidget(MainWindow)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  // Per title: items as "number text [check state]", separators as "-".
  std::vector<std::pair<QString, std::vector<std::string>>> expected = {
      {"Datei",
       {"7 Laden\t[ Stellungen / PGN-Dateien ]", "-", "8 Speichern", "-", "21 PGN speichern", "-",
        "22 PGN-Partie öffnen", "-", "19 FEN kopieren", "-", "20 FEN einfügen"}},
      {"Einstellungen",
       {"1 Mensch gegen Mensch [ ]", "-", "2 Mensch gegen Computer [x]", "-", "3 Aufgeben [x]", "-",
        "4 Such Erweiterungen [x]", "-", "18 Buch benutzen [x]", "-", "14 Spiel Stufe", "-",
        "23 Engine wählen ...", "-"}},
      {"Ansicht", {"6 3D-Brett [ ]", "-", "15 Brett drehen"}},
      {"Partie",
       {"9 Neue Partie", "-", "10 Hilfe\t[ Zugvorschlag ]", "-", "11 Analyse\t[ Permanent Brain ] [ ]", "-",
        "12 Stellung eingeben", "-", "13 Computer Zug", "-", "16 PGN Liste", "-", "17 Stop"}},
  };
  // Titles and their items are compared in order, so a moved item or separator also fails the
  // test.
  QList<QAction*> titles = bar->actions();
  ASSERT_EQ(titles.size(), static_cast<qsizetype>(expected.size()));
  for (int t = 0; t < titles.size(); ++t) {
    EXPECT_EQ(titles[t]->text(), expected[t].first);
    ASSERT_NE(titles[t]->menu(), nullptr);
    std::vector<std::string> items;
    for (QAction* a : titles[t]->menu()->actions()) {
      if (a->isSeparator()) {
        items.push_back("-");
        continue;
      }
      // The item number comes from the action's zfMenuItem property, not from its position in the
      // menu.
      std::string line = std::to_string(a->property("zfMenuItem").toInt()) + " " + a->text().toStdString();
      if (a->isCheckable()) line += a->isChecked() ? " [x]" : " [ ]";
      items.push_back(line);
    }
    EXPECT_EQ(items, expected[t].second) << expected[t].first.toStdString();
  }
  // The window layer reads the same marks the loop and the search will read.
  EXPECT_TRUE(d.Ui.MenuChecked(MenuUseBook));
  EXPECT_FALSE(d.Ui.MenuChecked(MenuAnalysis));
}

TEST_F(StartUpTest, StartPositionIsDrawnOnTheBoardScreen) {
  WriteBook(0);
  Start();
  ASSERT_TRUE(d.Ui.ScreenOpen());
  // The board screen is 468 x 489, and the program's state holds the same size.
  EXPECT_EQ(d.Ui.ScreenSize(), QSize(468, 489));
  EXPECT_EQ(d.State.ScreenWidth, 468);
  EXPECT_EQ(d.State.ScreenHeight, 489);
  const QImage start = d.Ui.ShownFrame();
  ASSERT_EQ(start.size(), QSize(468, 489));

  // The same board without white's pieces: exactly white's squares, at the bottom, look different.
  for (int rank = 0; rank < 8; ++rank)
    for (int file = 0; file < 8; ++file)
      if (d.Pos->Board[26 + file + 12 * rank] > 0) d.Pos->Board[26 + file + 12 * rank] = 0;
  // The loop above zeroes every positive square, which holds white's pieces, on a 12-wide board
  // where a1 is 26 and e2 is 26+4+12 = 42. The board is then drawn again so the shown frame
  // changes.
  DrawBoard(d);
  const QImage blackOnly = d.Ui.ShownFrame();
  // Squares are laid out on a 520 x 520 grid and scaled to the screen. For a1, the inner rectangle
  // starts at x = int(28*0.9) = 25 and y = int(448*0.9404) = 421, with size 39 x 41.
  const double sx = 468 / 520.0, sy = 489 / 520.0;
  for (int rank = 0; rank < 8; ++rank) {
    for (int file = 0; file < 8; ++file) {
      // The inner part of the square, away from its neighbours' scaled edges.
      QRect square(int((20 + 60 * file + 8) * sx), int((20 + 60 * (7 - rank) + 8) * sy), int(44 * sx),
                   int(44 * sy));
      // At the start, ranks 1 and 2 hold all of white's pieces, so only those squares may differ.
      bool white = rank < 2;
      EXPECT_EQ(start.copy(square) != blackOnly.copy(square), white) << "file " << file << " rank " << rank;
    }
  }
}

TEST(PieceSprites, EachPieceHasItsPicture) {
  // Each piece code is paired with its sprite number. Code 0, the empty square, has none.
  const std::pair<int, int> table[] = {{11, 1},  {12, 2},  {13, 5},  {14, 6},  {15, 3},  {16, 4},  {-11, 7},
                                       {-12, 8}, {-13, 11}, {-14, 12}, {-15, 9}, {-16, 10}, {0, 0}};
  int nonZero = 0;
  for (int v : PieceSprite) nonZero += v != 0;
  EXPECT_EQ(nonZero, 12);
  // The table is indexed with code + 20, so the negative black codes down to -16 fall inside it.
  for (auto [code, sprite] : table) EXPECT_EQ(PieceSprite[code + 20], sprite) << code;
}

TEST_F(StartUpTest, MissingBookIsSaidOnceAndTheProgramStarts) {
  Start();
  ASSERT_EQ(messages.size(), 1u);
  // With no book file, there is exactly one "info" message, the count is zero and no progress
  // window is left open.
  EXPECT_EQ(messages[0].Title, "info");
  EXPECT_EQ(messages[0].Text, "Buch nicht gefunden");
  EXPECT_EQ(d.State.BookEntryCount, 0);
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_TRUE(d.Ui.WindowExists(MainWindow));
  // RunRound returns true while the program keeps running.
  EXPECT_TRUE(RunRound(d));
}

// Watches for the book progress window while the scan runs.
class ProgressWatch : public QObject {
 public:
  // The filter notes the progress bar when it is shown, and the text of a label shown in the same
  // window. It returns false, so every event still reaches its widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
        Seen = true;
        Maximum = bar->maximum();
        Geometry = bar->geometry();
        WindowSize = bar->window()->size();
        Window = bar->window();
      } else if (auto* label = qobject_cast<QLabel*>(watched); label && Window && label->window() == Window) {
        Text = label->text();
      }
    }
    return false;
  }
  bool Seen = false;
  int Maximum = -1;
  QRect Geometry;
  QSize WindowSize;
  // A QPointer reads as null once the progress window has been destroyed.
  QPointer<QWidget> Window;
  QString Text;
};

TEST_F(StartUpTest, BookScanCountsRecordsBehindTheProgressWindow) {
  // The scan is run for an empty book and for a book with three records. Each run uses a fresh
  // program.
  for (int records : {0, 3}) {
    SCOPED_TRACE(records);
    WriteBook(records);
    Desktop fresh;
    messages.clear();
    ProgressWatch watch;
    // The filter sees the events of the whole application. It is installed only around StartUp, so
    // only the scan's window is recorded.
    qApp->installEventFilter(&watch);
    fresh.Ui.SetMessageAnswerer([this](MessageKind, const std::string& title, const std::string& text) {
      messages.push_back({title, text});
      return true;
    });
    StartOptions options;
    options.Folder = dir.path().toStdString();
    options.TableEntries = 1 << 12;
    options.RaisePriority = false;
    StartUp(fresh, options);
    qApp->removeEventFilter(&watch);

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(fresh.State.BookEntryCount, records);
    EXPECT_TRUE(watch.Seen);
    // The bar's range is the book file's size in bytes.
    EXPECT_EQ(watch.Maximum, QFileInfo(dir.filePath("buch")).size());
    EXPECT_EQ(watch.Geometry, QRect(10, 60, 300, 20));
    EXPECT_EQ(watch.WindowSize, QSize(320, 160));
    EXPECT_EQ(watch.Text, "Bitte warten verarbeite Daten !");
    // The progress window is closed once start-up ends.
    EXPECT_FALSE(fresh.Ui.WindowExists(SecondWindow));
    ShutDown(fresh);
  }
}

// Start-up ends in a new game like any other: the initial position is its first position, the
// game is open, the commands are usable and the book records were counted.
TEST_F(StartUpTest, StartsANewGameOnTheInitialPosition) {
  WriteBook(2);
  Start();
  EXPECT_EQ(d.Game.StartFen, StartFen);
  EXPECT_EQ(ToFen(*d.Pos), StartFen);
  EXPECT_FALSE(d.Game.Ended);
  EXPECT_EQ(d.Game.Phase, GamePhase::Idle);
  // Each of these menu items is enabled once the new game has started.
  for (int item : {MenuNewGame, MenuHint, MenuSavePgn, MenuCopyFen, MenuComputerMove, MenuLevel})
    EXPECT_TRUE(d.Ui.MenuEnabled(item)) << item;
  EXPECT_EQ(d.State.BookEntryCount, 2);
  // Each of the 12 piece images is 48 x 45.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(d.Images[i].size(), QSize(48, 45)) << i;
}

TEST_F(StartUpTest, BookIsLookedForInTheFolderCurrentAtStart) {
  WriteBook(1);
  const QString before = QDir::currentPath();
  // No Folder is set in the options, so the book is looked for in the current directory. That
  // directory is restored right after StartUp.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  d.Ui.SetMessageAnswerer([this](MessageKind, const std::string& title, const std::string& text) {
    messages.push_back({title, text});
    return true;
  });
  StartOptions options;
  options.TableEntries = 1 << 12;
  options.RaisePriority = false;
  StartUp(d, options);
  QDir::setCurrent(before);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(d.State.BookEntryCount, 1);
  // The folder is compared by canonical path, since the stored path and the temporary path may
  // spell it differently.
  EXPECT_EQ(QDir(QString::fromStdString(d.State.StartFolder)).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST_F(StartUpTest, CloseRequestEndsTheProgramAndReleasesEverything) {
  WriteBook(0);
  Start();
  // Other input does not end it.
  QTest::mouseClick(d.Ui.GadgetWidget(BackButton), Qt::LeftButton);
  // After the button click, the program must still be running.
  EXPECT_TRUE(RunRound(d));
  EXPECT_TRUE(RunRound(d));  // a round with nothing to do ends at its time-out

  // The window's own close, as the title bar's button sends it.
  d.Ui.WindowWidget(MainWindow)->close();
  // The close request makes Run return 0. Afterwards the window, the screen, sprite 0, the
  // position and the engine are all gone.
  EXPECT_EQ(ui::Run(d), 0);
  EXPECT_FALSE(d.Ui.WindowExists(MainWindow));
  EXPECT_FALSE(d.Ui.ScreenOpen());
  EXPECT_FALSE(d.Ui.SpriteExists(0));
  EXPECT_EQ(d.Pos, nullptr);
  EXPECT_EQ(d.Engine, nullptr);
  EXPECT_FALSE(RunRound(d));
}

// The real program, started in a folder of its own: it comes up there and writes its window.
TEST(ProgramProcess, WritesAScreenshotOfTheMainWindowAndExitsCleanly) {
  QTemporaryDir dir;
  // An empty book file is created, so start-up shows no missing-book message that would wait for
  // an answer.
  QFile(dir.filePath("buch")).open(QIODevice::WriteOnly);
  const QString shot = QStringLiteral(ZF_SCREENSHOT_DIR "/main_window.png");
  QFile::remove(shot);
  QProcess program;
  program.setWorkingDirectory(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the program run without a display.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ZF_PROGRAM), {"--screenshot", shot});
  // If the program has not finished within 60 seconds, its error output is shown.
  ASSERT_TRUE(program.waitForFinished(60000)) << program.readAllStandardError().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  QImage image(shot);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 1024);
  // The screenshot includes the menu bar, so it is taller than the 768-pixel client area.
  EXPECT_GT(image.height(), 768);  // the menu bar above the client area
}

}  // namespace
}  // namespace zf::ui
