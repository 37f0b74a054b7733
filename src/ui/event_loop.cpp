#include "ui/event_loop.h"

#include "ui/desktop.h"

namespace zf::ui {

void NewGameSetup(Desktop&) {}

bool RunRound(Desktop& d) {
  if (!d.Running) return false;
  Event e = d.Ui.WaitEvent(10);
  if (e.Kind == EventKind::Close && e.Window == MainWindow) d.Running = false;
  return d.Running;
}

}  // namespace zf::ui
