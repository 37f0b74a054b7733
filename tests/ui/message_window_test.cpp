// The program's own message window: its look, the only way out through "OK", and the click it
// hands on to the window under the mouse afterwards.
#include "desktop_fixture.h"
#include "ui/board/message_window.h"

#include "ui/commands/startup.h"
#include "ui/state/desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace zf::ui {
namespace {

class MessageWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    d.Ui.SetMessageAnswerer([](MessageKind, const std::string&, const std::string&) { return true; });
    StartInFolder(d, dir, 1 << 12);
  }
  void TearDown() override { ShutDown(d); }

  // Runs `act` once the message window is up and drawn, from inside ShowMessage's own waiting.
  void WhenShown(std::function<void()> act) {
    auto* timer = new QTimer(d.Ui.ClientArea(MainWindow));
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, act] {
      QWidget* ok = d.Ui.GadgetWidget(MessageOkButton);
      if (!ok || !ok->isVisible()) return;
      timer->deleteLater();
      timer->stop();
      act();
    });
    timer->start(5);
  }
  QPushButton* Ok() { return qobject_cast<QPushButton*>(d.Ui.GadgetWidget(MessageOkButton)); }
  std::vector<Event> Drain() {
    std::vector<Event> events;
    for (Event e = d.Ui.PollEvent(); e.Kind != EventKind::None; e = d.Ui.PollEvent()) events.push_back(e);
    return events;
  }

  QTemporaryDir dir;
  Desktop d;
};

// The long messages of a draw are shown whole: the window grows to its text, OK stays centred.
TEST_F(MessageWindowTest, LongTextWidensTheWindow) {
  int textWidth = 0, labelWidth = 0, innerWidth = 0;
  QRect okPlace;
  WhenShown([&] {
    auto* text = qobject_cast<QLabel*>(d.Ui.GadgetWidget(MessageText));
    ASSERT_TRUE(text && Ok());
    textWidth = text->fontMetrics().horizontalAdvance(text->text());
    labelWidth = text->width();
    innerWidth = d.Ui.InnerSize(SecondWindow).width();
    okPlace = Ok()->geometry();
    QTest::mouseClick(Ok(), Qt::LeftButton);
  });
  ShowMessage(d, "Remis durch dreifache Stellungswiederholung !!!");
  EXPECT_GT(innerWidth, 260);
  EXPECT_LT(textWidth, labelWidth);
  EXPECT_EQ(labelWidth, innerWidth);
  EXPECT_LE(std::abs(okPlace.center().x() - innerWidth / 2), 1);
}

TEST_F(MessageWindowTest, ShowsTheTextCentredWithItsButtonFontsAndPlace) {
  QWidget* frame = nullptr;
  QLabel* text = nullptr;
  QPushButton* ok = nullptr;
  QRect screen, placed;
  QSize inner;
  WhenShown([&] {
    frame = d.Ui.WindowWidget(SecondWindow);
    text = qobject_cast<QLabel*>(d.Ui.GadgetWidget(MessageText));
    ok = Ok();
    ASSERT_TRUE(frame && text && ok);
    inner = d.Ui.InnerSize(SecondWindow);
    placed = frame->frameGeometry();
    screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(frame->windowTitle(), "Info");
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(text->text(), "Weis ist Schachmatt !!!");
    EXPECT_EQ(text->geometry(), QRect(0, 15, 260, 20));
    EXPECT_EQ(text->alignment(), Qt::AlignCenter);
    EXPECT_EQ(text->font().family(), ClockFontFamily);
    EXPECT_EQ(text->font().pointSize(), 10);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->geometry(), QRect(80, 50, 100, 30));
    EXPECT_EQ(ok->font().family(), ClockFontFamily);
    EXPECT_EQ(ok->font().pointSize(), 8);

    // Over the main window, as the user sees it.
    QWidget* main = d.Ui.WindowWidget(MainWindow);
    QImage shot = main->grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(frame->pos() - main->pos(), frame->grab());
    painter.end();
    shot.save(QString(ZF_SCREENSHOT_DIR) + "/message_window.png");

    QTest::mouseClick(ok, Qt::LeftButton);
  });
  ShowMessage(d, "Weis ist Schachmatt !!!");
  EXPECT_EQ(inner, QSize(260, 100));
  EXPECT_LE((placed.center() - screen.center()).manhattanLength(), 4) << "centred on the screen";
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_FALSE(d.Ui.GadgetExists(MessageOkButton));
}

