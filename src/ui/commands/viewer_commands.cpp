#include "ui/commands/viewer_commands.h"

#include "ui/game/game.h"
#include "ui/game/gate.h"
#include "ui/link/viewer_link.h"
#include "ui/state/desktop.h"
#include "viewer/viewer_protocol.h"

#include <QRect>
#include <QWidget>

#include <filesystem>
#include <string>

namespace zf::ui {
namespace {

using Protocol = viewer::ViewerProtocol;

// The viewer's reply goes out before the next command is looked at.
constexpr int CommandWaitMs = 100;

}  // namespace

void ToggleViewer(Desktop& d) {
  if (!d.Viewer) return;
  if (d.Ui.MenuChecked(Menu3dBoard)) {
    d.Ui.SetMenuChecked(Menu3dBoard, false);
    d.Viewer->Stop();
    return;
  }
  d.Ui.SetMenuChecked(Menu3dBoard, true);
  // One that cannot be started leaves the mark set and the link idle.
  const std::string& program = d.State.ViewerProgram;
  // It opens beside the main window where the screen allows.
  const QRect main = d.Ui.WindowWidget(MainWindow)->frameGeometry();
  const std::string beside = std::to_string(main.x()) + "," + std::to_string(main.y()) + "," +
                             std::to_string(main.width()) + "," + std::to_string(main.height());
  d.Viewer->Start(program, d.Pos->Board, {"--beside", beside});
}

void ServeViewer(Desktop& d) {
  if (!d.Viewer) return;
  if (d.Viewer->TakeEnded()) d.Ui.SetMenuChecked(Menu3dBoard, false);
  GateViewerInput(d);
  const std::string command = std::exchange(d.State.ViewerCommand, {});
  if (command == Protocol::kNewGame) {
    d.Ui.Pause(CommandWaitMs);
    NewGame(d);
  } else if (command == Protocol::kTakeBack) {
    // One move, whatever button was pressed last.
    TakeBackMove(d);
    d.Ui.Pause(CommandWaitMs);
  } else if (command == Protocol::kForward) {
    ForwardMove(d);
    d.Ui.Pause(CommandWaitMs);
  } else if (command == Protocol::kComputerMove) {
    d.Ui.Pause(CommandWaitMs);
    ComputersTurn(d);
  }
}

void StopViewerLink(Desktop& d) { d.Viewer.reset(); }

}  // namespace zf::ui
