// A started program in a temporary folder, driven through its real widgets: clicks on the board
// and on gadgets, menu items triggered, rounds run until idle; message boxes and file requesters
// answered by the test.
#pragma once

#include "board/types.h"
#include "ui/commands/startup.h"
#include "ui/state/desktop.h"
#include "ui/commands/event_loop.h"
#include "ui/game/game.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zf::ui {

// The program started in the test's folder, with small tables and the priority left alone.
inline void StartInFolder(Desktop& d, const QTemporaryDir& dir, int64_t tableEntries = 1 << 12) {
  StartOptions options;
  options.Folder = dir.path().toStdString();
  options.TableEntries = tableEntries;
  options.RaisePriority = false;
  StartUp(d, options);
}

class DesktopFixture : public testing::Test {
 protected:
  void SetUp() override {
    // An empty book: no message at start, and the computer always searches.
    std::ofstream(Path("buch"), std::ios::binary);
    d.Ui.SetMessageAnswerer([this](MessageKind, const std::string& title, const std::string& text) {
      messages.push_back(title + ": " + text);
      if (answers.empty()) return true;
      const bool answer = answers.front();
      answers.pop_front();
      return answer;
    });
    d.Ui.SetFileAnswerer([this](FileKind, const std::string& title, const std::string&, const std::string&) {
      requesters.push_back(title);
      return chosenFile;
    });
    StartInFolder(d, dir, 1 << 16);
    d.State.LevelMoveTimeMs = 100;
  }

  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

  // The centre of a square as drawn at the default size, white at the bottom.
  static QPoint Centre(const char* square) {
    const int file = square[0] - 'a', rank = square[1] - '1';
    return {44 + 54 * file, 50 + 56 * (7 - rank)};
  }
  void ClickAt(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* client = d.Ui.ClientArea(MainWindow);
    QWidget* target = client->childAt(p);
    if (!target) target = client;
    QTest::mouseClick(target, button, {}, target->mapFrom(client, p));
  }
  void Click(const char* square) { ClickAt(Centre(square)); }
  void Clicks(std::initializer_list<const char*> squares) {
    for (const char* s : squares) {
      Click(s);
      Settle();
    }
  }
  void Choose(int item) {
    QAction* action = d.Ui.MenuAction(item);
    ASSERT_NE(action, nullptr);
    action->trigger();
  }
  void Press(int gadget) {
    QWidget* w = d.Ui.GadgetWidget(gadget);
    ASSERT_NE(w, nullptr) << "gadget " << gadget;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(), 20);
  }

  // Rounds until every queued event is handled, then one round more.
  bool Settle() {
    for (int guard = 0; guard < 200 && d.Ui.PendingEvents() > 0; ++guard)
      if (!RunRound(d)) return false;
    return RunRound(d);
  }

  // Steps done one after another while window 1 (a modal window) is open, each after the window
  // has handled what the step before did. A window left open is closed by the program's close
  // request, so a failing test ends.
  void WhileOpen(std::vector<std::function<void()>> steps) {
    pending = std::move(steps);
    stepper.setInterval(100);
    QObject::connect(&stepper, &QTimer::timeout, &stepper, [this] {
      // Qt's events run inside clicks and drawings, this timer's too: a step waits until the
      // window has taken every event of the step before, and is never entered twice.
      if (inStep || d.Ui.PendingEvents() > 0 || !d.Ui.WindowExists(SecondWindow)) return;
      if (pending.empty()) {
        stepper.stop();
        d.Ui.PostEvent({EventKind::Close, MainWindow});
        ADD_FAILURE() << "the window was still open after the last step";
        return;
      }
      auto step = std::move(pending.front());
      pending.erase(pending.begin());
      inStep = true;
      step();
      inStep = false;
    });
    stepper.start();
  }

  // From now on the message window's OK is pressed whenever it opens; its texts go into `shown`.
  void AnswerMessages() {
    auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
      if (!d.Ui.WindowExists(SecondWindow) || !d.Ui.GadgetWidget(MessageOkButton)) return;
      shown.push_back(d.Ui.GadgetText(MessageText));
      Press(MessageOkButton);
    });
    timer->start(20);
  }

  int Piece(const char* square) const { return d.Pos->Board[A1 + (square[0] - 'a') + 12 * (square[1] - '1')]; }
  int Entries() const { return d.Pos->Game.GameIndex; }
  std::string Cell(int gadget, int row, int column) { return d.Ui.CellText(gadget, row, column); }

  QTemporaryDir dir;
  Desktop d;
  std::vector<std::string> messages;
  std::vector<std::string> requesters;
  std::vector<std::string> shown;  // the message window's texts, with AnswerMessages
  std::deque<bool> answers;  // for Yes/No questions, in order; true when none is left
  std::string chosenFile;    // what the file requester answers ("" = cancelled)
  QTimer stepper;
  std::vector<std::function<void()>> pending;
  bool inStep = false;
};

}  // namespace zf::ui
