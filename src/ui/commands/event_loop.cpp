/*
 * Runs one round of the program's loop and routes each event to its command. A round replays the
 * event the search stopped for, or else waits briefly for a new one. It collects board clicks,
 * ticks the clock and asks the gate whether the game phase allows the event. Then it serves the
 * viewer, the hidden key commands and any complete move input. Once CloseRequested is set, the
 * rest of the round is skipped and Running becomes false.
 */
#include "ui/commands/event_loop.h"

#include "search/search.h"
#include "ui/board/board_view.h"
#include "ui/commands/viewer_commands.h"
#include "ui/game/clocks.h"
#include "ui/game/game.h"
#include "ui/game/gate.h"
#include "ui/state/desktop.h"
#include "ui/windows/book_windows.h"
#include "ui/windows/engine_dialog.h"
#include "ui/windows/fen_clipboard.h"
#include "ui/windows/level_dialog.h"
#include "ui/windows/move_entry.h"
#include "ui/windows/pgn_game_file.h"
#include "ui/windows/pgn_list.h"
#include "ui/windows/position_files.h"
#include "ui/windows/setup_window.h"

namespace zf::ui {

// Settings are kept both in the search's flags and in the menu's check marks, and the two are
// updated together.
void DispatchMenu(Desktop& d, int item) {
  Search& s = *d.Engine;
  switch (item) {
    case MenuHumanVsHuman:
    case MenuHumanVsComputer:
      s.HumanVsHuman = item == MenuHumanVsHuman ? 1 : 0;
      d.Ui.SetMenuChecked(MenuHumanVsHuman, s.HumanVsHuman == 1);
      d.Ui.SetMenuChecked(MenuHumanVsComputer, s.HumanVsHuman == 0);
      break;
    case MenuResign:
      // Toggles between 0 and 1.
      s.ResignAllowed = 1 - s.ResignAllowed;
      d.Ui.SetMenuChecked(MenuResign, s.ResignAllowed == 1);
      break;
    case MenuSearchExtensions:
      s.SearchExtensions = 1 - s.SearchExtensions;
      d.Ui.SetMenuChecked(MenuSearchExtensions, s.SearchExtensions == 1);
      break;
    case MenuUseBook:
    case MenuAnalysis:
      // For these two, only the check mark is flipped here.
      d.Ui.SetMenuChecked(item, !d.Ui.MenuChecked(item));
      break;
    case MenuNewGame:
      NewGame(d);
      break;
    case MenuHint:
      Hint(d);
      break;
    case MenuComputerMove:
      ComputersTurn(d);
      break;
    case MenuFlipBoard:
      Flip(d);
      break;
    case MenuLevel:
      LevelCommand(d);
      break;
    case MenuChooseEngine:
      ChooseEngineCommand(d);
      break;
    case MenuPgnList:
      PgnListCommand(d);
      break;
    case MenuSavePgn:
      SavePgnGame(d);
      break;
    case MenuOpenPgnGame:
      OpenPgnGame(d);
      break;
    case MenuSetUpPosition:
      SetUpPositionCommand(d);
      break;
    case MenuLoad:
      LoadFileCommand(d);
      break;
    case MenuSave:
      SavePositionCommand(d);
      break;
    case MenuCopyFen:
      CopyFen(d);
      break;
    case MenuPasteFen:
      PasteFen(d);
      break;
    case Menu3dBoard:
      ToggleViewer(d);
      break;
    default:  // "Stop" has done its work by stopping the search
      break;
  }
}

namespace {

// Back and Start share one call and differ only in the flag, and Forward and End do the same.
void DispatchGadget(Desktop& d, int gadget) {
  switch (gadget) {
    case BackButton:
    case StartButton:
      TakeBackMove(d, gadget == StartButton);
      break;
    case ForwardButton:
    case EndButton:
      ForwardMove(d, gadget == EndButton);
      break;
    case MoveEntryField:
      TypedMove(d);
      return;
    default:
      return;
  }
  // Reached only after a stepping command; typed moves and unknown gadgets return before it.
  d.Pos->PvLength = 2;
}

// The keys that step through the game, and the button each stands for.
struct SteppingKeyButton {
  int Key;
  int Button;
};
// Each key is routed through DispatchGadget, so it acts exactly as its button does, including the
// PvLength reset.
constexpr SteppingKeyButton SteppingKeys[] = {
    {Qt::Key_Left, BackButton}, {Qt::Key_Right, ForwardButton}, {Qt::Key_Home, StartButton}, {Qt::Key_End, EndButton}};

void DispatchKey(Desktop& d, int key) {
  for (const SteppingKeyButton& k : SteppingKeys) {
    if (k.Key == key) {
      DispatchGadget(d, k.Button);
      return;
    }
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      FocusMoveEntry(d);
      break;
    default:
      break;
  }
}

// The hidden key commands: what was typed since the last look, read as one text.
void HiddenKeys(Desktop& d) {
  // A 'z' or '+' typed anywhere ends the text and fires at once. For example, "al" keeps only "l",
  // and a following "-" then makes "l-" and opens the book lister.
  std::string& keys = d.State.TypedKeys;
  keys += d.Ui.TypedSinceLastLook();
  if (keys.empty()) return;
  if (keys.back() == 'z') {
    keys.clear();
    ComputersTurn(d);
    return;
  }
  if (keys.back() == '+') {
    keys.clear();
    BookBuilderCommand(d);
    return;
  }
  if (keys.size() >= 2 && keys.compare(keys.size() - 2, 2, "l-") == 0) {
    keys.clear();
    BookListerCommand(d);
    return;
  }
  // Keeps what may still become a command ("l" before "-").
  if (keys.size() > 1) keys.erase(0, keys.size() - 1);
}

}  // namespace

// Only the main window's size change and close count; e.X carries the key code for key events.
void Dispatch(Desktop& d, const Event& e) {
  switch (e.Kind) {
    case EventKind::SizeChange:
      if (e.Window == MainWindow) {
        ResizeBoard(d);
        PlaceMoveEntry(d);
      }
      break;
    case EventKind::Menu:
      DispatchMenu(d, e.MenuItem);
      break;
    case EventKind::Gadget:
      DispatchGadget(d, e.Gadget);
      break;
    case EventKind::Close:
      if (e.Window == MainWindow) d.State.CloseRequested = true;
      break;
    case EventKind::Key:
      DispatchKey(d, e.X);
      break;
    default:
      break;
  }
}

// Returns false at once when the program has already stopped; LoopHead and the analysis come
// before any event is taken.
bool RunRound(Desktop& d) {
  if (!d.Running) return false;
  LoopHead(d);
  Search& s = *d.Engine;
  if (AnalysisDue(d)) RunAnalysis(d);
  Event e;
  // The event EventPoll stored when it stopped the search is used again here, without waiting and
  // without a clock tick.
  if (s.PendingEvent == 1) {
    s.PendingEvent = 0;
    e = d.State.Current;
  } else {
    e = d.Ui.WaitEvent(10);
    d.State.Current = e;
    // Board clicks are collected before the gate judges the event, so they count even when the
    // event itself is refused.
    if (Classify(e).Kind == InputKind::BoardMouse) {
      CollectBoardInput(d, e);
      if (d.State.ClickInput.size() < 4) ShowInputMarks(d);
    }
    TickClock(d);
  }
  if (Judge(d.Game.Phase, Classify(e)) != Verdict::Refuse) Dispatch(d, e);
  // From here on, each step checks CloseRequested again, because a close request may have arrived
  // with this very event.
  if (!d.State.CloseRequested) ServeViewer(d);
  if (!d.State.CloseRequested) HiddenKeys(d);
  if (!d.State.CloseRequested && d.State.ClickInput.size() >= 4) MoveAttempt(d);
  if (d.State.CloseRequested) d.Running = false;
  return d.Running;
}

}  // namespace zf::ui
