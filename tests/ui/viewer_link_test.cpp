// The 3D board link against a scripted stand-in viewer (fake_viewer.cpp): what the program writes,
// how it answers, what the viewer's lines do to the game, and a hostile viewer.
#include "board/fen.h"
#include "board/game_move.h"
#include "desktop_fixture.h"
#include "ui/board/board_view.h"
#include "ui/link/viewer_link.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace zf::ui {
namespace {

namespace fs = std::filesystem;

class ViewerLinkTest : public DesktopFixture {
 protected:
  // The stand-in as the viewer of the start folder, running these steps.
  void Install(const std::string& script) {
    fs::create_directories(Path("3d-gfx"));
    // A viewer started before may still run the old file: a new file, not the old one rewritten.
    fs::remove(Path("3d-gfx/divuvu-3d-i"));
    fs::copy_file(ZF_FAKE_VIEWER, Path("3d-gfx/divuvu-3d-i"));
    std::ofstream(Path("script")) << script;
    setenv("ZF_FAKE_VIEWER_SCRIPT", Path("script").c_str(), 1);
    setenv("ZF_FAKE_VIEWER_LOG", Path("log").c_str(), 1);
  }
  // Every line the viewer read so far.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(Path("log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Lets the viewer's step "go NAME" pass.
  void Go(const char* name) { std::ofstream(Path(name)) << ""; }

  bool RunUntil(const std::function<bool()>& done, int ms = 8000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) RunRound(d);
    return done();
  }
  bool LogHas(size_t lines) {
    return RunUntil([&] { return Log().size() >= lines; });
  }
  void SwitchOn() {
    Choose(Menu3dBoard);
    Settle();
    ASSERT_TRUE(d.Ui.MenuChecked(Menu3dBoard));
  }
  void SetPosition(const char* fen) {
    std::string error;
    ASSERT_TRUE(SetFromFen(*d.Pos, fen, &error)) << error;
    NewGameSetup(d);
  }
  // Viewer processes of this program, zombies included.
  static int ViewerChildren() {
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string pid, name, state;
      long parent = 0;
      if (stat >> pid >> name >> state >> parent && parent == getpid() && name == "(divuvu-3d-i)") ++found;
    }
    return found;
  }
  // Presses a button of window 1 once it is up.
  void WhenChooserUp(int button) {
    auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, button] {
      // The window may be up before its buttons are.
      if (!d.Ui.WindowExists(SecondWindow) || !d.Ui.GadgetWidget(button)) return;
      timer->stop();
      timer->deleteLater();
      Press(button);
    });
    timer->start(20);
  }
};

// The 144 cells at the start, "ok" while nothing is pending, then the board after a move.
TEST_F(ViewerLinkTest, StartLinesThenTheBoardAtTheNextOk) {
  Install("read 144\nsay 3d-ready\nsay ok\nread 1\ngo moved\n"
          "say ok\nread 1\nsay ok\nread 1\nsay ok\nread 1\nsay ok\nread 1\nsay ok\nread 1\nsay ok\nread 1\n");
  Choose(MenuHumanVsHuman);
  SwitchOn();
  ASSERT_TRUE(LogHas(145));
  std::vector<std::string> log = Log();
  for (int cell = 0; cell < BoardCells; ++cell) ASSERT_EQ(log[cell], std::to_string(d.Pos->Board[cell])) << cell;
  EXPECT_EQ(log[0], "1");
  EXPECT_EQ(log[A1], "12");
  EXPECT_EQ(log[A1 + 7 * 12 + 4], "-14");  // the black king on e8
  EXPECT_EQ(log[144], "ok");

  Clicks({"e2", "e4"});
  ASSERT_EQ(Entries(), 1);
  Go("moved");
  ASSERT_TRUE(LogHas(151));
  log = Log();
  EXPECT_EQ(log[145], "brett_neu");
  const std::string& cells = log[146];
  EXPECT_EQ(cells.rfind("12 15 16 13 14 16 15 12 1 1 1 1 11 11 11 11 0 11 11 11 1 1 1 1 ", 0), 0u) << cells;
  EXPECT_EQ(std::count(cells.begin(), cells.end(), ' '), 92);
  EXPECT_EQ(cells.back(), ' ');
  EXPECT_NE(cells.find(" 0 0 0 0 11 0 0 0 "), std::string::npos);  // the pawn on e4
  EXPECT_EQ(log[147], std::to_string(A1 + 12 + 4));
  EXPECT_EQ(log[148], std::to_string(A1 + 36 + 4));
  EXPECT_EQ(log[149], std::to_string(d.Pos->LastMoveType));
  EXPECT_EQ(log[150], "0");  // slid, not drawn statically
}

