// One gate for every input: board clicks and drags, typed moves, menu items, buttons, keys, list
// clicks and the 3D viewer's squares and commands are judged by one rule table that knows what the
// program is doing (the game's phase). The menu's enabled marks come from the same table.
#pragma once

#include "ui/platform/platform.h"
#include "ui/state/game_state.h"

namespace zf::ui {

struct Desktop;

enum class InputKind {
  BoardMouse,     // a press, drag or release on the board
  TypedMove,      // Enter in the field "Zug:"
  Menu,           // Number: the item
  Button,         // one of the four stepping buttons
  ListClick,      // a click into one of the lists beside and below the board
  SteppingKey,    // Left, Right, Home, End
  OtherKey,
  ViewerSquare,   // a square clicked in the 3D viewer
  ViewerCommand,  // new game, take-back, forward or the computer's move from the 3D viewer
  SizeChange,
  Close,
  Other,
};

struct Input {
  InputKind Kind = InputKind::Other;
  int Number = 0;
};

enum class Verdict {
  Take,     // handled now
  Collect,  // a click taken into the move being entered while the analysis goes on
  Stop,     // ends the running search; handled by the loop once it has ended
  Refuse,   // dropped without effect
};

Input Classify(const Event& e);
Verdict Judge(GamePhase phase, const Input& input);
// Whether a menu item may be chosen in the phase: its enabled mark.
bool MenuAllowed(GamePhase phase, int item);

// What the 3D viewer sent since the last look, judged in the current phase: its squares go into
// ClickInput when taken or collected, its command is kept in ViewerCommand for the loop when taken
// or when it stops the search; the rest is dropped. True when the running search must stop.
bool GateViewerInput(Desktop& d);

// What the window system and the 3D viewer sent while a search runs (the program's own or an
// external engine's), judged in the current phase: a taken or stopping event is kept in
// State.Current for the loop, a click collected into the move being entered. True when the
// running search must stop.
bool InputWhileSearching(Desktop& d, const Event& e);

// The phase changes here only: the menu's enabled marks follow it.
void EnterPhase(Desktop& d, GamePhase phase);

// Sets the phase for the length of a scope and gives the one before back after it.
class PhaseScope {
 public:
  PhaseScope(Desktop& d, GamePhase phase);
  ~PhaseScope();
  PhaseScope(const PhaseScope&) = delete;
  PhaseScope& operator=(const PhaseScope&) = delete;

 private:
  Desktop& D;
  GamePhase Before;
};

}  // namespace zf::ui
