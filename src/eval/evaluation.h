#pragma once
// Static evaluation: white-positive score of the board at the current ply.

#include "board/position.h"

namespace zf {

class Evaluator {
 public:
  Evaluator() { LoadEvaluationTables(); }
  // Fills the twelve tables from their fixed data.
  void LoadEvaluationTables();
  // Scores pos at pos.Ply, starting from PlyMaterial[Ply]; writes the score there and returns it.
  int Evaluate(Position& pos);

  int MaterialDrawFlag = 0;  // set when the score was forced to 0 for lack of mating material
  int Tables[12][144] = {};
};

}  // namespace zf
