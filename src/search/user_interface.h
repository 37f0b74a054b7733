#pragma once
// The places where the core calls out to whoever shows the game: the desktop program, the UCI
// front end, or a test recorder. Every call has a do-nothing default.

#include <cstdint>
#include <string_view>

namespace zf {

class Search;

// One new best root move, as the search information line shows it: a row of dashes, the line,
// and the score line, with their colours (0xRRGGBB, -1 = the list's own text colour). The numbers
// are there for front ends that write their own report.
struct PvBlock {
  std::string_view Dashes;
  std::string_view LineText;
  std::string_view ScoreText;
  int LineColour = -1;
  int ScoreColour = -1;

  int Depth = 0;       // nominal depth, SearchDepth - 1
  int SelDepth = 0;    // SelDepth - 1
  int64_t Nodes = 0;
  int ElapsedMs = 0;
  int Score = 0;       // white-positive
  bool LowerBound = false;  // the root move caused a cut-off: the score is at least this good for the mover
  const int* From = nullptr;  // the line, elements 2 .. 1 + Length of PvTable row 2
  const int* To = nullptr;
  const int* Kind = nullptr;
  int Length = 0;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Called by the search after every move tried, but only every Search::PollInterval calls (the
  // search counts). Takes at most one waiting event; a user action that must end the search sets
  // search.StopSearch and search.PendingEvent, a plain stop request only StopSearch.
  virtual void EventPoll(Search&) {}
  // Advances and shows the clock of the side to move; called at every white full-width node once
  // the game has a move.
  virtual void TickClock() {}
  // The computer's move has been played: it is the game record's last entry (GameIndex - 1) and
  // stands on the board; SideToMove already names the side to move next.
  virtual void RecordMove() {}
  virtual void DrawBoard() {}
  // End-of-game messages, in the program's message window.
  virtual void ShowMessage(std::string_view) {}
  // A pause of the given milliseconds before a message.
  virtual void Wait(int) {}
  // The driver ended analysis (mate or stalemate announced): the menu item loses its check mark.
  virtual void AnalysisUnchecked() {}

  // The search information list.
  virtual void ClearSearchInfo() {}
  virtual void SetSearchHeader(std::string_view) {}
  virtual void AddPvBlock(const PvBlock&) {}

  // While the book file is read: keep the window alive, and empty the info list before.
  virtual void KeepResponsive() {}
  virtual void ClearInfoList() {}
};

}  // namespace zf
