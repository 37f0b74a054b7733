#pragma once
// The places where the core calls out to whoever shows the game: the desktop program, the UCI
// front end, or a test recorder. Every call has a do-nothing default.
//
// While a search runs, the calls come from inside it, and Search::Pos holds a position deep in the
// search tree, not the game: a front end paints from its own copy of what it drew last, checks
// clicked moves on Search::Scratch(), and calls no game-move function on Search::Pos (debug builds
// stop on it). What it may do to the search is set StopSearch and PendingEvent in EventPoll.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"

namespace zf {

class Search;

// One new best root move, as the search information line shows it: a row of dashes, the line,
// and the score line, with their colours (0xRRGGBB, -1 = the list's own text colour). The numbers
// are there for front ends that write their own report. All of it is the block's own: it may be
// kept after the call.
struct PvBlock {
  std::string Dashes;
  std::string LineText;
  std::string ScoreText;
  int LineColour = -1;
  int ScoreColour = -1;

  int Depth = 0;       // nominal depth, SearchDepth - 1
  int SelDepth = 0;    // SelDepth - 1
  int64_t Nodes = 0;
  int ElapsedMs = 0;
  int Score = 0;       // white-positive
  bool LowerBound = false;  // the root move caused a cut-off: the score is at least this good for the mover
  std::vector<Move> Line;   // the line from the root move on
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Called by the search after every move tried, but only every Search::PollInterval calls (the
  // search counts). Takes at most one waiting event; a user action that must end the search sets
  // search.StopSearch and search.PendingEvent, a plain stop request only StopSearch.
  virtual void EventPoll(Search&) {}
  // Advances the clock of the side to move (a clock that has not started yet stays), at the
  // poll's rate: a clock read and a compare; painting waits for the poll.
  virtual void TickClock() {}
  // The computer's move has been played: it is the game record's last entry (GameIndex - 1) and
  // stands on the board; SideToMove already names the side to move next. `san` is its standard
  // text with check sign, taken before the move was made.
  virtual void RecordMove(const Move&, std::string_view /*san*/) {}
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
