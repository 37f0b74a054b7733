// The external engine's searches: the computer's move, the hint and the endless analysis. The
// window's events run between short looks at the engine, judged by the same gate as during the
// program's own search.
#include "board/game_move.h"
#include "search/search.h"
#include "ui/board/board_view.h"
#include "ui/board/move_list.h"
#include "ui/board/search_info.h"
#include "ui/game/clocks.h"
#include "ui/game/external_engine.h"
#include "ui/game/external_info.h"
#include "ui/game/game.h"
#include "ui/game/game_end.h"
#include "ui/game/gate.h"
#include "ui/link/uci_engine.h"
#include "ui/state/desktop.h"

#include <chrono>

namespace zf::ui {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// At most this many updates of the search information a second.
constexpr milliseconds InfoPeriod{250};

// FailedAfterStop: the user's input stopped the search and the engine failed to answer the stop.
enum class Answer { Move, Stopped, Failed, FailedAfterStop };

// Shows the newest line when its time has come: a new block for a new depth or first move.
class InfoShown {
 public:
  void Offer(Desktop& d, UciEngine& e, bool now) {
    if (!now && Clock::now() < next_) return;
    UciInfo info;
    if (!e.TakeInfo(&info)) return;
    const std::string first = info.Pv.empty() ? "" : info.Pv.front();
    const bool block = info.Depth != depth_ || first != first_;
    depth_ = info.Depth;
    first_ = first;
    ShowExternalInfo(d, info, block);
    next_ = Clock::now() + InfoPeriod;
  }

 private:
  Clock::time_point next_{};
  int depth_ = -2;
  std::string first_;
};

// One search of the engine on the game's position, until its "bestmove", an input that stops it,
// or its failure (crash, pipe, no answer in its time and the grace after it).
Answer Think(Desktop& d, const GoOrder& order, bool endless) {
  UciEngine& e = *d.External;
  for (const std::string& line : order.Settings) e.Send(line);
  ClearSearchInfo(d);
  SetSearchHeader(d, "");
  e.Go(PositionCommand(d), order.Go);
  const milliseconds grace(d.Engines.GraceMs);
  auto deadline = endless ? Clock::time_point::max() : Clock::now() + milliseconds(order.BudgetMs) + grace;
  bool stopped = false;
  InfoShown shown;
  while (!e.BestMove() && !e.Failed()) {
    if (Clock::now() >= deadline) {
      e.Fail(stopped ? "Die Engine hat auf „stop“ nicht geantwortet."
                     : "Die Engine antwortet nicht: kein Zug in der Bedenkzeit.");
      break;
    }
    const Event ev = d.Ui.WaitEvent(EngineWaitSliceMs);
    if (!stopped && InputWhileSearching(d, ev)) {
      // The loop takes the event once the engine has answered "stop".
      stopped = true;
      d.Engine->PendingEvent = 1;
      e.StopThinking();
      deadline = Clock::now() + grace;
    }
    TickClock(d);
    shown.Offer(d, e, false);
  }
  shown.Offer(d, e, true);
  if (e.Failed()) return stopped ? Answer::FailedAfterStop : Answer::Failed;
  return stopped ? Answer::Stopped : Answer::Move;
}

// What went wrong, in German, and who plays on: the engine is started afresh for the next search,
// after a second failure in a row the program's own engine plays on. `why` by value: it is often
// the engine's own failure text, gone with the engine.
void EngineFailed(Desktop& d, std::string why) {
  const std::string name = d.Engines.Chosen.Name.empty() ? d.Engines.Chosen.Program : d.Engines.Chosen.Name;
  StopExternalEngine(d);
  std::string text = why;
  if (++d.Engines.Failures >= 2) {
    d.Engines.Chosen = {};
    d.Engines.Failures = 0;
    text += " Die eigene Engine spielt von jetzt an.";
  } else {
    text += " Die eigene Engine übernimmt; die Engine wird neu gestartet.";
  }
  PhaseScope phase(d, GamePhase::Message);
  d.Ui.MessageBox("Engine " + name, text, MessageKind::Ok);
}

// The engine running: false after saying why it could not be started.
bool EngineReady(Desktop& d) {
  std::string why;
  if (StartChosenEngine(d, &why)) return true;
  EngineFailed(d, why);
  return false;
}

// The engine's move among the legal moves of the game position; false when it is none of them.
bool LegalMoveOf(Desktop& d, const std::string& text, Move* found) {
  for (const Move& m : LegalGameMoves(*d.Pos)) {
    if (UciMoveText(m) != text) continue;
    *found = m;
    return true;
  }
  return false;
}

// Failed, or the move the engine answered with, legal: false after saying what went wrong.
bool TakeAnswer(Desktop& d, Answer a, Move* m) {
  if (a == Answer::Failed || a == Answer::FailedAfterStop) {
    EngineFailed(d, d.External->Failure());
    return false;
  }
  const std::string text = *d.External->BestMove();
  if (!LegalMoveOf(d, text, m)) {
    EngineFailed(d, "Die Engine hat einen ungültigen Zug gesendet: „" + text + "“.");
    return false;
  }
  d.Engines.Failures = 0;
  return true;
}

void PlayEngineMove(Desktop& d, const Move& m) {
  Search& s = *d.Engine;
  PlayGameMove(*d.Pos, m);
  RecordMove(d);
  DrawBoard(d);
  s.GameWentOn(m);
  s.SearchedBefore = 0;
  EndGameIfDecided(d);
}

}  // namespace

