/*
 * Runs the level dialog on the program's own event queue. OpenDialog builds the window with a tree
 * of the Levels and an OK button, and installs DialogKeys on every child widget so that Enter and
 * Escape become posted events. WaitForAnswer reads events until the dialog is left. ChooseLevel
 * reads the tree's selection only when the dialog was accepted, then closes the window.
 * LevelCommand stores an accepted choice in PlayingLevel before calling ApplyLevel. A close of the
 * main window ends the wait as a cancel and sets CloseRequested.
 */
#include "ui/windows/level_dialog.h"

#include "ui/game/clocks.h"
#include "ui/state/desktop.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace zf::ui {
namespace {

constexpr int LevelWindow = SecondWindow;
// The value ChooseLevel returns when the dialog was not accepted; LevelCommand tests for it.
constexpr int Cancelled = -1;

// Enter accepts and Escape cancels wherever the focus is in the dialog; the arrow keys are the
// tree's own.
class DialogKeys : public QObject {
 public:
  DialogKeys(Platform& ui, QObject* parent) : QObject(parent), Ui(ui) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Posted as though OK had been pressed, so WaitForAnswer handles Enter and the button in
        // one place; returning true keeps the key from the focused widget.
        Ui.PostEvent({EventKind::Gadget, LevelWindow, LevelOkButton});
        return true;
      case Qt::Key_Escape:
        // Escape travels as a Key event with the key code in X, which is the field WaitForAnswer
        // tests.
        Ui.PostEvent({EventKind::Key, LevelWindow, -1, -1, Qt::Key_Escape});
        return true;
      default:
        return false;
    }
  }

 private:
  Platform& Ui;
};

void OpenDialog(Desktop& d, int selected) {
  Platform& ui = d.Ui;
  ui.OpenWindow(LevelWindow, "Spielstufe", 0, 0, 322, 305, Centred | StayOnTop);
  ui.AddTree(LevelWindow, LevelTree, 10, 10, 300, 260);
  ui.AddButton(LevelWindow, LevelOkButton, 123, 275, 70, 25, "OK");
  for (const Level& level : Levels) ui.AddTreeItem(LevelTree, level.Text, level.TreeLevel);
  ui.SelectTreeItem(LevelTree, selected);
  QWidget* frame = ui.WindowWidget(LevelWindow);
  auto* keys = new DialogKeys(ui, frame);
  // Only children existing at this point get the filter, so this must follow the tree and the
  // button; the filter's parent is the frame.
  for (QWidget* w : frame->findChildren<QWidget*>()) w->installEventFilter(keys);
  frame->activateWindow();
  ui.SetGadgetFocus(LevelTree);
}

// Events for the dialog until it is left: accepted, closed or cancelled.
bool WaitForAnswer(Desktop& d) {
  for (;;) {
    const Event e = d.Ui.WaitEvent(-1);
    if (e.Window == MainWindow && e.Kind == EventKind::Close) {
      // The program is to end: the dialog gives way and changes nothing.
      d.State.CloseRequested = true;
      return false;
    }
    if (e.Window != LevelWindow) continue;
    // The close box accepts and keeps the current selection.
    if (e.Kind == EventKind::Close) return true;
    if (e.Kind == EventKind::Gadget && e.Gadget == LevelOkButton) return true;
    if (e.Kind == EventKind::DoubleClick && e.Gadget == LevelTree) return true;
    if (e.Kind == EventKind::Key && e.X == Qt::Key_Escape) return false;
  }
}

}  // namespace

int ChooseLevel(Desktop& d, int selected) {
  OpenDialog(d, selected);
  const bool accepted = WaitForAnswer(d);
  // The selection is read before CloseWindow, while the tree still exists.
  const int chosen = accepted ? d.Ui.SelectedTreeItem(LevelTree) : Cancelled;
  d.Ui.CloseWindow(LevelWindow);
  return chosen;
}

void LevelCommand(Desktop& d) {
  const int chosen = ChooseLevel(d, d.State.PlayingLevel);
  if (chosen == Cancelled) return;
  d.State.PlayingLevel = chosen;
  ApplyLevel(d);
}

}  // namespace zf::ui
