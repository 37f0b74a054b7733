// Times BookProbe and the start-up scan on a book of random legal games.
// Usage: book_probe <book file> [games]   (the book is written first when missing)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board/game_move.h"
#include "book/book.h"

using namespace zf;

namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

bool WriteBook(const std::string& path, int games) {
  std::mt19937 random(20261212);
  const char* results[] = {"1-0", "0-1", "1/2-1/2", "1-0", "0-1", "*"};
  auto start = Position::Create();
  auto pos = Position::Create();
  std::string chunk;
  std::string error;
  for (int g = 0; g < games; ++g) {
    *pos = *start;
    const int length = 40 + static_cast<int>(random() % 41);
    for (int ply = 0; ply < length; ++ply) {
      // Random order over the generated moves; the first one PlayGameMove accepts is played.
      std::vector<Move> moves = GeneratedGameMoves(*pos);
      std::shuffle(moves.begin(), moves.end(), random);
      bool played = false;
      for (const Move& m : moves)
        if (PlayGameMove(*pos, m)) {
          played = true;
          break;
        }
      if (!played) break;
    }
    chunk += EncodeBookRecord(pos->Game, results[random() % 6]);
    if (chunk.size() > (1 << 20) || g + 1 == games) {
      if (!AppendToBook(path, chunk, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
      }
      chunk.clear();
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <book file> [games]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int games = argc > 2 ? std::atoi(argv[2]) : 100000;
  long records = 0;
  if (!ScanBook(path, &records)) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!WriteBook(path, games)) return 1;
    std::printf("wrote %d games in %.0f ms\n", games, Milliseconds(std::chrono::steady_clock::now() - t0));
  }

  auto pos = Position::Create();
  const uint32_t startKey = pos->StartKey;
  Move e4{SquareFromName("e2"), SquareFromName("e4"), 0};
  PlayGameMove(*pos, e4);
  const struct {
    const char* Name;
    uint32_t Key;
    int Side;
  } probes[] = {{"start position", startKey, White},
                {"after 1.e4", pos->HashWord1[1], Black},
                {"position not in the book", 0x12345678u, White}};

  auto timeIt = [](auto&& work) {
    std::vector<double> ms;
    for (int k = 0; k < 7; ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      work();
      ms.push_back(Milliseconds(std::chrono::steady_clock::now() - t0));
    }
    std::sort(ms.begin(), ms.end());
    return ms;
  };
  ScanBook(path, &records);
  const auto scan = timeIt([&] { ScanBook(path, &records); });
  std::printf("book: %ld records\n", records);
  std::printf("%-28s median %7.1f ms  (min %.1f, max %.1f)\n", "start-up scan", scan[3], scan[0], scan[6]);
  for (const auto& p : probes) {
    BookProbeResult result;
    const auto t = timeIt([&] { result = BookProbe(path, p.Key, startKey, p.Side, 1); });
    std::printf("%-28s median %7.1f ms  (min %.1f, max %.1f)  %zu candidates\n", p.Name, t[3], t[0], t[6],
                result.Candidates.size());
  }
  return 0;
}
