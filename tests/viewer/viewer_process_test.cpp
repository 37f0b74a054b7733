// The real viewer on a real X server (xvfb-run, Mesa): it takes the start position and a board
// update over its pipes, draws them, and says goodbye with "HERE 0" when its input ends or it is
// told to stop.
#include "child_process.h"
#include "distinct_colours.h"
#include "start_position.h"

#include <QImage>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zf::viewer {
namespace {

using zf::testing::ChildProcess;

bool HaveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The viewer under xvfb-run; the first line it prints is its process id.
std::unique_ptr<ChildProcess> StartViewer(const std::string& screenshot, pid_t* pid) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::string command = "echo $$; exec '" ZF_VIEWER "'";
  if (!screenshot.empty()) command += " --screenshot '" + screenshot + "'";
  auto viewer = std::make_unique<ChildProcess>(
      std::vector<std::string>{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", command});
  const auto first = viewer->ReadLine(30000);
  *pid = first ? std::atoi(first->c_str()) : 0;
  return viewer;
}

void SendStartLines(ChildProcess& viewer) {
  for (int code : testing::StartCells()) ASSERT_TRUE(viewer.Send(std::to_string(code)));
}

TEST(ViewerProgram, FollowsABoardUpdateAndSaysGoodbyeWhenItsInputEnds) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is missing: apt-get install xvfb xauth";
  const std::string shot = ZF_SCREENSHOT_DIR "/viewer.png";
  std::remove(shot.c_str());
  pid_t pid = 0;
  auto viewer = StartViewer(shot, &pid);
  ASSERT_GT(pid, 0) << "the viewer did not start";
  SendStartLines(*viewer);
  ASSERT_TRUE(viewer->WaitFor("ok", 30000)) << "no request after the start position";

  ASSERT_TRUE(viewer->Send("brett_neu"));
  for (const std::string& data : testing::AfterE4()) {
    ASSERT_TRUE(viewer->ReadLine(10000)) << "no line before the data line " << data.substr(0, 10);
    ASSERT_TRUE(viewer->Send(data));
  }
  // Ready again once the board is taken; a plain "ok" is answered by the next "ok".
  ASSERT_EQ(viewer->ReadLine(10000), "ok");
  ASSERT_TRUE(viewer->Send("ok"));
  ASSERT_EQ(viewer->ReadLine(10000), "ok");

  // The view settles after the move's slide and is saved.
  QImage image;
  for (int i = 0; i < 100 && image.isNull(); ++i) {
    usleep(100000);
    image.load(QString::fromStdString(shot));
  }
  ASSERT_FALSE(image.isNull()) << "no picture of the 3D view";
  EXPECT_GT(image.width(), 400);
  EXPECT_GT(zf::testing::DistinctColours(image, image.rect()), 40u) << "the picture looks blank";

  viewer->CloseInput();
  EXPECT_TRUE(viewer->WaitFor("HERE 0", 10000));
  ASSERT_TRUE(viewer->Exited(15000));
  EXPECT_EQ(viewer->ExitCode(), 0);
}

TEST(ViewerProgram, ToldToStopItClosesWithGoodbye) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is missing: apt-get install xvfb xauth";
  pid_t pid = 0;
  auto viewer = StartViewer("", &pid);
  ASSERT_GT(pid, 0);
  SendStartLines(*viewer);
  // Garbage first: it must not end the viewer nor draw an answer.
  for (const std::string& line : {std::string("OK"), std::string("\x01\x02\xff"), std::string("brett_neu"),
                                  std::string("1 2 3"), std::string(50000, 'z')})
    ASSERT_TRUE(viewer->Send(line));
  ASSERT_TRUE(viewer->WaitFor("ok", 30000));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_TRUE(viewer->WaitFor("HERE 0", 10000));
  ASSERT_TRUE(viewer->Exited(15000));
  EXPECT_EQ(viewer->ExitCode(), 0);
}

}  // namespace
}  // namespace zf::viewer
