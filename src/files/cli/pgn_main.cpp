// zanderfeld-pgn: the game list and the replay of PGN files, without the desktop program.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "board/fen.h"
#include "cli/progress.h"
#include "files/pgn_index.h"
#include "files/pgn_reader.h"

namespace {

// Printed by Usage on standard error and by Help on standard output.
constexpr const char* UsageText =
    "usage: zanderfeld-pgn list FILE.pgn\n"
    "       zanderfeld-pgn replay FILE.pgn [N]\n";

int Usage() {
  std::fputs(UsageText, stderr);
  return 2;
}

int Help() {
  std::printf(
      "%s\n"
      "list    one line per game, its columns separated by tabs: number, event, white (with Elo),\n"
      "        black (with Elo), result; a header line names them\n"
      "replay  replays every game (or game N) from its start position or FEN tag and prints, tab\n"
      "        separated: number, half-moves played, move tokens not played, final position as FEN;\n"
      "        why moves were not played goes to standard error\n"
      "\n"
      "examples:\n"
      "  zanderfeld-pgn list games.pgn\n"
      "  zanderfeld-pgn replay games.pgn 12\n",
      UsageText);
  return 0;
}

// Tabs and line breaks inside a value become spaces, so each game stays on one line with its
// columns intact.
std::string Cell(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// errno is cleared so that an overflow can be seen. Empty text, trailing characters and values
// below 1 are rejected: "0" and "3a" both fail.
bool ParseGameNumber(const char* text, long* n) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno || end == text || *end || v < 1) return false;
  *n = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is accepted as the only argument; every other command needs a file.
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h" || std::string(argv[1]) == "help"))
    return Help();
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string path = argv[2];
  // 0 stands for every game.
  long wanted = 0;
  if (command == "list") {
    if (argc != 3) return Usage();
  } else if (command == "replay") {
    if (argc > 4) return Usage();
    if (argc == 4 && !ParseGameNumber(argv[3], &wanted)) {
      std::fprintf(stderr, "zanderfeld-pgn: game number must be a whole number from 1 on, not \"%s\"\n", argv[3]);
      return 2;
    }
  } else {
    return Usage();
  }

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zanderfeld-pgn: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  std::unique_ptr<zf::Position> pos;
  // Only replay needs a board; for list, pos stays empty.
  if (command == "replay") pos = zf::Position::Create();
  zf::PgnScanner scanner(in);
  zf::PgnGame game;
  zf::ProgressLine progress;
  long number = 0;
  bool found = false;
  if (command == "list") {
    std::string header;
    // The header comes from the same column table as the rows, joined by tabs.
    for (const zf::PgnListColumn& c : zf::PgnListColumns()) {
      if (!header.empty()) header += '\t';
      header += c.Name;
    }
    std::cout << header << '\n';
  }
  while (scanner.Next(game)) {
    ++number;
    // Every game read counts, including those passed over on the way to game N.
    progress.Tick([&] { return std::to_string(number) + " games"; });
    if (command == "list") {
      const std::vector<std::string> row = zf::PgnListRowTexts(game, static_cast<int>(number));
      std::string line;
      for (size_t k = 0; k < row.size(); ++k) {
        if (k) line += '\t';
        line += Cell(row[k]);
      }
      std::cout << line << '\n';
      continue;
    }
    // Games before N are still scanned, since their count gives the numbering, but they are not
    // replayed.
    if (wanted && number != wanted) continue;
    found = true;
    const zf::PgnReplay r = zf::ReadPgnGame(*pos, game);
    if (!r.Problem.empty())
      std::fprintf(stderr, "game %ld (line %ld): %s\n", number, game.Line, r.Problem.c_str());
    else if (!r.Warning.empty())
      std::fprintf(stderr, "game %ld (line %ld): %s\n", number, game.Line, r.Warning.c_str());
    // The final position is printed only when there is no Problem, and "-" otherwise.
    std::cout << number << '\t' << r.HalfMoves << '\t' << r.Unmatched << '\t'
              << (r.Problem.empty() ? zf::ToFen(*pos) : "-") << '\n';
    // Stops after game N, so the rest of the file is never read.
    if (wanted) break;
  }
  progress.Done();
  if (in.bad()) {
    std::fprintf(stderr, "zanderfeld-pgn: error while reading %s\n", path.c_str());
    return 1;
  }
  // found stays false when the file ends first; number then holds the file's game count.
  if (wanted && !found) {
    std::fprintf(stderr, "zanderfeld-pgn: %s has %ld games, there is no game %ld\n", path.c_str(), number, wanted);
    return 1;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
