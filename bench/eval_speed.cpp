// Evaluations per second over a few typical positions. Built by bench/eval.sh.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "eval/evaluation.h"

// Parses six FEN positions up front, then times two million rounds in which one evaluator scores
// every position, and prints evaluations per second. The scores are summed into a checksum that is
// printed with the result.
int main() {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 9",
      "2kr1b1r/pbpq1ppp/1pn1pn2/3p4/1P1P4/P1NBPN2/2PB1PPP/R2QK2R w KQ - 0 1",
      "6k1/pR3ppp/8/3P4/8/8/P4PPP/6K1 w - - 0 1",
      "4k3/ppp3pp/8/4n3/4P3/8/8/4K3 w - - 0 1",
      "8/5pk1/6p1/3P4/8/6P1/5PK1/8 w - - 0 1",
  };
  std::vector<std::unique_ptr<zf::Position>> positions;
  for (const char* fen : fens) {
    auto pos = zf::Position::Create();
    std::string error;
    // A FEN that fails to parse ends the run with status 1, before any timing.
    if (!zf::SetFromFen(*pos, fen, &error)) {
      std::fprintf(stderr, "%s: %s\n", fen, error.c_str());
      return 1;
    }
    positions.push_back(std::move(pos));
  }
  zf::Evaluator eval;
  constexpr int Rounds = 2'000'000;
  long long checksum = 0;
  // The clock starts after parsing, so only the material reset and Evaluate are timed.
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < Rounds; ++r) {
    for (auto& pos : positions) {
      pos->PlyMaterial[pos->Ply] = 0;  // Evaluate overwrites its starting material
      checksum += eval.Evaluate(*pos);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // For example, 2,000,000 rounds × 6 positions give 12,000,000 evaluations.
  const double evals = double(Rounds) * positions.size();
  std::printf("%.0f evaluations in %.2f s: %.1f million per second (checksum %lld)\n", evals, seconds,
              evals / seconds / 1e6, checksum);
}
