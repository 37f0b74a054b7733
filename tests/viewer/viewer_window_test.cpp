// The viewer's window on pipes, driven through its real buttons: it asks one thing at a time,
// sends the game commands and the promotion piece, and says goodbye when closed or left alone.
#include "viewer/viewer_window.h"

#include "start_position.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <optional>

namespace zf::viewer {
namespace {

class ViewerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(toViewer_, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromViewer_, O_CLOEXEC | O_NONBLOCK), 0);
    window_ = std::make_unique<ViewerWindow>(QString(), toViewer_[0], fromViewer_[1]);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    for (int code : testing::StartCells()) Send(std::to_string(code));
    ASSERT_EQ(ReadLine(), "3d-ready");
    ASSERT_EQ(ReadLine(), "ok");
  }
  void TearDown() override {
    window_.reset();
    for (int fd : {toViewer_[0], toViewer_[1], fromViewer_[0], fromViewer_[1]})
      if (fd >= 0) close(fd);
  }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(toViewer_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // A board update, each data line after the viewer's line before it, up to its next "ok".
  void SendBoard(const std::vector<std::string>& data) {
    Send("brett_neu");
    for (const std::string& line : data) {
      ASSERT_TRUE(ReadLine());
      Send(line);
    }
    ASSERT_EQ(ReadLine(), "ok");
  }
  // The viewer's next line, the window running meanwhile; nothing within two seconds.
  std::optional<std::string> ReadLine() {
    for (int i = 0; i < 200; ++i) {
      if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      char chunk[256];
      const ssize_t n = read(fromViewer_[0], chunk, sizeof chunk);
      if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
      else QTest::qWait(10);
    }
    return std::nullopt;
  }
  QPushButton* Button(const QString& text) {
    for (QPushButton* button : window_->findChildren<QPushButton*>())
      if (button->text() == text) return button;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }

  int toViewer_[2] = {-1, -1}, fromViewer_[2] = {-1, -1};
  std::string buffer_;
  std::unique_ptr<ViewerWindow> window_;
};

TEST_F(ViewerWindowTest, EachButtonSendsItsCommandOnceTheLastAnswerCame) {
  const struct { const char* button; const char* line; } cases[] = {
      {"Neue Partie", "neue_partie"}, {"Zug zurück", "zug_zurueck"}, {"Zug vor", "zug_vor"}, {"Computer zieht", "ziehen"}};
  for (const auto& c : cases) {
    QTest::mouseClick(Button(c.button), Qt::LeftButton);
    QTest::qWait(60);
    buffer_.clear();
    char chunk[256];
    EXPECT_LE(read(fromViewer_[0], chunk, sizeof chunk), 0) << c.button << ": sent before the answer came";
    Send("ok");
    EXPECT_EQ(ReadLine(), c.line);
    Send("ok");
    EXPECT_EQ(ReadLine(), "ok") << "ready again after " << c.line;
  }
}

TEST_F(ViewerWindowTest, PromotionChoiceAnswersWithThePieceAndAsksNothingBack) {
  // A white pawn has taken on g7 and goes on to h8: the program asks for the piece first.
  auto cells = testing::StartCells();
  cells[104] = 11, cells[44] = 0;
  SendBoard({testing::BoardText(cells), "91", "104", "0", "0"});
  QTest::qWait(700);  // the pawn's slide, for the picture
  Send("umwandlung");
  ASSERT_EQ(ReadLine(), "ok");
  QPushButton* knight = Button("Springer");
  ASSERT_TRUE(knight);
  ASSERT_TRUE(knight->isVisible());
  window_->grab().save(ZF_SCREENSHOT_DIR "/viewer_promotion.png");
  QTest::mouseClick(knight, Qt::LeftButton);
  EXPECT_EQ(ReadLine(), "7");
  EXPECT_FALSE(knight->isVisible());
  Send("ok");
  EXPECT_EQ(ReadLine(), "ok");
}

// The program may decide the piece itself when no answer comes in time: the board it then sends
// closes the bar, whose keys no longer answer. The bar lies over the view, which keeps its size.
TEST_F(ViewerWindowTest, ThePromotionBarOpensOverTheViewAndClosesWithTheNextBoard) {
  auto* view = window_->findChild<BoardView3D*>();
  ASSERT_TRUE(view);
  const QRect before = view->geometry();
  Send("umwandlung");
  ASSERT_EQ(ReadLine(), "ok");
  QPushButton* queen = Button("Dame");
  ASSERT_TRUE(queen);
  QTest::qWait(50);
  ASSERT_TRUE(queen->isVisible());
  EXPECT_EQ(view->geometry(), before) << "the view moved or shrank for the bar";
  EXPECT_TRUE(view->geometry().contains(queen->mapTo(window_.get(), queen->rect().center())));

  SendBoard(testing::AfterE4());
  EXPECT_FALSE(queen->isVisible()) << "the bar stayed after the next board";
  QTest::keyClick(window_.get(), Qt::Key_D);
  QTest::qWait(60);
  Send("ok");
  EXPECT_EQ(ReadLine(), "ok") << "the queen's key still answered";
}

TEST_F(ViewerWindowTest, AMoveWithoutABoardIsShownRefusedAndOneWithABoardIsNot) {
  auto* view = window_->findChild<BoardView3D*>();
  ASSERT_TRUE(view);
  auto click = [&](int square) {
    QTest::mouseClick(view, Qt::LeftButton, {}, view->PointOf(square).toPoint());
    Send("ok");
    EXPECT_EQ(ReadLine(), SquareName(square));
  };
  // e2 then e5 names no move: the program sends no board and keeps e5 for the next attempt.
  click(12);
  EXPECT_EQ(view->Selected(), 12);
  click(36);
  EXPECT_EQ(view->Selected(), -1);
  Send("ok");
  EXPECT_EQ(ReadLine(), "ok");
  QTest::qWait(MoveWatch::kBoardWaitMs + 300);
  EXPECT_EQ(view->Refused(), 36);
  EXPECT_EQ(view->Selected(), 36);
  view->grabFramebuffer().save(ZF_SCREENSHOT_DIR "/viewer_refused.png");

  // After a new game the program has forgotten e5; e2-e4 then comes back as a board.
  SendBoard({testing::BoardText(testing::StartCells()), "0", "0", "0", "1"});
  EXPECT_EQ(view->Selected(), -1);
  click(12);
  click(28);
  SendBoard(testing::AfterE4());
  QTest::qWait(MoveWatch::kTakeBackWaitMs + 300);
  EXPECT_NE(view->Refused(), 28);
  EXPECT_EQ(view->Selected(), -1);
}

TEST_F(ViewerWindowTest, ClosingTheWindowSaysGoodbye) {
  window_->close();
  EXPECT_EQ(ReadLine(), "HERE 0");
}

TEST_F(ViewerWindowTest, TheProgramsEndClosesTheWindowWithGoodbye) {
  close(toViewer_[1]);
  toViewer_[1] = -1;
  EXPECT_EQ(ReadLine(), "HERE 0");
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace zf::viewer
