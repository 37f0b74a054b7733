// The PGN scan into the game table, tag values and the game list's row texts.
#include <cstdint>

#include "files/pgn_index.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = zf::fuzz::WriteInput(data, size);
  zf::PgnGames games;
  std::string error;
  if (!zf::ScanPgnFile(path, &games, &error)) return 0;
  if (games.PgnGameCount < 0 || games.PgnGameCount >= static_cast<int>(games.Games.size())) __builtin_trap();
  for (int k = 1; k <= games.PgnGameCount; ++k) {
    const zf::PgnGame& game = games.Games[k];
    zf::PgnListRowTexts(game, k);
    for (std::string_view line : game.Tags) zf::ParseTagPairs(line);
    zf::TagValue(game, "FEN");
  }
  return 0;
}
