// The real message box opens over the window that caused it, also over one kept on top.
#include "desktop_fixture.h"
#include "ui/windows/setup_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace zf::ui {
namespace {

class MessagePlacementTest : public DesktopFixture {};

TEST_F(MessagePlacementTest, SetUpWindowsMessageOpensAboveIt) {
  Choose(MenuHumanVsHuman);
  Settle();
  d.Ui.SetMessageAnswerer(nullptr);  // the real box this time
  struct Seen {
    QWidget* Parent = nullptr;
    bool OnTop = false;
    QString Text;
  };
  std::vector<Seen> seen;
  QWidget* setupWindow = nullptr;
  bool refused = false;
  int waited = 0;
  // The box answered when it shows; the set-up window driven until it refused, then left.
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.push_back({box->parentWidget(), bool(box->windowFlags() & Qt::WindowStaysOnTopHint), box->text()});
      box->button(QMessageBox::Ok)->click();
    } else if (d.Ui.WindowExists(SecondWindow) && d.Ui.PendingEvents() == 0) {
      if (!refused) {
        setupWindow = d.Ui.WindowWidget(SecondWindow);
        Press(SetupClearBoard);
        Press(SetupDone);  // no kings: refused
        refused = true;
      } else if (!seen.empty() || ++waited > 100) {
        d.Ui.WindowWidget(SecondWindow)->activateWindow();
        QTest::keyClick(d.Ui.WindowWidget(SecondWindow), Qt::Key_Escape);
      }
    }
  });
  driver.start(50);
  Choose(MenuSetUpPosition);
  Settle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].Text.startsWith("Es muß sich jeweils ein König"));
  EXPECT_EQ(seen[0].Parent, setupWindow);
  EXPECT_TRUE(seen[0].OnTop);

  // Without such a window the box belongs to the main window, as before.
  seen.clear();
  d.Ui.MessageBox("info", "Hallo");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Parent, d.Ui.WindowWidget(MainWindow));
  EXPECT_FALSE(seen[0].OnTop);
}

}  // namespace
}  // namespace zf::ui
