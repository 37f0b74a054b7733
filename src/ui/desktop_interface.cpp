/*
 * Connects the search to the desktop. While the search runs, EventPoll looks for one event at most
 * once per LookPeriod and stores it in State.Current. It sets PendingEvent and StopSearch for
 * events the loop must act on, and the next RunRound replays that event. The remaining methods
 * forward the search's drawing, clock, message and list reports to the desktop functions.
 */
#include "ui/desktop_interface.h"

#include "search/search.h"
#include "ui/board_view.h"
#include "ui/clocks.h"
#include "ui/desktop.h"
#include "ui/event_loop.h"
#include "ui/message_window.h"
#include "ui/move_list.h"
#include "ui/search_info.h"

#include <QCoreApplication>

namespace zf::ui {

void DesktopInterface::EventPoll(Search& search) {
  const auto now = std::chrono::steady_clock::now();
  // Throttles polling so the search spends little time on events.
  if (now < NextLook) return;
  NextLook = now + LookPeriod;
  Event e = D.Ui.PollEvent();
  if (e.Kind == EventKind::None) return;
  // The loop reads the event's fields when the search has ended for it.
  D.State.Current = e;
  switch (e.Kind) {
    case EventKind::SizeChange:
    case EventKind::Gadget:
    case EventKind::Menu:
      search.PendingEvent = 1;
      search.StopSearch = 1;
      break;
    case EventKind::Close:
      // Ends the search without a move; the loop then shuts the program down.
      if (e.Window == MainWindow) {
        D.State.CloseRequested = true;
        search.PendingEvent = 1;
        search.StopSearch = 1;
      }
      break;
    case EventKind::Key:
      // The keys that step through the game act as their buttons do.
      if (SteppingKey(e.X)) {
        search.PendingEvent = 1;
        search.StopSearch = 1;
      }
      break;
    case EventKind::LeftButton:
    case EventKind::LeftRelease:
    case EventKind::MouseMove:
      // During analysis, board clicks are collected right away, because the search keeps running.
      if (search.AnalysisOn) {
        CollectBoardInput(D, e);
        if (D.State.ClickInput.size() < 4) ShowInputMarks(D);
      }
      break;
    default:
      break;
  }
  // A complete move input stops the analysis, so the loop can try the move.
  if (search.AnalysisOn && D.State.ClickInput.size() >= 4) {
    search.PendingEvent = 1;
    search.StopSearch = 1;
  }
}

void DesktopInterface::TickClock() { ui::TickClock(D); }

void DesktopInterface::RecordMove(const Move&, std::string_view) { ui::RecordMove(D); }

void DesktopInterface::DrawBoard() { ui::DrawBoard(D); }

void DesktopInterface::ShowMessage(std::string_view text) { ui::ShowMessage(D, text); }

void DesktopInterface::Wait(int ms) { D.Ui.Pause(ms); }

// Clears both the menu mark and the search's flag, so they stay in step.
void DesktopInterface::AnalysisUnchecked() {
  D.Ui.SetMenuChecked(MenuAnalysis, false);
  D.Engine->AnalysisOn = 0;
}

void DesktopInterface::ClearSearchInfo() { ui::ClearSearchInfo(D); }

void DesktopInterface::SetSearchHeader(std::string_view text) { ui::SetSearchHeader(D, text); }

void DesktopInterface::AddPvBlock(const PvBlock& block) { ui::AddPvBlock(D, block); }

void DesktopInterface::KeepResponsive() { QCoreApplication::processEvents(); }

void DesktopInterface::ClearInfoList() { D.Ui.ClearRows(InfoList); }

}  // namespace zf::ui