TEST_F(MessageWindowTest, OnlyOkEndsItAndWhateverElseCameMeanwhileIsPassedOver) {
  struct Case {
    const char* Name;
    std::function<void(QWidget* ok)> Press;
    EventKind ClickedOn;  // what the click handed on afterwards reaches
  };
  const Case cases[] = {
      // The mouse on OK: afterwards it is over the main window's empty area beside the board.
      {"click", [](QWidget* ok) { QTest::mouseClick(ok, Qt::LeftButton); }, EventKind::LeftButton},
      // The mouse still where it was last seen, on the Back button.
      {"Return", [](QWidget* ok) { QTest::keyClick(ok->window()->windowHandle(), Qt::Key_Return); },
       EventKind::Gadget},
      {"Space", [](QWidget* ok) { QTest::keyClick(ok->window()->windowHandle(), Qt::Key_Space); },
       EventKind::Gadget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bool stillUp = false;
    WhenShown([&] {
      // The close box, a button and a menu choice of the main window: none of them ends it.
      d.Ui.WindowWidget(SecondWindow)->close();
      QTest::mouseClick(d.Ui.GadgetWidget(BackButton), Qt::LeftButton);
      d.Ui.MenuAction(MenuFlipBoard)->trigger();
      QTimer::singleShot(50, [&] {
        stillUp = d.Ui.WindowExists(SecondWindow) && Ok()->isVisible();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Ok()->window()));
        c.Press(Ok());
      });
    });
    ShowMessage(d, "Ich gebe auf !!!");
    EXPECT_TRUE(stillUp);
    EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
    // The click and the menu choice of meanwhile are gone; what is left is the one click handed on.
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, c.ClickedOn);
    if (c.ClickedOn == EventKind::Gadget) {
      EXPECT_EQ(events[0].Gadget, BackButton);
    }
    EXPECT_FALSE(d.State.CloseRequested);
  }
}

TEST_F(MessageWindowTest, AfterwardsTheWindowUnderTheMouseGetsOneClick) {
  QWidget* client = d.Ui.ClientArea(MainWindow);
  const QPoint board(20 + 54 * 4 + 10, 20 + 56 * 6 + 10);  // e2, white at the bottom
  struct Case {
    const char* Name;
    QWidget* Under;  // where the mouse is while Return presses OK
    QPoint At;
    Event Expected;
  };
  const Case cases[] = {
      {"button", d.Ui.GadgetWidget(ForwardButton), {5, 5}, {EventKind::Gadget, MainWindow, ForwardButton}},
      {"board", client, board, {EventKind::LeftButton, MainWindow, -1, -1, board.x(), board.y()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QTest::mouseMove(c.Under, c.At);
    QElapsedTimer clock;
    WhenShown([&] {
      clock.start();
      QTest::keyClick(Ok()->window()->windowHandle(), Qt::Key_Return);
    });
    ShowMessage(d, "Schachmatt !!!");
    const qint64 sinceOk = clock.elapsed();
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, c.Expected.Kind);
    EXPECT_EQ(events[0].Window, c.Expected.Window);
    EXPECT_EQ(events[0].Gadget, c.Expected.Gadget);
    EXPECT_EQ(QPoint(events[0].X, events[0].Y), QPoint(c.Expected.X, c.Expected.Y));
    EXPECT_GE(sinceOk, 195) << "the click waits for the message to be gone from the screen";
  }
}

TEST_F(MessageWindowTest, ClickOnOkIsHandedToTheSpotOfTheMainWindowBeneath) {
  QTest::mouseMove(d.Ui.GadgetWidget(ForwardButton), QPoint(5, 5));
  QPoint beneath;
  WhenShown([&] {
    const QPoint onOk(30, 12);
    beneath = d.Ui.ClientArea(MainWindow)->mapFromGlobal(Ok()->mapToGlobal(onOk));
    // Over the message the main window has lost sight of the mouse, as the window system says.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(d.Ui.ClientArea(MainWindow), &leave);
    QTest::mouseClick(Ok(), Qt::LeftButton, {}, onOk);
  });
  ShowMessage(d, "Schwarz ist Schachmatt !!!");
  ASSERT_TRUE(d.Ui.ClientArea(MainWindow)->rect().contains(beneath));
  ASSERT_EQ(d.Ui.ClientArea(MainWindow)->childAt(beneath), nullptr) << "the empty area beside the board";
  std::vector<Event> events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Kind, EventKind::LeftButton);
  EXPECT_EQ(QPoint(events[0].X, events[0].Y), beneath);
}

TEST_F(MessageWindowTest, NewSizeOfTheMainWindowMeanwhileIsKeptForTheLoop) {
  WhenShown([&] {
    d.Ui.SetInnerSize(MainWindow, 900, 700);
    d.Ui.SetInnerSize(MainWindow, 1100, 800);
    QTimer::singleShot(50, [&] { QTest::keyClick(Ok()->window()->windowHandle(), Qt::Key_Return); });
  });
  ShowMessage(d, "Schwarz ist Patt !!! ");
  std::vector<Event> events = Drain();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].Kind, EventKind::SizeChange);
  EXPECT_EQ(QPoint(events[0].X, events[0].Y), QPoint(1100, 800)) << "the last size only";
  for (size_t i = 1; i < events.size(); ++i) EXPECT_NE(events[i].Kind, EventKind::SizeChange);
}

TEST_F(MessageWindowTest, ClosingTheMainWindowEndsItWithoutAClick) {
  QTest::mouseMove(d.Ui.GadgetWidget(ForwardButton), QPoint(5, 5));
  WhenShown([&] { d.Ui.WindowWidget(MainWindow)->close(); });
  ShowMessage(d, "Weis ist Patt !!! ");
  EXPECT_TRUE(d.State.CloseRequested);
  EXPECT_FALSE(d.Ui.WindowExists(SecondWindow));
  EXPECT_TRUE(d.Ui.WindowExists(MainWindow)) << "the program closes it on its way out";
  QTest::qWait(250);
  EXPECT_TRUE(Drain().empty());
}

}  // namespace
}  // namespace zf::ui