// A line ended by a carriage return and a line feed is one line: each "ok" fetches one data line.
TEST_F(ViewerLinkTest, CrLfEndsOneLine) {
  Install("read 144\ngo moved\nsay ok\r\nread 1\nsay ok\r\nsay ok\r\n");
  Choose(MenuHumanVsHuman);
  SwitchOn();
  ASSERT_TRUE(LogHas(144));
  Clicks({"e2", "e4"});
  Go("moved");
  ASSERT_TRUE(LogHas(147));
  for (int i = 0; i < 30; ++i) RunRound(d);
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 147u);
  EXPECT_EQ(log[144], "brett_neu");
  EXPECT_EQ(std::count(log[145].begin(), log[145].end(), ' '), 92);
  EXPECT_EQ(log[146], std::to_string(A1 + 12 + 4));
}

// A pending board waits behind the promotion question; the viewer's "5" makes a rook.
TEST_F(ViewerLinkTest, PromotionQuestionGoesBeforeAPendingBoard) {
  Install("read 144\ngo ready\nsleep 300\nsay ok\nread 1\nsay 5\nsay ok\nread 1\n");
  Choose(MenuHumanVsHuman);
  SetPosition("8/P6p/8/8/8/8/8/k6K w - - 0 1");
  SwitchOn();
  DrawStatically(d);  // a board is pending
  Go("ready");
  Clicks({"a7", "a8"});
  ASSERT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("a8"), WhiteRook);
  EXPECT_EQ(d.Pos->Game[0].Kind, KindPromoteRook);
  ASSERT_TRUE(LogHas(146));
  EXPECT_EQ(Log()[144], "umwandlung");
  EXPECT_EQ(Log()[145], "brett_neu");
}

// A silent viewer: the chooser takes over after the wait.
TEST_F(ViewerLinkTest, SilentViewerDuringPromotionFallsBackToTheChooser) {
  Install("read 144\n");
  Choose(MenuHumanVsHuman);
  SetPosition("8/P6p/8/8/8/8/8/k6K w - - 0 1");
  SwitchOn();
  WhenChooserUp(3);  // the knight
  Clicks({"a7", "a8"});
  ASSERT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("a8"), WhiteKnight);
}

// Square lines, "OK" unanswered, the four commands; after "|<<" or ">>|" the commands step once.
TEST_F(ViewerLinkTest, SquareLinesAndTheFourCommands) {
  Install("read 144\nsay OK\nsay e2e4\nread 1\ngo played\nsay zug_zurueck\nread 1\ngo back\n"
          "say zug_vor\nread 1\ngo forward\nsay ziehen\nread 1\ngo computer\nsay neue_partie\nread 1\n");
  Choose(MenuHumanVsHuman);
  SwitchOn();
  ASSERT_TRUE(RunUntil([&] { return Entries() == 1; }));
  EXPECT_EQ(Piece("e4"), WhitePawn);
  Clicks({"e7", "e5"});
  ASSERT_EQ(Entries(), 2);
  Press(EndButton);
  Settle();
  d.Pos->PvLength = 7;

  Go("played");
  ASSERT_TRUE(RunUntil([&] { return Entries() == 1; }));
  for (int i = 0; i < 20; ++i) RunRound(d);
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(d.Pos->PvLength, 7);  // unlike the buttons
  Press(StartButton);
  Settle();
  ASSERT_EQ(Entries(), 0);

  Go("back");
  ASSERT_TRUE(RunUntil([&] { return Entries() == 1; }));
  for (int i = 0; i < 20; ++i) RunRound(d);
  EXPECT_EQ(Entries(), 1);

  Choose(MenuHumanVsComputer);
  Settle();
  Go("forward");
  ASSERT_TRUE(RunUntil([&] { return Entries() == 2; }));  // the computer's move

  Go("computer");
  ASSERT_TRUE(RunUntil([&] { return Entries() == 0 && Log().size() >= 149; }));
  EXPECT_EQ(Piece("e2"), WhitePawn);
  for (int i = 0; i < 20; ++i) RunRound(d);
  // "OK" got no answer: one "ok" for each of the five other lines.
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 149u);
  for (size_t i = 144; i < log.size(); ++i) EXPECT_EQ(log[i], "ok");
}

// Signed off or gone by itself: the mark is cleared, the signed-off viewer's input is closed, and
// the game goes on.
TEST_F(ViewerLinkTest, ViewerThatLeavesClearsTheMark) {
  for (const char* script : {"read 144\nsay HERE 0\n", "read 144\nexit\n"}) {
    SCOPED_TRACE(script);
    fs::remove(Path("log"));
    Install(script);
    Choose(Menu3dBoard);
    ASSERT_TRUE(LogHas(144));
    ASSERT_TRUE(RunUntil([&] { return !d.Ui.MenuChecked(Menu3dBoard); }));
    EXPECT_FALSE(d.Viewer->Running());
    if (std::string(script).find("HERE") != std::string::npos) {
      ASSERT_TRUE(LogHas(145));  // its input was closed
      EXPECT_EQ(Log().back(), "END");
    }
  }
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "e4"});
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(ViewerChildren(), 0);  // both reaped
}

