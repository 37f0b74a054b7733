/*
 * Holds the table of playing levels and runs the two chess clocks, each kept as six decimal digits
 * (hh:mm:ss). SetLevel copies a level's move time, depth and game time into UiState and loads both
 * clocks. It also sets the shared step: -1 makes a Blitz clock count down from its game time, and
 * +1 makes any other clock count up from zero. TickClock adds the step to the side to move's
 * seconds units once per second, and CarryUp or BorrowDown then puts the digits back in range.
 * ApplyLevel and ResetClocks choose the level, then redraw both clocks and restart the tick
 * timing.
 */
#include "ui/game/clocks.h"

#include "board/types.h"
#include "ui/state/desktop.h"

namespace zf::ui {

constexpr int Slow = 1000000000;  // a time limit that never ends a depth-limited search

// TreeLevel 0 marks a heading; a Blitz item gives each move a thirtieth of the game time, for
// example 300000 / 30 = 10000 ms for five minutes.
const std::array<Level, LevelCount> Levels = {{
    {" Feste Zeit ", 0, 0, 0, 0},
    {"  1  Sekunde pro Zug", 1, 1000, 0, 0},
    {"  5  Sekunden pro Zug", 1, 5000, 0, 0},
    {" 15 Sekunden pro Zug", 1, 15000, 0, 0},
    {" 30 Sekunden pro Zug", 1, 30000, 0, 0},
    {" 60 Sekunden pro Zug", 1, 60000, 0, 0},
    {" 90 Sekunden pro Zug", 1, 90000, 0, 0},
    {" Handicap ", 0, 0, 0, 0},
    {" Anfänger 1 ", 1, Slow, 2, 0},
    {" Anfänger 2 ", 1, Slow, 4, 0},
    {" Fortgeschritten 1 ", 1, Slow, 6, 0},
    {" Fortgeschritten 2 ", 1, Slow, 7, 0},
    {" Profi 1 ", 1, Slow, 8, 0},
    {" Profi 2 ", 1, Slow, 9, 0},
    {" Blitz ", 0, 0, 0, 0},
    {"  5  Minuten für alle Züge ", 1, 300000 / 30, 0, 300000},
    {" 10 Minuten für alle Züge", 1, 600000 / 30, 0, 600000},
    {" 15 Minuten für alle Züge", 1, 900000 / 30, 0, 900000},
    {" 20 Minuten für alle Züge", 1, 1200000 / 30, 0, 1200000},
    {" 30 Minuten für alle Züge", 1, 1800000 / 30, 0, 1800000},
    {" 60 Minuten für alle Züge", 1, 3600000 / 30, 0, 3600000},
}};

namespace {

enum { HoursTens, HoursUnits, MinutesTens, MinutesUnits, SecondsTens, SecondsUnits };

// A digit reaching this carries into the one before it.
constexpr int DigitLimit[6] = {10, 10, 6, 10, 6, 10};

// For example 300000 ms is 300 s: 0 hours, 5 minutes, 0 seconds, giving the digits 0,0,0,5,0,0.
void SetDigits(int digits[6], int ms) {
  const int seconds = ms / 1000;
  const int hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  const int values[6] = {hours / 10, hours % 10, minutes / 10, minutes % 10, rest / 10, rest % 10};
  for (int i = 0; i < 6; ++i) digits[i] = values[i];
}

void CarryUp(int digits[6]) {
  // Walks left from the seconds units and stops at the first digit below its limit: 00:59:59 plus
  // one second carries through to 01:00:00. The hours tens digit never carries.
  for (int i = SecondsUnits; i > HoursTens; --i) {
    if (digits[i] < DigitLimit[i]) break;
    digits[i] = 0;
    ++digits[i - 1];
  }
  // A day later the clock starts again from nothing.
  if (digits[HoursTens] == 2 && digits[HoursUnits] == 4)
    for (int i = 0; i < 6; ++i) digits[i] = 0;
}

void BorrowDown(int digits[6]) {
  // For example 00:05:00 minus one second: the seconds units become -1 and then 9, the tens become
  // 5, and the minutes units drop to 4, giving 00:04:59.
  for (int i = SecondsUnits; i > HoursTens; --i) {
    if (digits[i] >= 0) break;
    digits[i] = DigitLimit[i] - 1;
    --digits[i - 1];
  }
}

bool RanOut(const int digits[6]) {
  // The clock has run out only when the seconds units went negative while every higher digit is 0,
  // that is, one step below 00:00:00.
  if (digits[SecondsUnits] >= 0) return false;
  for (int i = HoursTens; i < SecondsUnits; ++i)
    if (digits[i] != 0) return false;
  return true;
}

void ShowClock(Desktop& d, int side) {
  const int* digits = side == White ? d.State.WhiteClock : d.State.BlackClock;
  d.Ui.SetGadgetText(side == White ? WhiteClockLabel : BlackClockLabel, ClockText(digits));
}

void SetLevel(Desktop& d, int item) {
  const Level& level = Levels[item];
  UiState& state = d.State;
  state.LevelMoveTimeMs = level.MoveTimeMs;
  state.LevelDepth = level.Depth;
  state.GameTimeLeftMs = level.GameTimeMs;
  SetDigits(state.WhiteClock, level.GameTimeMs);
  SetDigits(state.BlackClock, level.GameTimeMs);
  // GameTimeMs 0 loads 00:00:00, and that clock counts up.
  state.ClockStep = level.GameTimeMs > 0 ? -1 : 1;
  state.AppliedLevel = item;
}

void ShowBothClocks(Desktop& d) {
  DrawClocks(d);
  // The next counted second is measured from this redraw.
  d.State.ClockLastTick = d.State.ClockMillis();
}

}  // namespace

std::string ClockText(const int digits[6]) {
  std::string text;
  for (int i = 0; i < 6; ++i) {
    // The separators go before the minutes and the seconds: the digits 0,1,0,5,3,0 give "01 : 05 :
    // 30".
    if (i == 2 || i == 4) text += " : ";
    text += std::to_string(digits[i]);
  }
  return text;
}

void DrawClocks(Desktop& d) {
  d.Ui.SetGadgetText(WhiteClockLabel, ClockText(d.State.WhiteClock));
  d.Ui.SetGadgetText(BlackClockLabel, ClockText(d.State.BlackClock));
}

bool HasSettings(int level) { return level >= 0 && level < LevelCount && Levels[level].TreeLevel > 0; }

void ApplyLevel(Desktop& d) {
  if (HasSettings(d.State.PlayingLevel)) SetLevel(d, d.State.PlayingLevel);
  ShowBothClocks(d);
}

void ResetClocks(Desktop& d) {
  // A heading as the playing level falls back to the last applied level; if that has no settings
  // either, the clocks are only redrawn.
  const int level = HasSettings(d.State.PlayingLevel) ? d.State.PlayingLevel : d.State.AppliedLevel;
  if (HasSettings(level)) SetLevel(d, level);
  ShowBothClocks(d);
}

void TickClock(Desktop& d) {
  if (d.Pos->Game.GameIndex == 0) return;
  UiState& s = d.State;
  const int64_t now = s.ClockMillis();
  // Still after the end: a reopened game counts on from its next second.
  if (d.Game.Ended) {
    s.ClockLastTick = now;
    return;
  }
  // Acts only when more than 1000 ms have passed; counting then restarts from now, not from the
  // last tick plus 1000.
  if (now <= s.ClockLastTick + 1000) return;
  s.ClockLastTick = now;
  const int side = d.Pos->SideToMove;
  int* digits = side == White ? s.WhiteClock : s.BlackClock;
  digits[SecondsUnits] += s.ClockStep;
  if (s.ClockStep > 0) {
    CarryUp(digits);
  } else if (RanOut(digits)) {
    // The clock stays at nothing; the game goes on.
    digits[SecondsUnits] = 0;
    // ClockStep is shared, so 0 stops both clocks: later ticks add 0, RanOut sees no negative
    // digit, and BorrowDown changes nothing.
    s.ClockStep = 0;
    ShowClock(d, side);
    d.Ui.MessageBox("", "Zeit ist abgelaufen !!");
    return;
  } else {
    BorrowDown(digits);
  }
  ShowClock(d, side);
}

}  // namespace zf::ui
