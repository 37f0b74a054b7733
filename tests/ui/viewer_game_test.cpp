// The real 3D viewer beside the real program on one X server (Xvfb, Qt's xcb platform): a game
// played by clicks into the viewer's board and buttons, made by xdotool through the X server as a
// mouse would, and a move on the main board that the viewer follows. What the viewer shows is read
// from its report file and compared with the program's own board after every step.
#include "desktop_fixture.h"
#include "distinct_colours.h"
#include "viewer_driver.h"

#include "ui/windows/fen_clipboard.h"
#include "ui/link/viewer_link.h"
#include "ui/commands/viewer_commands.h"

#include <sys/resource.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <cerrno>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

namespace zf::ui {
namespace {

using zf::testing::ViewerShows;

constexpr int kWaitMs = 60000;  // generous: Mesa draws in software on a shared machine
constexpr int kViewerX = 1040;  // the viewer's place, right of the main window

class ViewerGameTest : public DesktopFixture {
 protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("DISPLAY") || QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    if (!zf::testing::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: apt-get install xdotool";
    DesktopFixture::SetUp();
    ASSERT_TRUE(QDir(dir.path()).mkpath("3d-gfx"));
    ASSERT_TRUE(QFile::copy(ZF_VIEWER, dir.filePath(ViewerProgramPath)));
    report = Path("viewer_report.txt");
    setenv("ZF_VIEWER_REPORT", report.c_str(), 1);
    d.Ui.WindowWidget(MainWindow)->move(0, 0);
    Settle();
  }
  void TearDown() override {
    if (d.Viewer) StopViewerLink(d);
    unsetenv("ZF_VIEWER_REPORT");
  }

  // Rounds of the program until the condition holds; false after the wait.
  bool Until(const std::function<bool()>& done, int ms = kWaitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > ms) return false;
      if (!RunRound(d)) return done();
    }
    return true;
  }

  std::optional<ViewerShows> Shows() const { return ViewerShows::Read(report); }

  std::array<int, 64> ProgramBoard() const { return zf::testing::SquaresOfBoard(d.Pos->Board); }

  // The viewer shows the program's board, newer than the one counted before, and has settled.
  bool InStep(int boardsBefore) {
    const auto shows = Shows();
    return shows && shows->boards > boardsBefore && !shows->animating && shows->board == ProgramBoard();
  }
  int BoardsShown() const {
    const auto shows = Shows();
    return shows ? shows->boards : 0;
  }

  // Menu item 6, the viewer put right of the main window.
  void StartViewer() {
    Choose(Menu3dBoard);
    ASSERT_TRUE(Until([&] { return InStep(0); })) << "the viewer did not show the start position";
    EXPECT_TRUE(d.Ui.MenuChecked(Menu3dBoard));
    ASSERT_TRUE(Until([&] { return zf::testing::XMoveWindow("Zanderfeld 3D", kViewerX, 0); }, 10000));
    ASSERT_TRUE(Until([&] {
      const auto shows = Shows();
      return shows && shows->buttons.count("Neue Partie") && shows->buttons.at("Neue Partie").first > kViewerX;
    })) << "the viewer did not move";
  }

  void ClickInViewer(const std::string& square) {
    const auto shows = Shows();
    ASSERT_TRUE(shows && shows->squares.count(square)) << square;
    ASSERT_TRUE(zf::testing::XClick(shows->squares.at(square))) << "xdotool failed on " << square;
    RunRound(d);
  }
  void PressInViewer(const std::string& button) {
    const auto shows = Shows();
    ASSERT_TRUE(shows && shows->buttons.count(button)) << button;
    ASSERT_TRUE(zf::testing::XClick(shows->buttons.at(button))) << "xdotool failed on " << button;
  }

  // A move by two clicks on the viewer's squares; the program's answer follows when it is the
  // computer's turn. Waits until the game has the plies and the viewer shows its board.
  void MoveInViewer(const char* from, const char* to, int pliesAfter) {
    const int before = BoardsShown();
    ClickInViewer(from);
    ClickInViewer(to);
    ASSERT_TRUE(Until([&] { return Entries() == pliesAfter && InStep(before); }))
        << from << to << ": " << Entries() << " plies in the game, the viewer showed " << BoardsShown() << " boards";
  }
  void PressAndWait(const std::string& button, int pliesAfter) {
    const int before = BoardsShown();
    PressInViewer(button);
    ASSERT_TRUE(Until([&] { return Entries() == pliesAfter && InStep(before); }))
        << button << ": " << Entries() << " plies in the game";
  }

