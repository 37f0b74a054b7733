/*
 * Adds the games of PGN files to an opening book and records which files were added. BookBuilder
 * replays each game from the start position, encodes it, and collects the records in a buffer that
 * is appended to the book about once per megabyte and once more on Finish; the first failed write
 * is kept and ends the run. AddPgnFileToBook fingerprints the PGN file and skips it if the
 * ".dateien" list already names it. Otherwise it writes the games, appends a list line and moves
 * the file into "fertig". If any step fails, the book and the list are cut back to their earlier
 * lengths.
 */
#include "files/book_builder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/book.h"

namespace zf {

namespace {
// 1 << 20 = 1048576 bytes of encoded records are gathered before one append to the book.
constexpr size_t BatchBytes = 1 << 20;

struct SplitPath {
  std::string Folder;  // with its slash, or ""
  std::string File;
};

// "games/a.pgn" splits into {"games/", "a.pgn"}; "a.pgn" into {"", "a.pgn"}.
SplitPath Split(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A folder we may create files in: tried, since permissions do not stop root and a read-only
// mount shows only when writing.
bool Writable(const std::string& folder, std::string* error) {
  // mkstemp rewrites the XXXXXX in place, so the name must be a writable buffer; an empty folder
  // means the current directory.
  std::string probe = (folder.empty() ? "./" : folder) + ".zf-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    *error = "Der Ordner \"" + folder + "\" ist nicht beschreibbar: " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Size and content hash of a whole file, read in blocks.
bool FileFingerprint(const std::string& path, uint64_t* size, uint64_t* hash, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "Die PGN Datei \"" + path + "\" kann nicht gelesen werden: " + std::strerror(errno);
    return false;
  }
  // FNV-1a over every byte, with the byte count kept beside it, so a listed file must match in
  // both size and hash.
  uint64_t h = 14695981039346656037ull, n = 0;
  std::vector<char> block(1 << 16);
  // The last, partial block makes read() fail but leaves gcount() > 0, so it is still hashed
  // before the loop ends.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i)
      h = (h ^ static_cast<unsigned char>(block[static_cast<size_t>(i)])) * 1099511628211ull;
    n += static_cast<uint64_t>(in.gcount());
  }
  if (in.bad()) {
    *error = "Die PGN Datei \"" + path + "\" kann nicht gelesen werden";
    return false;
  }
  *size = n;
  *hash = h;
  return true;
}

// Negative, so no real length can equal them.
constexpr long long Missing = -1, NotAFile = -2;

// The length of a file, Missing or NotAFile.
long long LengthOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Missing;
  return S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : NotAFile;
}

// Back to the old length; a file that was missing goes again, and what is no file was not written.
bool CutBack(const std::string& path, long long length) {
  if (length == NotAFile) return true;
  if (length == Missing) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
  return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

}  // namespace

// Returns false only once a write has failed; skipped games return true and are only counted.
// Games are not rejected for unmatched moves, only counted.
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
  const bool decided = r.PgnResultText == "1-0" || r.PgnResultText == "0-1" || r.PgnResultText == "1/2-1/2";
  if (!decided && skipWithoutResult_) {
    ++tally_.SkippedNoResult;
    return true;
  }
  pending_ += EncodeBookRecord(pos_.Game, r.PgnResultText);
  ++pendingRecords_;
  if (!decided) ++pendingWithoutResult_;
  // True while the buffer is under BatchBytes; otherwise the result of the flush.
  return pending_.size() < BatchBytes || Flush();
}

