#include "ui/game/game.h"

#include "board/fen.h"
#include "board/game_move.h"
#include "search/search.h"
#include "ui/board/board_view.h"
#include "ui/board/move_list.h"
#include "ui/board/search_info.h"
#include "ui/game/clocks.h"
#include "ui/game/external_engine.h"
#include "ui/game/game_end.h"
#include "ui/game/gate.h"
#include "ui/game/promotion_chooser.h"
#include "ui/state/desktop.h"

namespace zf::ui {
namespace {

constexpr int AnalysisTimeMs = 2000000000;
constexpr int IllegalFlashMs = 500;
// "Fehler" for a clicked pair that is no move: the info list's sixth row, beside the board.
constexpr int ErrorRow = 5;
constexpr const char* ErrorText = "Fehler";

bool AnalysisChecked(const Desktop& d) { return d.Ui.MenuChecked(MenuAnalysis); }

// What a search is asked for: the level's limits and the menu's options.
SearchLimits LevelLimits(const Desktop& d) {
  SearchLimits limits;
  limits.MoveTimeMs = d.State.LevelMoveTimeMs;
  // The level counts the root's ply too.
  limits.Depth = d.State.LevelDepth > 0 ? d.State.LevelDepth - 1 : 0;
  limits.GameTimeMs = d.State.GameTimeLeftMs;
  // At Blitz a move gets its share of what is left.
  if (limits.GameTimeMs > 0) limits.MoveTimeMs = limits.GameTimeMs / 30;
  limits.Book = d.Ui.MenuChecked(MenuUseBook);
  limits.Analysis = AnalysisChecked(d);
  return limits;
}

int SquareNamed(const std::string& text) {
  for (int square = 0; square < BoardCells; ++square)
    if (!SquareName(square).empty() && SquareName(square) == text) return square;
  return 0;
}

// The move of the side to move with these squares, in picking order; From 0 when none.
Move FindMove(Desktop& d, int from, int to) {
  // Picking moves overwrites the last move, which en passant is read from.
  const PositionSave lastMove(*d.Pos, PositionSave::MoveFields);
  for (const Move& m : GeneratedGameMoves(*d.Pos))
    if (m.From == from && m.To == to) return m;
  return {};
}

void PutMoveOnBoard(Position& pos, const Move& m) {
  int* b = pos.Board;
  const int sign = pos.SideToMove == White ? 1 : -1;
  b[m.To] = b[m.From];
  b[m.From] = Empty;
  if (m.Kind == KindEnPassant) b[m.To - sign * RankStep] = Empty;
  if (m.Kind >= KindPromoteQueen) b[m.To] = sign * PromotedCode(m.Kind);
}

// The opponent's reply that takes the king on the board as it stands.
struct Refutation {
  int From = 0, To = 0;
};

Refutation FindRefutation(Position& pos) {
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
  {
    PositionSave before(pos, PositionSave::WithBoard);
    PutMoveOnBoard(pos, m);
    pos.RebuildPieceLists();
    pos.MoveFrom = m.From;
    pos.MoveTo = m.To;
    DrawBoard(d);
    const Refutation r = FindRefutation(pos);
    pos.MoveFrom = r.From;
    pos.MoveTo = r.To;
    d.State.MarkerSprite = FrameMarker;
    DrawStatically(d);
    d.State.MarkerSprite = DotMarker;
    d.Ui.Pause(IllegalFlashMs);
    pos.MoveFrom = r.To;
    pos.MoveTo = r.From;
    DrawStatically(d);
  }
  pos.RebuildPieceLists();
  d.State.ClickInput.clear();
  pos.MoveFrom = m.To;
  pos.MoveTo = m.From;
  DrawBoard(d);
  RestoreLastMove(d);
}

// The first click stays selected, shown with its targets.
void KeepLastClick(Desktop& d) {
  std::string& clicks = d.State.ClickInput;
  if (clicks.size() >= 4) clicks.erase(0, clicks.size() - 2);
  RestoreLastMove(d);
  ShowInputMarks(d);
}

}  // namespace

void ShowError(Desktop& d, const char* text) {
  while (d.Ui.RowCount(InfoList) <= ErrorRow) d.Ui.AddRow(InfoList, {""});
  d.Ui.SetCellText(InfoList, ErrorRow, 0, text);
}

void ClearError(Desktop& d) {
  if (d.Ui.RowCount(InfoList) > ErrorRow && d.Ui.CellText(InfoList, ErrorRow, 0) == ErrorText)
    d.Ui.SetCellText(InfoList, ErrorRow, 0, "");
}

void DrawStatically(Desktop& d) {
  d.State.RedrawMode = 1;
  DrawBoard(d);
  d.State.RedrawMode = 0;
}

void DrawMarkedMove(Desktop& d, int from, int to) {
  Position& pos = *d.Pos;
  pos.MoveFrom = from;
  pos.MoveTo = to;
  d.State.MarkerSprite = FrameMarker;
  d.State.SuggestionTrail = true;
  DrawStatically(d);
  d.State.SuggestionTrail = false;
  d.State.MarkerSprite = DotMarker;
  RestoreLastMove(d);
}

void Flip(Desktop& d) {
  d.State.BoardFlipped = 1 - d.State.BoardFlipped;
  DrawStatically(d);
}

void LoopHead(Desktop& d) {
  Position& pos = *d.Pos;
  pos.SetPly(1);
  pos.SearchDepth = 1;
  pos.PlyGivesCheck[1] = 0;
  std::string& clicks = d.State.ClickInput;
  if (clicks.size() >= 4) clicks.erase(0, clicks.size() - 2);
}

void NewGameSetup(Desktop& d, const FirstPositionRights* rights) {
  Position& pos = *d.Pos;
  d.Ui.ClearRows(MoveListGadget);
  d.Ui.ClearRows(SearchInfoList);
  SetSearchHeader(d, "");
  ClearError(d);
  d.State.ListedEntries = 0;
  d.State.ClickInput.clear();
  pos.NewGameState();
  pos.LastMoveType = 0;
  GameState& game = d.Game;
  game.FirstMoveFrom = game.FirstMoveTo = 0;
  if (rights) {
    for (int k = 0; k < 4; ++k) pos.CastleLost[k][0] = pos.CastleLost[k][1] = rights->CastleLost[k];
    game.FirstMoveFrom = rights->DoubleStepFrom;
    game.FirstMoveTo = rights->DoubleStepTo;
  }
  pos.MoveFrom = pos.PlyFrom[1] = game.FirstMoveFrom;
  pos.MoveTo = pos.PlyTo[1] = game.FirstMoveTo;
  // The FEN is taken with the rights and the en-passant square in force.
  game.StartFen = ToFen(pos);
  game.Tags.clear();
  game.ReplayedMoves.clear();
  game.Ended = false;
  d.Engine->NewGame();
  ExternalNewGame(d);
  DrawStatically(d);
  LoopHead(d);
}

void NewGame(Desktop& d) {
  d.Pos->SetUpStartPosition();
  ResetClocks(d);
  d.Pos->SideToMove = White;
  for (int column = 0; column < MoveListColumns; ++column) d.Ui.SetColumnTitle(MoveListGadget, column, "");
  NewGameSetup(d);
}

bool AnalysisDue(const Desktop& d) {
  const Search& s = *d.Engine;
  const bool open = AnalysisChecked(d) && !d.Game.Ended && s.PendingEvent == 0 && !d.State.CloseRequested;
  if (ExternalEngineChosen(d)) return open && d.Engines.AnalysisEnded != PositionCommand(d);
  return open && s.IterationScore > -MateRange && s.IterationScore < MateRange && s.StalemateFound == 0;
}

void RunAnalysis(Desktop& d) {
  if (ExternalEngineChosen(d)) {
    ExternalAnalysis(d);
    return;
  }
  SearchLimits limits = LevelLimits(d);
  limits.MoveTimeMs = AnalysisTimeMs;
  PhaseScope phase(d, GamePhase::Analysing);
  d.Engine->Start(limits);
  d.Engine->StopSearch = 0;
}

void ComputersTurn(Desktop& d) {
  if (ExternalEngineChosen(d)) ExternalComputersTurn(d);
  else OwnComputersTurn(d);
}

void Hint(Desktop& d) {
  if (d.Game.Ended || NoMoveLeft(OutcomeOf(d))) return;
  if (ExternalEngineChosen(d)) ExternalHint(d);
  else OwnHint(d);
}

void OwnComputersTurn(Desktop& d) {
  if (d.Game.Ended) return;
  Search& s = *d.Engine;
  const bool analysing = AnalysisChecked(d);
  if (analysing) d.Ui.SetMenuChecked(MenuAnalysis, false);
  SearchResult r;
  {
    PhaseScope phase(d, GamePhase::Thinking);
    r = s.Start(LevelLimits(d));
  }
  if (r.Outcome != SearchOutcome::NotSearched) d.State.GameTimeLeftMs = r.GameTimeLeft;
  if (analysing) d.Ui.SetMenuChecked(MenuAnalysis, true);
  if (r.Outcome == SearchOutcome::GameOver) {
    d.Game.Ended = true;
  } else if (r.Outcome == SearchOutcome::Played) {
    // The computer announced its own mate already.
    EndGameIfDecided(d, r.End != GameEnd::None);
  }
}

void OwnHint(Desktop& d) {
  // A decided game has nothing to suggest; the search would only leave its header behind.
  if (d.Game.Ended || NoMoveLeft(OutcomeOf(d))) return;
  SearchLimits limits = LevelLimits(d);
  limits.MoveTimeMs = HintTimeMs;
  limits.Hint = true;
  d.Engine->SearchedBefore = 0;
  SearchResult r;
  {
    PhaseScope phase(d, GamePhase::Thinking);
    r = d.Engine->Start(limits);
  }
  if (r.Outcome == SearchOutcome::HintFound && r.BestMove.From != 0) {
    // The trail runs over the suggestion; the game's last move comes back for en passant.
    DrawMarkedMove(d, r.BestMove.From, r.BestMove.To);
  } else {
    SetSearchHeader(d, "");
  }
}

void PlayEnteredMove(Desktop& d, const Move& m) {
  Position& pos = *d.Pos;
  Search& s = *d.Engine;
  ClearError(d);
  PlayGameMove(pos, m);
  RecordMove(d);
  DrawBoard(d);
  s.GameWentOn(m);
  if (!AnalysisChecked(d)) s.SearchedBefore = 0;
  d.State.ClickInput.clear();
  if (EndGameIfDecided(d)) return;
  ComputersTurn(d);
}

void MoveAttempt(Desktop& d) {
  Position& pos = *d.Pos;
  const std::string& clicks = d.State.ClickInput;
  const int from = SquareNamed(clicks.substr(0, 2)), to = SquareNamed(clicks.substr(2, 2));
  Move m = FindMove(d, from, to);
  if (m.From == 0) {
    ShowError(d, ErrorText);
    KeepLastClick(d);
    return;
  }
  ClearError(d);
  if (m.Kind >= KindPromoteQueen) {
    PhaseScope phase(d, GamePhase::Choosing);
    m.Kind = PromotionChooser(d);
  }
  if (IsLegalGameMove(pos, m)) {
    PlayEnteredMove(d, m);
    return;
  }
  d.State.ClickInput.clear();
  // Castling over an attacked square is refused without a word.
  if (m.Kind == KindCastleShort || m.Kind == KindCastleLong) {
    RestoreLastMove(d);
    ShowInputMarks(d);
    return;
  }
  FlashIllegalMove(d, m);
}

}  // namespace zf::ui
