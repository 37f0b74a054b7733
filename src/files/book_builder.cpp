#include "files/book_builder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "book/book.h"

namespace zf {

namespace {
constexpr size_t BatchBytes = 1 << 20;
}

bool BookBuilder::AddGame(const PgnGame& game, PgnReplay* replay) {
  if (!Failure.empty()) return false;
  const PgnReplay r = ReadPgnGame(Pos, game);
  if (replay) *replay = r;
  ++Tally.GamesRead;
  if (r.Unmatched > 0) ++Tally.WithUnmatched;
  if (!r.FromStartPosition) {
    ++Tally.SkippedSetUp;
    return true;
  }
  if (r.HalfMoves < 1) {
    ++Tally.SkippedNoMoves;
    return true;
  }
  Pending += EncodeBookRecord(Pos.Game, r.PgnResultText);
  ++PendingRecords;
  if (r.PgnResultText != "1-0" && r.PgnResultText != "0-1" && r.PgnResultText != "1/2-1/2") ++PendingWithoutResult;
  return Pending.size() < BatchBytes || Flush();
}

bool BookBuilder::Flush() {
  if (Pending.empty()) return Failure.empty();
  std::string error;
  if (!AppendToBook(BookPath, Pending, &error)) {
    Failure = error.empty() ? "cannot write " + BookPath : error;
    return false;
  }
  Tally.RecordsWritten += PendingRecords;
  Tally.WithoutResult += PendingWithoutResult;
  Pending.clear();
  PendingRecords = PendingWithoutResult = 0;
  return true;
}

bool BookBuilder::Finish() { return Failure.empty() && Flush(); }

bool BuildBookFromGames(Position& pos, const PgnGames& games, const std::string& bookPath,
                        BookBuildCounts* counts, std::string* error,
                        const std::function<void(int, int)>& progress) {
  BookBuilder builder(pos, bookPath);
  const int n = static_cast<int>(games.Games.size()) - 1;
  bool ok = true;
  for (int k = 1; k <= n && ok; ++k) {
    ok = builder.AddGame(games.Games[k]);
    if (progress) progress(k, n);
  }
  ok = ok && builder.Finish();
  *counts = builder.Counts();
  if (!ok) *error = builder.Error();
  return ok;
}

bool MoveToFertig(const std::string& pgnPath, std::string* error) {
  const size_t slash = pgnPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : pgnPath.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? pgnPath : pgnPath.substr(slash + 1);
  const std::string target = folder + "fertig/" + file;
  std::error_code ec;
  // Never replace a file of the same name that was processed earlier.
  if (std::filesystem::exists(target, ec)) {
    *error = "cannot move " + pgnPath + ": " + target + " exists already";
    return false;
  }
  if (std::rename(pgnPath.c_str(), target.c_str()) != 0) {
    *error = "cannot move " + pgnPath + " to " + target + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace zf