bool BookBuilder::Flush() {
  // With nothing pending, the result is just whether an earlier flush failed.
  if (pending_.empty()) return failure_.empty();
  std::string error;
  if (!AppendToBook(bookPath_, pending_, &error)) {
    // failure_ stays set, so every later AddGame, Flush and Finish returns false.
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
                        const std::function<void(int, int)>& progress, bool skipWithoutResult) {
  BookBuilder builder(pos, bookPath, skipWithoutResult);
  // Games are numbered from 1, so n = size - 1 and element 0 is never added.
  const int n = static_cast<int>(games.Games.size()) - 1;
  bool ok = true;
  for (int k = 1; k <= n && ok; ++k) {
    ok = builder.AddGame(games.Games[k]);
    if (progress) progress(k, n);
  }
  // Counts are copied even on failure; RecordsWritten then covers only the batches that reached
  // the book.
  ok = ok && builder.Finish();
  *counts = builder.Counts();
  if (!ok) *error = builder.Error();
  return ok;
}

bool CanMoveToFertig(const std::string& pgnPath, std::string* error) {
  const SplitPath p = Split(pgnPath);
  const std::string folder = p.Folder + "fertig";
  struct stat dir {}, file {};
  if (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
    *error = "Der Ordner \"" + folder + "\" fehlt";
    return false;
  }
  if (::stat(pgnPath.c_str(), &file) != 0) {
    *error = "Die PGN Datei \"" + pgnPath + "\" ist nicht mehr da";
    return false;
  }
  // rename() cannot cross devices, so a folder on another drive is rejected before anything is
  // written.
  if (dir.st_dev != file.st_dev) {
    *error = "Der Ordner \"" + folder + "\" liegt auf einem anderen Laufwerk";
    return false;
  }
  std::error_code ec;
  if (std::filesystem::exists(folder + "/" + p.File, ec)) {
    *error = "\"" + folder + "/" + p.File + "\" gibt es schon";
    return false;
  }
  // Both folders need write access for rename(); && keeps the error of the first folder that
  // fails.
  return Writable(folder + "/", error) && Writable(p.Folder, error);
}

std::string AddedFilesList(const std::string& bookPath) { return bookPath + ".dateien"; }

BookAddResult AddPgnFileToBook(Position& pos, const PgnGames& games, const std::string& pgnPath,
                               const std::string& bookPath, const std::function<void(int, int)>& progress) {
  BookAddResult result;
  uint64_t size = 0, hash = 0;
  if (!FileFingerprint(pgnPath, &size, &hash, &result.Detail)) return result;
  const std::string listPath = AddedFilesList(bookPath);
  std::ostringstream fingerprint;
  fingerprint << size << ' ' << std::hex << hash << std::dec;
  {
    std::ifstream list(listPath);
    // A line counts while the book is at least as long as that file left it: a book replaced by
    // a shorter one no longer holds its games.
    for (std::string line; std::getline(list, line);) {
      // List lines read "<size> <hex hash> <book length> <name>"; rfind(..., 0) is a prefix test.
      if (line.rfind(fingerprint.str() + ' ', 0) != 0) continue;
      std::istringstream rest(line.substr(fingerprint.str().size() + 1));
      long long bookEnd = 0;
      std::string name;
      // A missing book gives LengthOf = -1, so any positive recorded length skips the line.
      if (!(rest >> bookEnd) || LengthOf(bookPath) < bookEnd) continue;
      std::getline(rest >> std::ws, name);
      result.Outcome = BookAddOutcome::AlreadyInBook;
      result.Detail = name;
      return result;
    }
  }
  if (!CanMoveToFertig(pgnPath, &result.Detail)) {
    result.Outcome = BookAddOutcome::CannotMove;
    return result;
  }
  // Taken before writing, so undo can truncate both files back, or delete them if they did not
  // exist yet.
  const long long bookLength = LengthOf(bookPath), listLength = LengthOf(listPath);
  std::string error;
  const bool written = BuildBookFromGames(pos, games, bookPath, &result.Counts, &error, progress, true);
  // Counts are zeroed because the records were cut from the book; errno is that of the failed
  // CutBack.
  auto undo = [&](BookAddOutcome outcome, const std::string& why) {
    const bool cut = CutBack(bookPath, bookLength) && CutBack(listPath, listLength);
    result.Outcome = outcome;
    result.Detail = cut ? why : why + "; das Buch konnte nicht zurückgesetzt werden: " + std::strerror(errno);
    result.Counts.RecordsWritten = result.Counts.WithoutResult = 0;
    return result;
  };
  if (!written) return undo(BookAddOutcome::CannotWrite, error);
  // The book length after this file's records; a later shorter book makes the lookup above ignore
  // the line.
  const std::string entry =
      fingerprint.str() + ' ' + std::to_string(LengthOf(bookPath)) + ' ' + Split(pgnPath).File + '\n';
  if (!AppendToBook(listPath, entry, &error)) return undo(BookAddOutcome::CannotWrite, error);
  // Moved last: if the move fails, the records and the list line are removed, so the file can be
  // added again later.
  if (!MoveToFertig(pgnPath, &error)) return undo(BookAddOutcome::CannotMove, error);
  result.Outcome = BookAddOutcome::Added;
  return result;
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
