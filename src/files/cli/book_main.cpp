// zanderfeld-book: building, listing and probing the book file "buch" without the desktop program.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game_move.h"
#include "book/book.h"
#include "cli/progress.h"
#include "files/book_builder.h"
#include "files/pgn_index.h"

namespace {

// The same text is printed by Usage on standard error and by Help on standard output, ahead of the
// longer description.
constexpr const char* UsageText =
    "usage: zanderfeld-book build FILE.pgn... [-o buch]\n"
    "       zanderfeld-book list [buch]\n"
    "       zanderfeld-book probe [-b buch] [--seed N] [FEN]\n";

// Status 2 stands for a wrong command line, as against 1 for a file that cannot be opened, read or
// written.
int Usage() {
  std::fputs(UsageText, stderr);
  return 2;
}

int Help() {
  std::printf(
      "%s\n"
      "build   replays the games of the PGN files and appends one record per game to the book\n"
      "        (default \"buch\" in the current folder; an existing book is added to, never replaced)\n"
      "list    the records of the book: each record's move count, one line per move\n"
      "        (from-to, move kind, position key), then the game's result\n"
      "probe   the book moves for a position (default: the start position) with the wins of white,\n"
      "        the draws and the wins of black, and the move the book picks; --seed fixes the choice\n"
      "\n"
      "examples:\n"
      "  zanderfeld-book build games.pgn more.pgn -o buch\n"
      "  zanderfeld-book probe -b buch \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"\n",
      UsageText);
  return 0;
}

// Records and bytes of the book as it stands; false when it is not there.
bool BookSize(const std::string& path, long* records, uintmax_t* bytes) {
  // The error_code overloads keep filesystem failures from throwing. ec is checked after
  // file_size, and ScanBook's own result decides the rest.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  *bytes = std::filesystem::file_size(path, ec);
  return !ec && zf::ScanBook(path, records);
}

// Every argument other than "-o NAME" is a PGN input, and "-o" may stand anywhere, the last one
// winning: "a.pgn -o x b.pgn -o y" reads a.pgn and b.pgn into y.
int Build(const std::vector<std::string>& args) {
  std::vector<std::string> inputs;
  std::string book = "buch";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      // A trailing "-o" with no name after it is a usage error.
      if (i + 1 >= args.size()) return Usage();
      book = args[++i];
    } else {
      inputs.push_back(args[i]);
    }
  }
  if (inputs.empty()) return Usage();
  // Open every input first, so that a wrong name leaves the book untouched.
  std::vector<std::unique_ptr<std::ifstream>> files;
  for (const std::string& path : inputs) {
    files.push_back(std::make_unique<std::ifstream>(path, std::ios::binary));
    if (!*files.back()) {
      std::fprintf(stderr, "zanderfeld-book: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  long recordsBefore = 0;
  uintmax_t bytesBefore = 0;
  // When the book is not there, existed is false and both before values stay 0.
  const bool existed = BookSize(book, &recordsBefore, &bytesBefore);
  auto pos = zf::Position::Create();
  // One builder serves all inputs, so records from every file go into the same batches.
  zf::BookBuilder builder(*pos, book);
  zf::ProgressLine progress;
  zf::PgnGame game;
  int warnings = 0;
  bool ok = true;
  // A failed write (AddGame returning false) or a read error stops the loop, and the remaining
  // files are not read.
  for (size_t f = 0; f < inputs.size() && ok; ++f) {
    zf::PgnScanner scanner(*files[f]);
    long number = 0;
    while (ok && scanner.Next(game)) {
      ++number;
      // A fresh replay per game, so Unmatched, Problem and Warning describe this game only.
      zf::PgnReplay r;
      ok = builder.AddGame(game, &r);
      // Only the first ten problem games are printed, but warnings keeps counting so the total can
      // be reported at the end. Problem is shown when present, Warning otherwise.
      if ((r.Unmatched || !r.Problem.empty()) && ++warnings <= 10)
        std::fprintf(stderr, "%s, game %ld (line %ld): %s\n", inputs[f].c_str(), number, game.Line,
                     !r.Problem.empty() ? r.Problem.c_str() : r.Warning.c_str());
      // Tick calls the lambda only when it actually prints, so the count text is built rarely.
      progress.Tick([&] {
        return std::to_string(builder.Counts().GamesRead) + " games read, " +
               std::to_string(builder.Counts().RecordsWritten) + " records written";
      });
    }
    // bad() means a read error, not the ordinary end of the file. With ok false, Finish below is
    // not called.
    if (files[f]->bad()) {
      progress.Done();
      std::fprintf(stderr, "zanderfeld-book: error while reading %s\n", inputs[f].c_str());
      ok = false;
    }
  }
  // The && means Finish runs only when nothing has failed so far.
  ok = ok && builder.Finish();
  progress.Done();
  const zf::BookBuildCounts& c = builder.Counts();
  if (warnings > 10) std::fprintf(stderr, "... %d games with problems in all\n", warnings);
  // Singular only for exactly one, e.g. "1 game read, 0 records written".
  auto games = [](long n) { return n == 1 ? "game" : "games"; };
  auto records = [](long n) { return n == 1 ? "record" : "records"; };
  std::printf("%ld %s read, %ld %s written to %s", c.GamesRead, games(c.GamesRead), c.RecordsWritten,
              records(c.RecordsWritten), book.c_str());
  // Each kind of skipped game is added to the same line only when its count is not zero.
  if (c.SkippedSetUp) std::printf(", %ld %s from a set position skipped", c.SkippedSetUp, games(c.SkippedSetUp));
  if (c.SkippedNoMoves) std::printf(", %ld %s without moves skipped", c.SkippedNoMoves, games(c.SkippedNoMoves));
  if (c.WithUnmatched) std::printf(", %ld %s replayed only in part", c.WithUnmatched, games(c.WithUnmatched));
  if (c.WithoutResult) std::printf(", %ld %s without a result", c.WithoutResult, games(c.WithoutResult));
  std::printf("\n");
  long recordsAfter = 0;
  uintmax_t bytesAfter = 0;
  // The file is measured again, so the sizes include records from earlier runs. If no book exists
  // even now, the line is left out.
  if (BookSize(book, &recordsAfter, &bytesAfter)) {
    if (existed)
      std::printf("%s: appended to the %ld %s (%ju bytes) it held; now %ld %s (%ju bytes)\n", book.c_str(),
                  recordsBefore, records(recordsBefore), bytesBefore, recordsAfter, records(recordsAfter), bytesAfter);
    else
      std::printf("%s: new book, %ld %s (%ju bytes)\n", book.c_str(), recordsAfter, records(recordsAfter), bytesAfter);
  }
  // The probe weighs moves by the games' results: records without one never give a book move.
  if (c.RecordsWritten > 0 && c.WithoutResult == c.RecordsWritten)
    std::printf("%s\n", recordsBefore > 0 ? "none of these games has a result (1-0, 0-1 or 1/2-1/2): they add no move the book picks"
                                          : "no game has a result (1-0, 0-1 or 1/2-1/2): the book picks no move");
  // A builder error decides the exit status ahead of ok; by the builder's batch rule, the records
  // written before it stay.
  if (!builder.Error().empty()) {
    std::fprintf(stderr, "zanderfeld-book: %s; the records before that are kept, %s is otherwise unchanged\n",
                 builder.Error().c_str(), book.c_str());
    return 1;
  }
  return ok ? 0 : 1;
}

int List(const std::vector<std::string>& args) {
  // At most one argument, the book's path, with "buch" as the default.
  if (args.size() > 1) return Usage();
  const std::string book = args.empty() ? "buch" : args[0];
  bool opened = false;
  const std::vector<std::string> lines = zf::BookLister(book, &opened);
  if (!opened) {
    std::fprintf(stderr, "zanderfeld-book: cannot open %s: %s\n", book.c_str(), std::strerror(errno));
    return 1;
  }
  // The lister ends with this line when the rest of the file is not a record.
  const std::string damaged = "Buch beschädigt";
  // Only a prefix is compared, so the lister's line may carry more text after the marker.
  const bool isDamaged = !lines.empty() && lines.back().compare(0, damaged.size(), damaged) == 0;
  std::cout << "# per record: its move count, one line per move (from-to, move kind, position key), its result\n";
  // When the book is damaged, its last line is left out here and goes to standard error instead,
  // with status 1.
  for (size_t i = 0; i + (isDamaged ? 1 : 0) < lines.size(); ++i) std::cout << lines[i] << '\n';
  std::cout.flush();
  if (isDamaged) {
    std::fprintf(stderr, "zanderfeld-book: %s: %s\n", book.c_str(), lines.back().c_str());
    return 1;
  }
  // The stream's state catches a failed write to standard output.
  return std::cout ? 0 : 1;
}

int Probe(const std::vector<std::string>& args) {
  std::string book = "buch", fen;
  // Without --seed, the seed comes from the steady clock in milliseconds, cut to 32 bits, so the
  // pick can differ from run to run.
  uint32_t seed = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  // Any other argument is joined with single spaces into the FEN, so a FEN given without quotes
  // and split by the shell into words is put back together.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-b" || args[i] == "--seed") {
      if (i + 1 >= args.size()) return Usage();
      if (args[i] == "-b") {
        book = args[++i];
      } else {
        char* end = nullptr;
        // Base 10; empty text and trailing characters are rejected, so "12x" fails while "42"
        // gives 42.
        const unsigned long v = std::strtoul(args[++i].c_str(), &end, 10);
        if (*end || args[i].empty()) {
          std::fprintf(stderr, "zanderfeld-book: seed must be a number, not \"%s\"\n", args[i].c_str());
          return 2;
        }
        seed = static_cast<uint32_t>(v);
      }
    } else {
      fen += (fen.empty() ? "" : " ") + args[i];
    }
  }
  auto pos = zf::Position::Create();
  std::string error;
  // An empty FEN means the start position.
  if (!zf::SetFromFen(*pos, fen.empty() ? std::string(zf::StartFen) : fen, &error)) {
    std::fprintf(stderr, "zanderfeld-book: bad FEN: %s\n", error.c_str());
    return 2;
  }
  {
    // The book is opened separately first so that a missing file is reported with the system's
    // reason.
    std::ifstream check(book, std::ios::binary);
    if (!check) {
      std::fprintf(stderr, "zanderfeld-book: cannot open %s: %s\n", book.c_str(), std::strerror(errno));
      return 1;
    }
  }
  const zf::BookProbeResult r = zf::BookProbe(book, pos->HashWord1[1], pos->StartKey, pos->SideToMove, seed);
  if (!r.Opened) {
    std::fprintf(stderr, "zanderfeld-book: cannot read %s\n", book.c_str());
    return 1;
  }
  std::cout << "move white-wins draws black-wins\n";
  for (const zf::BookCandidate& c : r.Candidates)
    std::cout << zf::SquareName(c.From) << zf::SquareName(c.To) << ' ' << c.WhiteWins << ' ' << c.Draws << ' '
              << c.BlackWins << '\n';
  // A BookFrom of zero is treated as no pick.
  if (r.BookFrom)
    std::cout << "pick " << zf::SquareName(r.BookFrom) << zf::SquareName(r.BookTo) << '\n';
  else
    std::cout << "pick none\n";
  return 0;
}

}  // namespace

// The help forms are checked before any arguments are gathered; everything after the command goes
// to that command.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") return Help();
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "build") return Build(args);
  if (command == "list") return List(args);
  if (command == "probe") return Probe(args);
  return Usage();
}
