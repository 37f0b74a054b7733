// Writes COUNT games of random legal moves as PGN to standard output (benchmark input).

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "board/fen.h"
#include "files/pgn_writer.h"
#include "random_games.h"

// Prints COUNT random games from the start position as PGN, all driven by one generator state, so
// the same SEED and MAXPLIES give the same output.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zf_random_games COUNT SEED MAXPLIES\n");
    return 2;
  }
  // A COUNT that atol cannot read becomes 0, and then no game is written.
  const long count = std::atol(argv[1]);
  // The seed is spread by a multiply, and 1 is added so that seed 0 still gives a nonzero state (0
  // * k + 1 = 1).
  uint64_t rng = std::strtoull(argv[2], nullptr, 10) * 0x9E3779B97F4A7C15ULL + 1;
  const int maxPlies = std::atoi(argv[3]);
  auto pos = zf::Position::Create();
  // The writer works on its own position, while pos is reset from the FEN at the start of every
  // game.
  auto scratch = zf::Position::Create();
  for (long n = 1; n <= count; ++n) {
    const zf::RandomGame g = zf::PlayRandomGame(*pos, &rng, maxPlies, std::string(zf::StartFen));
    std::string text, error;
    const std::vector<zf::PgnTag> tags = {{"Event", "Zufall " + std::to_string(n)}, {"Site", "Zanderfeld"},
                                          {"Date", "2026.12.12"}, {"Round", std::to_string(n)},
                                          {"White", "Zufall Weiss"}, {"Black", "Zufall Schwarz"},
                                          {"Result", g.Result}};
    // A writer failure exits with 1, and the games already printed stay on standard output.
    if (!zf::WritePgnGame(*scratch, g.StartFen, g.Moves, tags, &text, &error)) {
      std::fprintf(stderr, "game %ld: %s\n", n, error.c_str());
      return 1;
    }
    std::cout << text;
  }
  return 0;
}
