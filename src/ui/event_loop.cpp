/*
 * Runs the desktop program one event at a time. Each round resets the search's ply state and runs
 * an analysis search when the menu asks for one. It then takes either the event that stopped a
 * search or a fresh one from the window system, and dispatches it to menu, button, key or close
 * handling. Board clicks gather in State.ClickInput as square names. Once four characters (two
 * squares) are there, MoveAttempt looks the pair up among the generated moves, then plays a legal
 * one and hands over to the computer, shows an error, or flashes why the move is illegal. The hint
 * and the analysis swap the engine's MoveTimeLimit around ComputerMove and put it back afterwards.
 */
#include "ui/event_loop.h"

#include "board/fen.h"
#include "board/game_move.h"
#include "search/search.h"
#include "ui/board_view.h"
#include "ui/clocks.h"
#include "ui/book_windows.h"
#include "ui/desktop.h"
#include "ui/fen_clipboard.h"
#include "ui/level_dialog.h"
#include "ui/move_entry.h"
#include "ui/move_list.h"
#include "ui/pgn_game_file.h"
#include "ui/pgn_list.h"
#include "ui/position_files.h"
#include "ui/search_info.h"
#include "ui/setup_window.h"
#include "ui/viewer_link.h"

#include <cstdlib>
#include <initializer_list>

namespace zf::ui {
namespace {

// About 23 days in milliseconds, still within int, so an analysis search is in practice ended by a
// stop rather than by its time limit.
constexpr int AnalysisTimeMs = 2000000000;
// The hint's search time; Hint puts the level's MoveTimeLimit back afterwards.
constexpr int HintTimeMs = 1000;
// How long FlashIllegalMove leaves the refuting capture on screen before drawing it back.
constexpr int IllegalFlashMs = 500;
// "Fehler" for a clicked pair that is no move: the info list's sixth row, beside the board.
constexpr int ErrorRow = 5;


// Empty rows are added until the row exists, so the text can be written even into a short or empty
// list.
void ShowError(Desktop& d, const char* text) {
  while (d.Ui.RowCount(InfoList) <= ErrorRow) d.Ui.AddRow(InfoList, {""});
  d.Ui.SetCellText(InfoList, ErrorRow, 0, text);
}

// The row is cleared only while it still holds the error word, so other text in that row stays; a
// list too short to have the row is left alone.
void ClearError(Desktop& d) {
  if (d.Ui.RowCount(InfoList) > ErrorRow && d.Ui.CellText(InfoList, ErrorRow, 0) == "Fehler")
    d.Ui.SetCellText(InfoList, ErrorRow, 0, "");
}

// The head of the loop: the game ply, and a completed square pair cut to its last square.
void LoopHead(Desktop& d) {
  // Every round starts at ply 1 with depth 1 and no check recorded for ply 1, whatever an earlier
  // search left there.
  Position& pos = *d.Pos;
  pos.SetPly(1);
  pos.SearchDepth = 1;
  pos.PlyGivesCheck[1] = 0;
  std::string& clicks = d.State.ClickInput;
  // Four or more characters keep only the last two: a rejected "e2e5" becomes "e5", so the last
  // clicked square starts the next pair.
  if (clicks.size() >= 4) clicks.erase(0, clicks.size() - 2);
}

bool AnalysisChecked(const Desktop& d) { return d.Ui.MenuChecked(MenuAnalysis); }

// The engine reads the menu's options at the start of every search.
void SyncOptions(Desktop& d) {
  // Each flag is copied as 0 or 1 from its menu check mark; every path here calls this before
  // ComputerMove.
  d.Engine->UseBook = d.Ui.MenuChecked(MenuUseBook) ? 1 : 0;
  d.Engine->AnalysisOn = AnalysisChecked(d) ? 1 : 0;
}

void SetCommandsEnabled(Desktop& d, bool enabled) {
  // ComputersTurn disables these items for the length of the computer's search and enables them
  // again after it.
  for (int item : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, int(MenuPasteFen)})
    d.Ui.SetMenuEnabled(item, enabled);
}

void RunAnalysis(Desktop& d) {
  Search& s = *d.Engine;
  SyncOptions(d);
  // The level's limit is saved so the next game move gets its normal time again.
  const int saved = s.MoveTimeLimit;
  s.MoveTimeLimit = AnalysisTimeMs;
  s.ComputerMove();
  s.MoveTimeLimit = saved;
  // An interrupting event ends the analysis by setting StopSearch (see EventPoll), so the flag is
  // cleared before the next search.
  s.StopSearch = 0;
}

bool AnalysisDue(const Desktop& d) {
  const Search& s = *d.Engine;
  // Analysis repeats each round only while the item is checked, the last score lies strictly
  // inside ±MateRange, no stalemate was found, no interrupting event waits and no close was asked;
  // a mate score ends the repetition.
  return AnalysisChecked(d) && s.IterationScore > -MateRange && s.IterationScore < MateRange &&
         s.StalemateFound == 0 && s.PendingEvent == 0 && !d.State.CloseRequested;
}

void ComputersTurn(Desktop& d) {
  Search& s = *d.Engine;
  SetCommandsEnabled(d, false);
  // The analysis mark is removed during the move search so that SyncOptions passes AnalysisOn = 0,
  // and it is set again afterwards.
  const bool analysing = AnalysisChecked(d);
  if (analysing) d.Ui.SetMenuChecked(MenuAnalysis, false);
  SyncOptions(d);
  s.ComputerMove();
  SetCommandsEnabled(d, true);
  if (analysing) d.Ui.SetMenuChecked(MenuAnalysis, true);
}

void Hint(Desktop& d) {
  Search& s = *d.Engine;
  Position& pos = *d.Pos;
  SyncOptions(d);
  const int saved = s.MoveTimeLimit;
  s.MoveTimeLimit = HintTimeMs;
  s.HintMode = 1;
  // The hint search runs in hint mode with SearchedBefore cleared.
  s.SearchedBefore = 0;
  SearchResult r = s.ComputerMove();
  s.MoveTimeLimit = saved;
  // Only a found hint with a real from-square is shown; From 0 means no move.
  if (r.Outcome == SearchOutcome::HintFound && r.BestMove.From != 0) {
    // The trail runs over the suggestion; the game's last move comes back for en passant.
    pos.MoveFrom = r.BestMove.From;
    pos.MoveTo = r.BestMove.To;
    // The marker sprite is switched only for this one static drawing and set back afterwards.
    d.State.MarkerSprite = 14;
    DrawStatically(d);
    d.State.MarkerSprite = 13;
    RestoreLastMove(d);
  }
  s.HintMode = 0;
}

void NewGame(Desktop& d) {
  d.Pos->SetUpStartPosition();
  ResetClocks(d);
  d.Pos->SideToMove = White;
  // Every column title is blanked before NewGameSetup empties the rows.
  for (int column = 0; column < MoveListColumns; ++column) d.Ui.SetColumnTitle(MoveListGadget, column, "");
  NewGameSetup(d);
}

void Flip(Desktop& d) {
  // Toggles between 0 and 1.
  d.State.BoardFlipped = 1 - d.State.BoardFlipped;
  DrawStatically(d);
}

}  // namespace

