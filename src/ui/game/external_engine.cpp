/*
 * Connects an external UCI engine to the game. ProbeEngine starts the program and waits for its
 * handshake; StartChosenEngine then sends the chosen options and waits for readiness before
 * keeping the engine in Desktop::External. During every wait, WaitFor keeps the window system's
 * events running in short slices. PositionCommand describes the game from its start FEN with its
 * moves. OrderFor turns the level in force into setoption lines, a go command and a time budget,
 * spreading the handicap levels over the engine's Elo or skill range.
 */
#include "ui/game/external_engine.h"

#include "board/game_move.h"
#include "files/pgn_writer.h"
#include "search/search.h"
#include "ui/game/clocks.h"
#include "ui/game/game_record.h"
#include "ui/link/uci_engine.h"
#include "ui/state/desktop.h"

#include <algorithm>
#include <chrono>

namespace zf::ui {
namespace {

using Clock = std::chrono::steady_clock;

// What a strength-limited engine gets per move at the handicap levels.
constexpr int HandicapMoveMs = 1000;
// 300 s for a "go depth" search.
constexpr int DepthBudgetMs = 300000;

// Runs the window system's events until done() or the time is up; false on time-out.
template <typename Done>
bool WaitFor(Desktop& d, int ms, Done done) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // done() is tested before the deadline, so a condition met at the last look still counts as
  // success.
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    d.Ui.Pause(EngineWaitSliceMs);
  }
  return true;
}

// The handicap levels, weakest first: this one's place among them and their count.
void HandicapRank(int level, int* rank, int* count) {
  *rank = *count = 0;
  // Counts, in table order, the items with settings and a depth limit: "Fortgeschritten 1" (index
  // 10) gets rank 2 of count 6. A level outside them keeps rank 0.
  for (int i = 0; i < LevelCount; ++i) {
    if (Levels[i].TreeLevel == 0 || Levels[i].Depth == 0) continue;
    if (i == level) *rank = *count;
    ++*count;
  }
}

int Between(int low, int high, int rank, int count) {
  // Spreads the ranks evenly from low to high with integer division; with a range of 0..20, rank 2
  // of 6 gives 0 + 20 * 2 / 5 = 8. A single rank gets low.
  return count > 1 ? low + (high - low) * rank / (count - 1) : low;
}

bool IsSpin(const UciOption* o) { return o && o->Type == UciOption::Kind::Spin; }

// The milliseconds a Blitz clock shows.
int ClockMs(const int digits[6]) {
  // For example 00:04:59 gives 299000 ms; max keeps the result from going below 0.
  const int hours = digits[0] * 10 + digits[1], minutes = digits[2] * 10 + digits[3];
  const int seconds = digits[4] * 10 + digits[5];
  return std::max(0, ((hours * 60 + minutes) * 60 + seconds) * 1000);
}

}  // namespace

// A non-empty program path marks the choice as external.
bool ExternalEngineChosen(const Desktop& d) { return !d.Engines.Chosen.Program.empty(); }

std::shared_ptr<UciEngine> ProbeEngine(Desktop& d, const std::string& program,
                                       const std::vector<std::string>& arguments, std::string* why) {
  auto engine = std::make_shared<UciEngine>(program, arguments);
  engine->Start();
  WaitFor(d, d.Engines.AnswerMs, [&] { return engine->Handshaken() || engine->Failed(); });
  // Only a handshake without failure counts; otherwise *why takes the engine's failure or the
  // time-out text.
  if (engine->Handshaken() && !engine->Failed()) return engine;
  *why = engine->Failed() ? engine->Failure() : "Die Engine hat nicht rechtzeitig mit „uciok“ geantwortet.";
  return nullptr;
}