void ExternalComputersTurn(Desktop& d) {
  if (d.Game.Ended || d.Engine->HumanVsHuman == 1) return;
  if (!EngineReady(d)) {
    OwnComputersTurn(d);
    return;
  }
  const bool analysing = d.Ui.MenuChecked(MenuAnalysis);
  if (analysing) d.Ui.SetMenuChecked(MenuAnalysis, false);
  Answer a;
  {
    PhaseScope phase(d, GamePhase::Thinking);
    a = Think(d, OrderFor(d, *d.External), false);
  }
  if (analysing) d.Ui.SetMenuChecked(MenuAnalysis, true);
  if (a == Answer::Stopped) return;
  Move m;
  if (!TakeAnswer(d, a, &m)) {
    // A stop the engine left unanswered is still the user's: no move for it from anyone.
    if (a != Answer::FailedAfterStop) OwnComputersTurn(d);
    return;
  }
  PlayEngineMove(d, m);
}

void ExternalHint(Desktop& d) {
  // As with the own engine: between two people there is no hint.
  if (d.Engine->HumanVsHuman == 1) return;
  if (!EngineReady(d)) {
    OwnHint(d);
    return;
  }
  GoOrder order = OrderFor(d, *d.External, true);
  order.Go = "go movetime " + std::to_string(HintTimeMs);
  order.BudgetMs = HintTimeMs;
  Answer a;
  {
    PhaseScope phase(d, GamePhase::Thinking);
    a = Think(d, order, false);
  }
  if (a == Answer::Stopped) return;
  Move m;
  if (!TakeAnswer(d, a, &m)) {
    if (a != Answer::FailedAfterStop) OwnHint(d);
    return;
  }
  DrawMarkedMove(d, m.From, m.To);
}

void ExternalAnalysis(Desktop& d) {
  if (!EngineReady(d)) return;
  GoOrder order = OrderFor(d, *d.External, true);
  order.Go = "go infinite";
  Answer a;
  {
    PhaseScope phase(d, GamePhase::Analysing);
    a = Think(d, order, true);
  }
  if (a == Answer::Failed || a == Answer::FailedAfterStop) EngineFailed(d, d.External->Failure());
  // An engine that ends an endless analysis by itself has nothing more to say here.
  if (a == Answer::Move) d.Engines.AnalysisEnded = PositionCommand(d);
}

}  // namespace zf::ui