void DispatchMenu(Desktop& d, int item) {
  Search& s = *d.Engine;
  switch (item) {
    case MenuHumanVsHuman:
    case MenuHumanVsComputer:
      // The two mode items work as a pair: exactly one of them is checked.
      s.HumanVsHuman = item == MenuHumanVsHuman ? 1 : 0;
      d.Ui.SetMenuChecked(MenuHumanVsHuman, s.HumanVsHuman == 1);
      d.Ui.SetMenuChecked(MenuHumanVsComputer, s.HumanVsHuman == 0);
      break;
    case MenuResign:
      // 1 - x toggles a 0/1 flag, and the check mark follows it.
      s.ResignAllowed = 1 - s.ResignAllowed;
      d.Ui.SetMenuChecked(MenuResign, s.ResignAllowed == 1);
      break;
    case MenuSearchExtensions:
      s.SearchExtensions = 1 - s.SearchExtensions;
      d.Ui.SetMenuChecked(MenuSearchExtensions, s.SearchExtensions == 1);
      break;
    case MenuUseBook:
    case MenuAnalysis:
      // These two only flip their check mark; SyncOptions hands it to the engine at the next
      // search.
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

void DispatchGadget(Desktop& d, int gadget) {
  switch (gadget) {
    case BackButton:
    case StartButton:
      // Back and Start share TakeBackMove; the flag is true only for Start.
      TakeBackMove(d, gadget == StartButton);
      break;
    case ForwardButton:
    case EndButton:
      ForwardMove(d, gadget == EndButton);
      break;
    case MoveEntryField:
      TypedMove(d);
      // Typed moves and unknown gadgets return before PvLength is touched.
      return;
    default:
      return;
  }
  // Only stepping back or forward sets PvLength.
  d.Pos->PvLength = 2;
}

// The keys that step through the game, and the button each stands for.
struct SteppingKeyButton {
  int Key;
  int Button;
};
// Read by both DispatchKey and SteppingKey, so the two agree on which keys step.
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
  std::string& keys = d.State.TypedKeys;
  // Keys gather across rounds, so a command typed over several rounds is still recognised.
  keys += d.Ui.TypedSinceLastLook();
  if (keys.empty()) return;
  // A trailing 'z' asks for the computer's move, '+' for the book builder and "l-" for the book
  // lister; each of these clears the buffer.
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

int SquareNamed(const std::string& text) {
  // The first square with a non-empty matching name wins; 0 when none matches, for example for a
  // text shorter than two characters.
  for (int square = 0; square < BoardCells; ++square)
    if (!SquareName(square).empty() && SquareName(square) == text) return square;
  return 0;
}

// The move of the side to move with these squares, in picking order; From 0 when none.
Move FindMove(Desktop& d, int from, int to) {
  // Picking moves overwrites the last move, which en passant is read from.
  const PositionSave lastMove(*d.Pos, PositionSave::MoveFields);
  // The first generated move with both squares matching is returned, so for a promotion this is
  // the first kind generated; MoveAttempt asks for the piece afterwards.
  for (const Move& m : GeneratedGameMoves(*d.Pos))
    if (m.From == from && m.To == to) return m;
  return {};
}

// The board with m made for the side to move, and the opponent's reply that takes the king.
struct Refutation {
  int From = 0, To = 0;
};

void PutMoveOnBoard(Position& pos, const Move& m) {
  int* b = pos.Board;
  // Pieces carry their side as a sign, +1 for White and -1 for Black; the en passant victim stands
  // one rank behind the target, at To - RankStep for White.
  const int sign = pos.SideToMove == White ? 1 : -1;
  b[m.To] = b[m.From];
  b[m.From] = Empty;
  if (m.Kind == KindEnPassant) b[m.To - sign * RankStep] = Empty;
  // Kinds from KindPromoteQueen upward replace the pawn with the promoted piece, carrying the
  // mover's sign.
  if (m.Kind >= KindPromoteQueen) b[m.To] = sign * PromotedCode(m.Kind);
}

Refutation FindRefutation(Position& pos) {
  // The moves are generated for the opponent only for the king capture squares that generation
  // records; the capture flags are then cleared and the side switched back.
  pos.SideToMove = 1 - pos.SideToMove;
  pos.RebuildPieceLists();
  GeneratedGameMoves(pos);
  Refutation r{pos.KingCaptureFrom, pos.KingCaptureTo};
  pos.WhiteKingCapture = pos.BlackKingCapture = 0;
  pos.SideToMove = 1 - pos.SideToMove;
  return r;
}

// The move leaves the own king capturable: shown, the capture flashed, then slid back.
void FlashIllegalMove(Desktop& d, const Move& m) {
  Position& pos = *d.Pos;
  Refutation r;
  {
    PositionSave before(pos, PositionSave::WithBoard);
    PutMoveOnBoard(pos, m);
    pos.RebuildPieceLists();
    pos.MoveFrom = m.From;
    pos.MoveTo = m.To;
    DrawBoard(d);
    r = FindRefutation(pos);
    // The refuting capture is drawn statically; after the pause its squares are swapped, so the
    // same capture is drawn back.
    pos.MoveFrom = r.From;
    pos.MoveTo = r.To;
    d.State.MarkerSprite = 14;
    DrawStatically(d);
    d.State.MarkerSprite = 13;
    d.Ui.Pause(IllegalFlashMs);
    pos.MoveFrom = r.To;
    pos.MoveTo = r.From;
    DrawStatically(d);
  }
  // Piece lists are rebuilt once more outside the block, for the board as it stands after
  // PositionSave.
  pos.RebuildPieceLists();
  // The rejected pair is dropped, so it is not tried again next round.
  d.State.ClickInput.clear();
  // The squares are swapped so the drawn move runs back from m.To to m.From before the last move
  // is restored.
  pos.MoveFrom = m.To;
  pos.MoveTo = m.From;
  DrawBoard(d);
  RestoreLastMove(d);
}

}  // namespace

void PlayEnteredMove(Desktop& d, const Move& m) {
  Position& pos = *d.Pos;
  Search& s = *d.Engine;
  ClearError(d);
  PlayGameMove(pos, m);
  ui::RecordMove(d);
  DrawBoard(d);
  s.GameWentOn(m);
  // With analysis off, SearchedBefore is cleared after the user's move; with analysis checked it
  // is kept.
  if (!AnalysisChecked(d)) s.SearchedBefore = 0;
  d.State.ClickInput.clear();
  ComputersTurn(d);
}

namespace {

void MoveAttempt(Desktop& d) {
  Position& pos = *d.Pos;
  const std::string& clicks = d.State.ClickInput;
  // Characters 0–1 and 2–3 name the squares; "g1f3" gives the squares named g1 and f3.
  const int from = SquareNamed(clicks.substr(0, 2)), to = SquareNamed(clicks.substr(2, 2));
  Move m = FindMove(d, from, to);
  if (m.From == 0) {
    // The clicks stay here; LoopHead keeps the last two characters, so the second square can start
    // a new pair.
    ShowError(d, "Fehler");
    RestoreLastMove(d);
    ShowInputMarks(d);
    return;
  }
  ClearError(d);
  // The piece is chosen before the legality test, which then checks the chosen kind.
  if (m.Kind >= KindPromoteQueen) m.Kind = PromotionChooser(d);
  if (IsLegalGameMove(pos, m)) {
    PlayEnteredMove(d, m);
    return;
  }
  // Past this point the move exists but is illegal, so the clicks are dropped.
  d.State.ClickInput.clear();
  // Castling over an attacked square is refused without a word.
  if (m.Kind == KindCastleShort || m.Kind == KindCastleLong) {
    RestoreLastMove(d);
    ShowInputMarks(d);
    return;
  }
  FlashIllegalMove(d, m);
}

bool IsBoardMouse(const Event& e) {
  // Only left presses, releases and moves in the main window count as board input.
  return e.Window == MainWindow && (e.Kind == EventKind::LeftButton || e.Kind == EventKind::LeftRelease ||
                                    e.Kind == EventKind::MouseMove);
}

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
      // Only closing the main window ends the loop; RunRound reads the flag after the dispatch.
      if (e.Window == MainWindow) d.State.CloseRequested = true;
      break;
    case EventKind::Key:
      DispatchKey(d, e.X);
      break;
    default:
      break;
  }
}

}  // namespace

