#include "eval/evaluation.h"

namespace zf {

// Placeholder until the positional terms land: material only.
void Evaluator::LoadEvaluationTables() {}

int Evaluator::Evaluate(Position& pos) {
  MaterialDrawFlag = 0;
  return pos.PlyMaterial[pos.Ply];
}

}  // namespace zf
