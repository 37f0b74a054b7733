#pragma once
// Piece steps on the 12-wide board, and the tables that say which line or jump joins two squares.

#include "board/types.h"

namespace zf {

constexpr int RookSteps[4] = {1, -1, 12, -12};
constexpr int BishopSteps[4] = {13, -13, 11, -11};
constexpr int QueenSteps[8] = {1, -1, 12, -12, 13, -13, 11, -11};
constexpr int KnightSteps[8] = {23, 25, -23, -25, 10, -10, 14, -14};

// A side's code for a white piece code.
template <int Side> constexpr int Own(int code) { return Side == White ? code : -code; }

struct StepTables {
  // [difference + 100]: the queen step that leads from one square to the other, or the knight
  // jump itself; 0 when neither joins them.
  int LineStep[201] = {};
  // [step + 30]: 1 for the steps of that kind.
  int DiagonalStep[61] = {};
  int StraightStep[61] = {};
  int KnightStep[61] = {};
};

constexpr StepTables MakeStepTables() {
  StepTables t;
  for (int step : QueenSteps)
    for (int k = 1; k <= 7; ++k) t.LineStep[100 + step * k] = step;
  for (int step : KnightSteps) {
    t.LineStep[100 + step] = step;
    t.KnightStep[step + 30] = 1;
  }
  for (int step : BishopSteps) t.DiagonalStep[step + 30] = 1;
  for (int step : RookSteps) t.StraightStep[step + 30] = 1;
  return t;
}
inline constexpr StepTables Steps = MakeStepTables();

// The queen step joining the two squares, 0 when no line joins them.
constexpr int QueenLineStep(int difference) {
  const int step = Steps.LineStep[difference + 100];
  return Steps.KnightStep[step + 30] ? 0 : step;
}
constexpr bool IsKnightJump(int difference) { return Steps.KnightStep[Steps.LineStep[difference + 100] + 30] == 1; }
constexpr bool IsStraightStep(int step) { return Steps.StraightStep[step + 30] == 1; }
constexpr bool IsDiagonalStep(int step) { return Steps.DiagonalStep[step + 30] == 1; }

}  // namespace zf