  // The whole X screen, both windows on it.
  QImage Screen() const { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
  void SaveScreen(const char* name) const {
    const QString path = QStringLiteral(ZF_SCREENSHOT_DIR "/") + name;
    QFile::remove(path);
    EXPECT_TRUE(Screen().save(path)) << path.toStdString();
  }

  std::string report;
};

TEST_F(ViewerGameTest, AGamePlayedThroughTheViewersClicksAndButtons) {
  StartViewer();

  // A move on the main board: the viewer follows it, then the computer's answer.
  int before = BoardsShown();
  Clicks({"d2", "d4"});
  ASSERT_TRUE(Until([&] { return Entries() == 2 && InStep(before); })) << Entries() << " plies";

  // Moves by clicks into the 3D board.
  // (The computer's answer may take on the square moved to: the square left tells.)
  MoveInViewer("c2", "c4", 4);
  EXPECT_EQ(Piece("c2"), 0);
  MoveInViewer("g1", "f3", 6);
  EXPECT_EQ(Piece("g1"), 0);
  SaveScreen("viewer_game.png");
  const QImage screen = Screen();
  EXPECT_GT(zf::testing::DistinctColours(screen, QRect(0, 0, 1024, 780)), 40u) << "the main window looks blank";
  EXPECT_GT(zf::testing::DistinctColours(screen, QRect(kViewerX, 0, 880, 700)), 40u) << "the 3D view looks blank";

  // The viewer's buttons: one move back, forward again, the computer moves for us.
  const auto afterThree = ProgramBoard();
  PressAndWait("Zug zurück", 5);
  EXPECT_NE(ProgramBoard(), afterThree);
  PressAndWait("Zug vor", 6);
  EXPECT_EQ(ProgramBoard(), afterThree);
  PressAndWait("Computer zieht", 7);
  EXPECT_EQ(d.Pos->SideToMove, Black) << "the computer played White's move; Black is ours now";
  // Clicks on two empty squares are no move: nothing happens to the game.
  std::vector<std::string> empty;
  for (int square = 16; square < 48 && empty.size() < 2; ++square)
    if (ProgramBoard()[square] == 0) empty.push_back(zf::viewer::SquareName(square));
  ClickInViewer(empty[0]);
  ClickInViewer(empty[1]);
  Settle();
  EXPECT_EQ(Entries(), 7);

  PressAndWait("Neue Partie", 0);
  EXPECT_EQ(Piece("e2"), 11);
  EXPECT_EQ(Shows()->board, ProgramBoard());

  // Menu item 6 again: the viewer goes, its mark too.
  Choose(Menu3dBoard);
  Settle();
  EXPECT_FALSE(d.Ui.MenuChecked(Menu3dBoard));
  EXPECT_FALSE(d.Viewer && d.Viewer->Running());
}

TEST_F(ViewerGameTest, APawnPromotedThroughTheViewersChoice) {
  ASSERT_TRUE(NewGameFromFen(d, "4k3/P6p/8/8/8/8/8/4K3 w - - 0 1"));
  Settle();
  StartViewer();
  // The program waits for the viewer's answer inside its move: the choice is clicked from a timer.
  QTimer chooser;
  bool clicked = false;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    const auto shows = Shows();
    if (clicked || !shows || !shows->promotion || !shows->buttons.count("Springer")) return;
    clicked = true;
    SaveScreen("viewer_promotion.png");
    EXPECT_TRUE(zf::testing::XClick(shows->buttons.at("Springer")));
  });
  chooser.start(50);
  const int before = BoardsShown();
  ClickInViewer("a7");
  ClickInViewer("a8");
  ASSERT_TRUE(Until([&] { return Entries() >= 1 && Piece("a8") == 15; })) << "no knight on a8";
  EXPECT_TRUE(clicked) << "the viewer never showed its promotion choice";
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow)) << "the program's own chooser opened";
  ASSERT_TRUE(Until([&] { return Entries() == 2 && InStep(before); })) << "the viewer lost step";
}

}  // namespace
// The program runs with a raised priority where it may; the viewer it starts runs at the normal one.
TEST_F(ViewerGameTest, ViewerRunsAtNormalPriority) {
  errno = 0;
  const int before = getpriority(PRIO_PROCESS, 0);
  if (setpriority(PRIO_PROCESS, 0, -5) != 0) GTEST_SKIP() << "the priority cannot be raised here";
  StartViewer();
  int viewerNice = 99;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state, field;
    long parent = 0;
    if (!(stat >> pid >> name >> state >> parent) || parent != getpid() || name != "(divuvu-3d-i)") continue;
    // Field 19 is the nice value; fields 5 to 18 come first.
    for (int k = 5; k <= 19 && stat >> field; ++k) {
    }
    viewerNice = std::stoi(field);
  }
  setpriority(PRIO_PROCESS, 0, before);
  EXPECT_EQ(viewerNice, 0);
}

}  // namespace zf::ui
