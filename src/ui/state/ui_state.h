// The desktop program's own state: created once at start-up, given its first values there.
#pragma once

#include "ui/platform/platform.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zf::ui {

// Sprites 13 and 14 are the move markers: dots for a move made, a frame trail for a suggested or
// refuting move. Sprite 15 holds the finished board screen; 16 the board picture before any piece
// was drawn.
enum : int { DotMarker = 13, FrameMarker = 14, ScreenSnapshot = 15, BareBoard = 16 };

struct UiState {
  // Board display.
  int BoardFlipped = 0;  // 0: white at the bottom
  int MarkerSprite = DotMarker;
  // The frame trail marks a suggested move: it is drawn in frames; a refuting move's trail in dots.
  bool SuggestionTrail = false;
  int RedrawMode = 0;
  int ScreenWidth = 0, ScreenHeight = 0;
  // Which board picture sprite 0 holds (-1: none yet): it is made anew only when the flip changes,
  // so its smooth scaling is kept from one drawing to the next.
  int PictureFlipped = -1;

  // Level and clocks: six digits per side, hours tens down to seconds units.
  int PlayingLevel = 1;
  int AppliedLevel = 1;  // the last level with settings: a chosen heading keeps it in force
  int WhiteClock[6] = {};
  int BlackClock[6] = {};
  int ClockStep = 0;  // +1 counting up, -1 counting down, 0 stopped
  // What the level gives the computer's move: time per move, depth in the search's count (0: none)
  // and, at Blitz, the game time it has left.
  int LevelMoveTimeMs = 1000;
  int LevelDepth = 0;
  int GameTimeLeftMs = 0;
  int64_t ClockLastTick = 0;
  // The millisecond counter the clocks read; tests put their own here.
  std::function<int64_t()> ClockMillis = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  };

  long BookEntryCount = 0;

  // Board input: the clicked square names, two characters per square ("e2", "e2e4").
  std::string ClickInput;
  // The square pitch of the last drawing, for placing pieces and finding the clicked square.
  int CellWidth = 54, CellHeight = 56;

  // The pieces as last drawn, a1 = 0 .. h8 = 63: what repaints and screen readers show while the
  // position in memory is deep in a search.
  std::array<int, 64> ShownPieces{};

  // The piece the mouse carries in the position set-up window (0: none).
  int HeldPiece = 0;
  // Its square under the keyboard's cursor (0: none yet).
  int SetupCursor = 0;

  // Typed keys not yet read as a hidden command ("l" waiting for its "-").
  std::string TypedKeys;
  // A piece being dragged: the square it was lifted from (0: none) and the pointer, once it moved.
  int DragFrom = 0;
  bool Dragging = false;
  int DragX = 0, DragY = 0;

  // A command of the 3D viewer the gate let through, for the loop to carry out.
  std::string ViewerCommand;

  // The event of the current round, or the one the search's poll took and left for the loop.
  Event Current;
  // The close request came: the running search ends and the program shuts down.
  bool CloseRequested = false;

  // Move list: set while the book builder replays games, so the list stays as it is.
  bool RecordSilently = false;
  int ListedEntries = 0;  // record entries the move list shows

  // The folder that was current at start; "buch", position and PGN files without a path and the
  // viewer are looked for there.
  std::string StartFolder;
  // The 3D viewer program.
  std::string ViewerProgram;
};

}  // namespace zf::ui
