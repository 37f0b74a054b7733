#include "ui/game/desktop_interface.h"

#include "search/search.h"
#include "ui/board/board_view.h"
#include "ui/game/clocks.h"
#include "ui/game/game.h"
#include "ui/state/desktop.h"
#include "ui/game/gate.h"
#include "ui/board/message_window.h"
#include "ui/board/move_list.h"
#include "ui/board/search_info.h"

#include <QCoreApplication>

namespace zf::ui {

void DesktopInterface::EventPoll(Search& search) {
  const auto now = std::chrono::steady_clock::now();
  if (now < NextLook) return;
  NextLook = now + LookPeriod;
  bool stop = GateViewerInput(D);
  // A stop for the viewer's input alone leaves no event for the loop to dispatch.
  if (stop) D.State.Current = {};
  const Event e = D.Ui.PollEvent();
  if (e.Kind != EventKind::None) {
    switch (Judge(D.Game.Phase, Classify(e))) {
      case Verdict::Take:
      case Verdict::Stop:
        // The loop reads the event's fields when the search has ended for it.
        D.State.Current = e;
        if (e.Kind == EventKind::Close) D.State.CloseRequested = true;
        stop = true;
        break;
      case Verdict::Collect:
        D.State.Current = e;
        CollectBoardInput(D, e);
        if (D.State.ClickInput.size() < 4) ShowInputMarks(D);
        // A completed pair is tried at once.
        stop = stop || D.State.ClickInput.size() >= 4;
        break;
      case Verdict::Refuse:
        break;
    }
  }
  if (stop) {
    search.PendingEvent = 1;
    search.StopSearch = 1;
  }
}

void DesktopInterface::TickClock() { ui::TickClock(D); }

void DesktopInterface::RecordMove(const Move&, std::string_view) { ui::RecordMove(D); }

void DesktopInterface::DrawBoard() { ui::DrawBoard(D); }

void DesktopInterface::ShowMessage(std::string_view text) {
  PhaseScope phase(D, GamePhase::Message);
  ui::ShowMessage(D, text);
}

void DesktopInterface::Wait(int ms) { D.Ui.Pause(ms); }

void DesktopInterface::AnalysisUnchecked() {
  D.Ui.SetMenuChecked(MenuAnalysis, false);
}

void DesktopInterface::ClearSearchInfo() { ui::ClearSearchInfo(D); }

void DesktopInterface::SetSearchHeader(std::string_view text) { ui::SetSearchHeader(D, text); }

void DesktopInterface::AddPvBlock(const PvBlock& block) { ui::AddPvBlock(D, block); }

void DesktopInterface::KeepResponsive() { QCoreApplication::processEvents(); }

void DesktopInterface::ClearInfoList() { D.Ui.ClearRows(InfoList); }

}  // namespace zf::ui
