// The search's poll in the desktop program: a long search takes what the user does in the window
// and stops for it.
#include "desktop_fixture.h"
#include "search/search.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zf::ui {
namespace {

TEST(SearchPoll, LongSearchStopsForAMenuChoiceAClickOrTheCloseRequest) {
  struct Case {
    const char* Name;
    std::function<void(Desktop&)> Act;
    EventKind Kind;
    bool Close;
  };
  const Case cases[] = {
      {"menu", [](Desktop& d) { d.Ui.MenuAction(MenuFlipBoard)->trigger(); }, EventKind::Menu, false},
      {"button", [](Desktop& d) { QTest::mouseClick(d.Ui.GadgetWidget(BackButton), Qt::LeftButton); },
       EventKind::Gadget, false},
      {"close", [](Desktop& d) { d.Ui.WindowWidget(MainWindow)->close(); }, EventKind::Close, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    Desktop d;
    d.Ui.SetMessageAnswerer([](MessageKind, const std::string&, const std::string&) { return true; });
    StartInFolder(d, dir, 1 << 14);
    QTimer::singleShot(100, [&] { c.Act(d); });
    SearchLimits limits;
    limits.Analysis = true;  // endless: only the user ends it
    limits.Book = false;
    SearchResult result = d.Engine->Start(limits);
    EXPECT_EQ(result.Outcome, SearchOutcome::Stopped);
    EXPECT_EQ(d.State.Current.Kind, c.Kind);
    EXPECT_EQ(d.State.CloseRequested, c.Close);
    ShutDown(d);
  }
}

}  // namespace
}  // namespace zf::ui