// Missing or not executable: the mark is set, nothing else; chosen again it is cleared.
TEST_F(ViewerLinkTest, ViewerThatCannotStart) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    if (present) {
      fs::create_directories(Path("3d-gfx"));
      std::ofstream(Path("3d-gfx/divuvu-3d-i")) << "not a program\n";
      fs::permissions(Path("3d-gfx/divuvu-3d-i"), fs::perms::owner_read | fs::perms::owner_write);
    }
    SwitchOn();
    EXPECT_FALSE(d.Viewer->Running());
    DrawStatically(d);
    Settle();
    EXPECT_TRUE(d.Ui.MenuChecked(Menu3dBoard));
    Choose(Menu3dBoard);
    Settle();
    EXPECT_FALSE(d.Ui.MenuChecked(Menu3dBoard));
  }
}

// Garbage, a flood of long lines with square names in them, then an end in the middle of
// "brett_neu": the game goes on from the main board all along.
TEST_F(ViewerLinkTest, HostileViewerNeitherFreezesNorFloodsTheGame) {
  Install("read 144\ngarbage 3000\nflood 60 20000\ngo moved\nsay ok\nawait brett_neu\nsay ok\nread 1\nexit\n");
  SwitchOn();
  Clicks({"e2", "e4"});
  ASSERT_TRUE(RunUntil([&] { return Entries() == 2; }));  // the computer answered
  EXPECT_LE(d.State.ClickInput.size(), 4u);
  for (int i = 0; i < 100; ++i) {
    RunRound(d);
    EXPECT_LE(d.State.ClickInput.size(), 4u);
  }
  Go("moved");
  ASSERT_TRUE(RunUntil([&] { return !d.Ui.MenuChecked(Menu3dBoard); }));
  Clicks({"d2", "d4"});
  ASSERT_TRUE(RunUntil([&] { return Entries() == 4; }));
}

// One game through clicks, typed moves, the buttons and the viewer's squares and commands, with
// take-backs over an en-passant capture and a castling: it ends where the same moves played on a
// fresh board end.
TEST_F(ViewerLinkTest, GameByEveryDoorEndsInTheReplayedPosition) {
  Install("read 144\ngo one\nsay a7a6\nread 1\ngo two\nsay zug_zurueck\nread 1\ngo three\nsay e5d6\nread 1\n"
          "go four\nsay zug_zurueck\nread 1\n");
  Choose(MenuHumanVsHuman);
  SwitchOn();
  auto type = [this](const char* move) {
    d.Ui.SetGadgetText(MoveEntryField, move);
    QTest::keyClick(d.Ui.GadgetWidget(MoveEntryField), Qt::Key_Return);
    Settle();
  };
  Clicks({"e2", "e4"});
  Go("one");
  ASSERT_TRUE(RunUntil([&] { return Entries() == 2; }));
  type("e5");
  type("d5");
  Clicks({"e5", "d6"});  // en passant
  ASSERT_EQ(Entries(), 5);
  Go("two");
  ASSERT_TRUE(RunUntil([&] { return Entries() == 4; }));
  EXPECT_EQ(Piece("d5"), BlackPawn);
  Go("three");
  ASSERT_TRUE(RunUntil([&] { return Entries() == 5; }));
  type("Sf6");
  Clicks({"g1", "f3"});
  type("e6");
  Clicks({"f1", "e2", "f8", "e7", "e1", "g1"});  // castling
  ASSERT_EQ(Entries(), 11);
  Go("four");
  ASSERT_TRUE(RunUntil([&] { return Entries() == 10; }));
  Press(BackButton);
  Settle();
  type("Lxd6");
  Clicks({"e1", "g1"});  // castling again
  Press(StartButton);
  Settle();
  Press(EndButton);
  Settle();
  Clicks({"c7", "c6"});
  ASSERT_EQ(Entries(), 12);
  std::unique_ptr<Position> replay = Position::Create();
  std::string error;
  ASSERT_TRUE(PlayUciMoves(*replay, "e2e4 a7a6 e4e5 d7d5 e5d6 g8f6 g1f3 e7e6 f1e2 f8d6 e1g1 c7c6", &error)) << error;
  EXPECT_EQ(ToFen(*d.Pos), ToFen(*replay));
}

