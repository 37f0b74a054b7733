/*
 * Connects the search's UserInterface calls to the desktop on the shared Desktop; most methods
 * forward to the ui functions for the board, clock, move list, messages and search information.
 * EventPoll looks at the window system at most once per LookPeriod. When InputWhileSearching
 * decides an event must stop the search, it sets PendingEvent and StopSearch, and RunRound then
 * handles that event.
 */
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
  // Earlier calls return at once; the first call always looks, since NextLook starts at the
  // clock's epoch.
  if (now < NextLook) return;
  NextLook = now + LookPeriod;
  const bool stop = InputWhileSearching(D, D.Ui.PollEvent());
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
