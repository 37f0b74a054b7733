// Times the book probe on a book of random legal games: the full read of the file, and the index
// (its first probe builds it, later probes use it), beside the start-up scan.
// Usage: book_probe <book file> [megabytes]   (the book is written first when missing)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board/game_move.h"
#include "book/book.h"
#include "book/book_index.h"
#include "book/book_reader.h"

using namespace zf;

namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Up to 20,000 distinct games, written again and again until the book has the size asked for:
// so that a large book is quick to make and its opening positions come in many records.
bool WriteBook(const std::string& path, uint64_t bytes) {
  std::mt19937 random(20261212);
  const char* results[] = {"1-0", "0-1", "1/2-1/2", "1-0", "0-1", "*"};
  auto start = Position::Create();
  auto pos = Position::Create();
  std::string games;
  std::string error;
  for (int g = 0; g < 20000 && games.size() < bytes; ++g) {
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
    games += EncodeBookRecord(pos->Game, results[random() % 6]);
  }
  for (uint64_t written = 0; written < bytes; written += games.size())
    if (!AppendToBook(path, games, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  return true;
}

template <typename Work>
std::vector<double> TimeIt(int times, Work&& work) {
  std::vector<double> ms;
  for (int k = 0; k < times; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    ms.push_back(Milliseconds(std::chrono::steady_clock::now() - t0));
  }
  std::sort(ms.begin(), ms.end());
  return ms;
}

void Report(const char* what, const std::vector<double>& ms, size_t candidates) {
  std::printf("  %-40s median %9.3f ms  (min %.3f, max %.3f)  %zu candidates\n", what, ms[ms.size() / 2], ms.front(),
              ms.back(), candidates);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <book file> [megabytes]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const double megabytes = argc > 2 ? std::atof(argv[2]) : 100;
  long records = 0;
  if (!ScanBook(path, &records)) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!WriteBook(path, static_cast<uint64_t>(megabytes * 1e6))) return 1;
    std::printf("wrote the book in %.0f ms\n", Milliseconds(std::chrono::steady_clock::now() - t0));
  }

  auto pos = Position::Create();
  const uint32_t startKey = pos->StartKey;
  std::string error;
  PlayUciMoves(*pos, "e2e4", &error);
  const uint32_t afterE4 = pos->HashWord1[1];
  // A position deep inside the book's first game.
  uint32_t deep = 0;
  {
    BookReader reader(path);
    BookRecord record;
    if (reader.Next(&record) && record.Entries.size() > 30) deep = record.Entries[30].Key;
  }
  const struct {
    const char* Name;
    uint32_t Key;
    int Side;
  } probes[] = {{"start position", startKey, White},
                {"after 1.e4", afterE4, Black},
                {"31st half-move of the first game", deep, White},
                {"position not in the book", 0x12345678u, White}};

  const auto scan = TimeIt(3, [&] { ScanBook(path, &records); });
  BookReader sizer(path);
  std::printf("book %s: %.1f MB, %ld records\n", path.c_str(), static_cast<double>(sizer.Size()) / 1e6, records);
  std::printf("  %-40s median %9.3f ms\n", "start-up scan", scan[1]);

  const int fullReads = sizer.Size() > 200000000 ? 1 : 5;
  for (const auto& p : probes) {
    BookProbeResult result;
    const auto t = TimeIt(fullReads, [&] { result = BookProbe(path, p.Key, startKey, p.Side, 1); });
    Report((std::string("full read: ") + p.Name).c_str(), t, result.Candidates.size());
  }

  BookIndex index;
  BookProbeResult first;
  const auto build = TimeIt(1, [&] { first = index.Probe(path, startKey, startKey, White, 1); });
  std::printf("  %-40s %9.1f ms\n", "index: first probe (builds the index)", build[0]);
  std::printf("  index memory %.1f MB, %.1f bytes per record (1.3 MB of it whatever the size)\n",
              static_cast<double>(index.MemoryBytes()) / 1e6,
              records ? static_cast<double>(index.MemoryBytes()) / static_cast<double>(records) : 0.0);
  for (const auto& p : probes) {
    BookProbeResult result;
    uint32_t seed = 0;
    const auto t = TimeIt(201, [&] { result = index.Probe(path, p.Key, startKey, p.Side, ++seed); });
    Report((std::string("index: ") + p.Name).c_str(), t, result.Candidates.size());
  }
  return 0;
}
