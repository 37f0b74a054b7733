// The desktop program as the search's user interface: its poll, clock, move list, board,
// messages and search information.
#pragma once

#include "search/user_interface.h"

#include <chrono>

namespace zf::ui {

struct Desktop;

class DesktopInterface : public UserInterface {
 public:
  explicit DesktopInterface(Desktop& d) : D(d) {}

  // How often the search's poll looks at the window system: a look that repaints the lists costs
  // as much as thousands of moves tried, and input waits at most this long.
  static constexpr std::chrono::milliseconds LookPeriod{16};

  void EventPoll(Search& search) override;
  void TickClock() override;
  void RecordMove(const Move& m, std::string_view san) override;
  void DrawBoard() override;
  void ShowMessage(std::string_view text) override;
  void Wait(int ms) override;
  void AnalysisUnchecked() override;
  void ClearSearchInfo() override;
  void SetSearchHeader(std::string_view text) override;
  void AddPvBlock(const PvBlock& block) override;
  void KeepResponsive() override;
  void ClearInfoList() override;

 private:
  Desktop& D;
  std::chrono::steady_clock::time_point NextLook{};
};

}  // namespace zf::ui