void DrawStatically(Desktop& d) {
  // RedrawMode is 1 only for this one drawing.
  d.State.RedrawMode = 1;
  DrawBoard(d);
  d.State.RedrawMode = 0;
}

bool SteppingKey(int key) {
  for (const SteppingKeyButton& k : SteppingKeys)
    if (k.Key == key) return true;
  return false;
}

void NewGameSetup(Desktop& d) {
  Position& pos = *d.Pos;
  d.Ui.ClearRows(MoveListGadget);
  d.Ui.ClearRows(SearchInfoList);
  SetSearchHeader(d, "");
  d.State.ListedEntries = 0;
  d.State.ClickInput.clear();
  d.State.FirstMoveFrom = d.State.FirstMoveTo = 0;
  pos.NewGameState();
  pos.LastMoveType = 0;
  // The start FEN is taken after NewGameState, so it describes the position now on the board,
  // whether the start position or a pasted one.
  d.State.GameStartFen = ToFen(pos);
  d.State.GameTags.clear();
  d.Engine->NewGame();
  DrawStatically(d);
  LoopHead(d);
}

bool RunRound(Desktop& d) {
  if (!d.Running) return false;
  LoopHead(d);
  Search& s = *d.Engine;
  // An analysis stopped by input leaves that event in State.Current with PendingEvent 1, and it
  // becomes this round's event below.
  if (AnalysisDue(d)) RunAnalysis(d);
  Event e;
  if (s.PendingEvent == 1) {
    s.PendingEvent = 0;
    e = d.State.Current;
  } else {
    // Waits at most 10 ms, so the clock and the analysis check come round at least that often.
    e = d.Ui.WaitEvent(10);
    d.State.Current = e;
    if (IsBoardMouse(e)) {
      CollectBoardInput(d, e);
      // Marks are shown while fewer than four characters are gathered; a full pair goes to
      // MoveAttempt below.
      if (d.State.ClickInput.size() < 4) ShowInputMarks(d);
    }
    // The clock ticks only in rounds that waited for a fresh event.
    TickClock(d);
  }
  Dispatch(d, e);
  // Each step after the dispatch is skipped once a close was asked.
  if (!d.State.CloseRequested) ServeViewer(d);
  if (!d.State.CloseRequested) HiddenKeys(d);
  if (!d.State.CloseRequested && d.State.ClickInput.size() >= 4) MoveAttempt(d);
  if (d.State.CloseRequested) d.Running = false;
  return d.Running;
}

}  // namespace zf::ui
