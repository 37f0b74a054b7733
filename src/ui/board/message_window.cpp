#include "ui/board/message_window.h"

#include "ui/state/desktop.h"

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>

namespace zf::ui {

void ShowMessage(Desktop& d, std::string_view text) {
  Platform& ui = d.Ui;
  // 260 pixels wide, or wider where a longer text (the draws' messages) would be cut.
  const QFontMetrics metrics(QFont(ClockFontFamily, 10));
  const int width = std::max(260, metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size()))) + 30);
  ui.OpenWindow(SecondWindow, "Info", 0, 0, width, 100, Centred | StayOnTop);
  ui.AddLabel(SecondWindow, MessageText, 0, 15, width, 20, std::string(text), TextCentred);
  ui.AddButton(SecondWindow, MessageOkButton, (width - 100) / 2, 50, 100, 30, "OK");
  ui.SetGadgetFont(MessageText, ClockFontFamily, 10);
  ui.SetGadgetFont(MessageOkButton, ClockFontFamily, 8);
  ui.SetDefaultButton(MessageOkButton);

  // Only "OK" ends it; the close box and everything else are passed over, but for a new size of
  // the main window: the board must follow it once the message is gone.
  Event resized;
  for (;;) {
    Event e = ui.WaitEvent(-1);
    if (e.Kind == EventKind::Gadget && e.Gadget == MessageOkButton) break;
    if (e.Kind == EventKind::SizeChange && e.Window == MainWindow) resized = e;
    if (e.Kind == EventKind::Close && e.Window == MainWindow) {
      // The program is being closed: no click for a window that goes away.
      d.State.CloseRequested = true;
      ui.CloseWindow(SecondWindow);
      return;
    }
  }
  // The mouse is where OK was clicked. Over the message the main window lost sight of it; once
  // the message is gone, that spot of the main window (if any) lies under the mouse.
  const QPoint none(-1, -1);
  QPoint at = ui.MousePosition(MainWindow);
  if (QPoint onOk = ui.MousePosition(SecondWindow); onOk != none)
    at = ui.ClientArea(MainWindow)->mapFromGlobal(ui.ClientArea(SecondWindow)->mapToGlobal(onOk));
  const QPoint seenBefore = ui.MousePosition(MainWindow);
  ui.CloseWindow(SecondWindow);
  if (resized.Kind != EventKind::None) ui.PostEvent(resized);
  // Qt's events flow meanwhile; what the user does now is the main loop's.
  ui.Pause(200);
  // A mouse moved over the main window meanwhile is where it is now.
  if (QPoint seen = ui.MousePosition(MainWindow); seen != none && seen != seenBefore) at = seen;
  // The press that would have gone to the window under the mouse had the message not been there.
  ui.SynthesiseClick(at);
}

}  // namespace zf::ui
