// Playing levels and the two chess clocks above the move list.
#pragma once

#include <array>
#include <string>

namespace zf::ui {

struct Desktop;

// One item of the level dialog's tree.
struct Level {
  const char* Text;
  int TreeLevel;   // 0: a group heading without settings
  int MoveTimeMs;  // per move; for Blitz items the game time / 30
  int Depth;       // 0: no depth limit
  int GameTimeMs;  // whole-game time of a Blitz item, else 0
};

constexpr int LevelCount = 21;
extern const std::array<Level, LevelCount> Levels;

bool HasSettings(int level);

// "hh : mm : ss" from six clock digits.
std::string ClockText(const int digits[6]);
void DrawClocks(Desktop& d);

// Sets the search's limits and both clocks from PlayingLevel (a heading changes nothing), then
// shows both clocks.
void ApplyLevel(Desktop& d);
// At the start of a game: the level in force again, with fresh clocks. After a chosen heading
// that is the level applied before it.
void ResetClocks(Desktop& d);
// From the game's first move on: advances and shows the clock of the side to move once a second
// has passed since the last counted one; a Blitz clock that runs out says so and stops both.
void TickClock(Desktop& d);

}  // namespace zf::ui
