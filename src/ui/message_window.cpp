#include "ui/message_window.h"

#include "ui/desktop.h"

#include <string>

namespace zf::ui {

void ShowMessage(Desktop& d, std::string_view text) {
  Platform& ui = d.Ui;
  ui.OpenWindow(SecondWindow, "Info", 0, 0, 260, 100, Centred | StayOnTop);
  ui.AddLabel(SecondWindow, MessageText, 0, 15, 260, 20, std::string(text), TextCentred);
  ui.AddButton(SecondWindow, MessageOkButton, 80, 50, 100, 30, "OK");
  ui.SetGadgetFont(MessageText, ClockFontFamily, 10);
  ui.SetGadgetFont(MessageOkButton, ClockFontFamily, 8);
  ui.SetDefaultButton(MessageOkButton);

  // Only "OK" ends it; the close box and everything else are passed over.
  for (;;) {
    Event e = ui.WaitEvent(-1);
    if (e.Kind == EventKind::Gadget && e.Gadget == MessageOkButton) break;
    if (e.Kind == EventKind::Close && e.Window == MainWindow) {
      // The program is being closed: no click for a window that goes away.
      d.State.CloseRequested = true;
      ui.CloseWindow(SecondWindow);
      return;
    }
  }
  ui.CloseWindow(SecondWindow);
  // Qt's events flow meanwhile; what the user does now is the main loop's.
  ui.Pause(200);
  // The press that would have gone to the window under the mouse had the message not been there.
  ui.SynthesiseClick();
}

}  // namespace zf::ui
