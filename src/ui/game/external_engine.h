// An external UCI engine in the game: started and made ready, given the position and the level,
// and its searches for the computer's move, the hint and the analysis. Whatever the engine does
// wrong, the game stays as it was and the program's own engine takes over.
#pragma once

#include "ui/state/engine_choice.h"

#include <memory>
#include <string>
#include <vector>

namespace zf::ui {

struct Desktop;
class UciEngine;

// An external engine is chosen (it may not be running yet).
bool ExternalEngineChosen(const Desktop& d);

// How long each look at an engine lets the window system run.
constexpr int EngineWaitSliceMs = 5;

// Starts the program and waits, running the window's events, for its "uciok": nullptr and the
// reason in German in *why when it fails to start or to answer in time.
std::shared_ptr<UciEngine> ProbeEngine(Desktop& d, const std::string& program,
                                       const std::vector<std::string>& arguments, std::string* why);
// The choice's engine running and ready (started, its options set, "readyok" come): false and the
// reason in German when it cannot be had.
bool StartChosenEngine(Desktop& d, std::string* why);
// Ends the running external engine, if any.
void StopExternalEngine(Desktop& d);
// A new game: the running engine hears "ucinewgame".
void ExternalNewGame(Desktop& d);

// "position fen <first position> moves <the game's moves up to the board>".
std::string PositionCommand(const Desktop& d);
// What the engine is told for the level in force: the setoption lines first (the handicap levels
// as its strength option where it has one, else full strength), then "go movetime", "go wtime ...
// btime ..." at Blitz, or "go depth" for a handicap level without a strength option. BudgetMs is
// the time the engine may take before it counts as hanging (the grace comes on top).
struct GoOrder {
  std::vector<std::string> Settings;
  std::string Go;
  int BudgetMs = 0;
};
// A hint and the analysis ask for fullStrength whatever the level.
GoOrder OrderFor(Desktop& d, const UciEngine& engine, bool fullStrength = false);

// The computer's move, the hint and the endless analysis by the external engine.
void ExternalComputersTurn(Desktop& d);
void ExternalHint(Desktop& d);
void ExternalAnalysis(Desktop& d);

}  // namespace zf::ui