// Squares clicked in the viewer during the analysis are clicks like the board's: the move is tried
// at once.
TEST_F(ViewerLinkTest, ViewerSquaresDuringTheAnalysisArePlayedAtOnce) {
  Install("read 144\ngo one\nsay e2e4\nread 1\n");
  SwitchOn();
  Choose(MenuAnalysis);
  int entriesSeen = -1;
  QTimer::singleShot(300, d.Ui.WindowWidget(MainWindow), [this] { Go("one"); });
  QTimer::singleShot(2500, d.Ui.WindowWidget(MainWindow), [&] { entriesSeen = Entries(); });
  QTimer::singleShot(3000, d.Ui.WindowWidget(MainWindow), [this] { Choose(MenuAnalysis); });  // ends it, whatever came before
  ASSERT_TRUE(RunUntil([&] { return entriesSeen >= 0 && !d.Ui.MenuChecked(MenuAnalysis); }));
  EXPECT_GE(entriesSeen, 1);
  EXPECT_EQ(d.Pos->Game[0].To, A1 + 3 * 12 + 4);  // e4
}

// The viewer's commands obey the rules of the menu: refused while the computer thinks (not kept
// for later), and while the analysis runs they end it and are carried out at once.
TEST_F(ViewerLinkTest, ViewerCommandsFollowTheMenusRules) {
  for (const char* command : {"neue_partie", "ziehen"}) {
    SCOPED_TRACE(command);
    fs::remove(Path("one"));
    Install(std::string("read 144\ngo one\nsay ") + command + "\nread 1\n");
    Choose(MenuNewGame);
    Settle();
    SwitchOn();
    d.State.LevelMoveTimeMs = 1500;
    QTimer::singleShot(300, d.Ui.WindowWidget(MainWindow), [this] { Go("one"); });
    Clicks({"e2", "e4"});  // the computer thinks meanwhile
    ASSERT_EQ(Entries(), 2);
    ASSERT_TRUE(LogHas(145));  // the command was answered
    for (int i = 0; i < 50; ++i) RunRound(d);
    EXPECT_EQ(Entries(), 2);
    Choose(Menu3dBoard);
    Settle();
    d.State.LevelMoveTimeMs = 100;
  }
  // During the analysis: "Neue Partie" at once.
  fs::remove(Path("one"));
  Install("read 144\ngo one\nsay neue_partie\nread 1\n");
  SwitchOn();
  Choose(MenuAnalysis);
  QTimer::singleShot(300, d.Ui.WindowWidget(MainWindow), [this] { Go("one"); });
  QTimer::singleShot(4000, d.Ui.WindowWidget(MainWindow), [this] { Choose(MenuAnalysis); });
  ASSERT_TRUE(RunUntil([&] { return Entries() == 0; }, 3000));
  Choose(MenuAnalysis);
  Settle();
}

// With the viewer running, the program's own chooser opens at once beside the viewer's question,
// and the viewer's answer counts even when it comes while a board is being sent.
TEST_F(ViewerLinkTest, PromotionChooserOpensAtOnceAndAnAnswerDuringABoardCounts) {
  Install("read 144\ngo ready\nsay ok\nread 1\ngo asked\nsay 7\nread 1\nsay ok\nread 1\nsay ok\nread 1\n"
          "say ok\nread 1\nsay ok\nread 1\n");
  Choose(MenuHumanVsHuman);
  SetPosition("8/P6p/8/8/8/8/8/k6K w - - 0 1");
  SwitchOn();
  DrawStatically(d);  // a board is pending
  Go("ready");
  ASSERT_TRUE(LogHas(145));  // "brett_neu" went out; the link waits for the viewer's next line
  QElapsedTimer clock;
  qint64 chooserAfter = -1;
  auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
  QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
    if (!d.Ui.WindowExists(SecondWindow) || !d.Ui.GadgetWidget(0)) return;
    timer->stop();
    chooserAfter = clock.elapsed();
    Go("asked");
  });
  timer->start(20);
  // Should the answer be lost, the queen is chosen in the chooser.
  QTimer::singleShot(5000, d.Ui.WindowWidget(MainWindow), [this] {
    if (d.Ui.GadgetWidget(0)) Press(0);
  });
  clock.start();
  Clicks({"a7", "a8"});
  ASSERT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("a8"), WhiteKnight);
  EXPECT_GE(chooserAfter, 0);
  EXPECT_LT(chooserAfter, 2000);  // not after a wait for the viewer
}

// Switched off, and at the program's end: no viewer process is left.
TEST_F(ViewerLinkTest, StoppingLeavesNoViewerProcess) {
  Install("read 144\n");
  SwitchOn();
  ASSERT_TRUE(LogHas(144));
  Choose(Menu3dBoard);
  Settle();
  EXPECT_FALSE(d.Viewer->Running());
  fs::remove(Path("log"));
  SwitchOn();
  ASSERT_TRUE(LogHas(144));
  ShutDown(d);
  // Asked to close first: its input ended, and it wrote "END".
  EXPECT_EQ(Log().back(), "END");
  EXPECT_EQ(ViewerChildren(), 0);
}

}  // namespace
}  // namespace zf::ui