bool StartChosenEngine(Desktop& d, std::string* why) {
  // An engine that is running and has not failed is kept; a failed one is dropped before a new
  // start.
  if (d.External && !d.External->Failed()) return true;
  d.External.reset();
  const EngineChoice& c = d.Engines.Chosen;
  auto engine = ProbeEngine(d, c.Program, c.Arguments, why);
  if (!engine) return false;
  // Options the engine does not know, and button options, are skipped; every other chosen value
  // goes out as a setoption line.
  for (const auto& [name, value] : c.Options)
    if (const UciOption* o = engine->FindOption(name); o && o->Type != UciOption::Kind::Button)
      engine->Send(SetOptionCommand(*o, value));
  engine->AskReady();
  if (!WaitFor(d, d.Engines.AnswerMs, [&] { return engine->Ready() || engine->Failed(); })) {
    *why = "Die Engine hat nicht rechtzeitig mit „readyok“ geantwortet.";
    return false;
  }
  if (engine->Failed()) {
    *why = engine->Failure();
    return false;
  }
  d.External = std::move(engine);
  return true;
}

void StopExternalEngine(Desktop& d) { d.External.reset(); }

void ExternalNewGame(Desktop& d) {
  // "ucinewgame" goes only to a running engine that is not thinking.
  if (d.External && !d.External->Failed() && !d.External->Thinking()) d.External->Send("ucinewgame");
}

std::string PositionCommand(const Desktop& d) {
  std::string command = "position fen " + d.Game.StartFen;
  const std::string moves = MovesText(GameMoves(d.Pos->Game));
  // The last character of the moves text is dropped before it is appended.
  if (!moves.empty()) command += " moves " + moves.substr(0, moves.size() - 1);
  return command;
}

GoOrder OrderFor(Desktop& d, const UciEngine& engine, bool fullStrength) {
  GoOrder order;
  const UiState& s = d.State;
  const EngineChoice& c = d.Engines.Chosen;
  const UciOption* limit = engine.FindOption("UCI_LimitStrength");
  const UciOption* elo = engine.FindOption("UCI_Elo");
  const UciOption* skill = engine.FindOption("Skill Level");
  // Elo limiting needs a check-type UCI_LimitStrength and a spin UCI_Elo; otherwise a spin "Skill
  // Level" is used.
  const bool byElo = limit && limit->Type == UciOption::Kind::Check && IsSpin(elo);
  // Handicap levels are the ones with a depth limit; they apply unless full strength is asked for.
  if (s.LevelDepth > 0 && !fullStrength) {
    int rank, count;
    HandicapRank(s.AppliedLevel, &rank, &count);
    if (byElo) {
      order.Settings.push_back(SetOptionCommand(*limit, "true"));
      order.Settings.push_back(SetOptionCommand(*elo, std::to_string(Between(elo->Min, elo->Max, rank, count))));
    } else if (IsSpin(skill)) {
      order.Settings.push_back(SetOptionCommand(*skill, std::to_string(Between(skill->Min, skill->Max, rank, count))));
    }
    if (byElo || IsSpin(skill)) {
      order.Go = "go movetime " + std::to_string(HandicapMoveMs);
      order.BudgetMs = HandicapMoveMs;
    } else {
      // The level counts the root's ply too, as the program's own search does.
      order.Go = "go depth " + std::to_string(std::max(1, s.LevelDepth - 1));
      // No time is asked for: only a search far beyond any depth's counts as hanging.
      order.BudgetMs = DepthBudgetMs;
    }
    return order;
  }
  // Full strength again, or what the user set.
  if (byElo) order.Settings.push_back(SetOptionCommand(*limit, OptionValue(c, limit->Name, limit->Default)));
  if (IsSpin(skill)) order.Settings.push_back(SetOptionCommand(*skill, OptionValue(c, skill->Name, skill->Default)));
  // A Blitz clock (game time set, or a clock counting down) sends both clocks, and the budget is
  // the clock of the side to move.
  if (s.GameTimeLeftMs > 0 || s.ClockStep < 0) {
    const int white = ClockMs(s.WhiteClock), black = ClockMs(s.BlackClock);
    order.Go = "go wtime " + std::to_string(white) + " btime " + std::to_string(black);
    order.BudgetMs = d.Pos->SideToMove == White ? white : black;
  } else {
    // Otherwise the level's fixed move time is both the order and the budget.
    order.Go = "go movetime " + std::to_string(s.LevelMoveTimeMs);
    order.BudgetMs = s.LevelMoveTimeMs;
  }
  return order;
}

}  // namespace zf::ui
