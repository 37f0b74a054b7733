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
  if (!failure_.empty()) return false;
  const PgnReplay r = ReadPgnGame(pos_, game);
  if (replay) *replay = r;
  ++tally_.GamesRead;
  if (r.Unmatched > 0) ++tally_.WithUnmatched;
  if (!r.FromStartPosition) {
    ++tally_.SkippedSetUp;
    return true;
  }
  if (r.HalfMoves < 1) {
    ++tally_.SkippedNoMoves;
    return true;
  }
  pending_ += EncodeBookRecord(pos_.Game, r.PgnResultText);
  ++pendingRecords_;
  if (r.PgnResultText != "1-0" && r.PgnResultText != "0-1" && r.PgnResultText != "1/2-1/2") ++pendingWithoutResult_;
  return pending_.size() < BatchBytes || Flush();
}

bool BookBuilder::Flush() {
  if (pending_.empty()) return failure_.empty();
  std::string error;
  if (!AppendToBook(bookPath_, pending_, &error)) {
    failure_ = error.empty() ? "cannot write " + bookPath_ : error;
    return false;
  }
  tally_.RecordsWritten += pendingRecords_;
  tally_.WithoutResult += pendingWithoutResult_;
  pending_.clear();
  pendingRecords_ = pendingWithoutResult_ = 0;
  return true;
}

bool BookBuilder::Finish() { return failure_.empty() && Flush(); }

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
