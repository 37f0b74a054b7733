#include "book/book.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>

#include "board/lagged_random.h"
#include "book/book_reader.h"

namespace zf {

namespace {

void StoreLe32(std::string* out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out->push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

void AddCount(int* count) {
  if (*count < INT_MAX) ++*count;
}

// Where the current position stands in the record: the entry that was played from it, or -1.
// The last entry never matches, since no move follows it.
int CandidateEntry(const BookRecord& record, uint32_t key, uint32_t startKey) {
  const size_t n = record.Entries.size();
  if (n < 2) return -1;
  if (key == startKey) return 0;
  for (size_t i = 0; i + 1 < n; ++i)
    if (record.Entries[i].Key == key) return static_cast<int>(i + 1);
  return -1;
}

std::string SystemError(const char* what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

}  // namespace

BookProbeResult BookProbe(const std::string& path, uint32_t key, uint32_t startKey, int sideToMove,
                          uint32_t seed, const std::function<void()>& poll) {
  BookProbeResult result;
  BookReader reader(path);
  if (!reader.IsOpen()) return result;
  result.Opened = true;

  // Candidate number per (from, to) byte pair, so that many distinct moves stay cheap to look up.
  std::vector<int> slot(256 * 256, -1);
  BookRecord record;
  for (;;) {
    if (poll) poll();
    if (!reader.Next(&record)) break;
    const int entry = CandidateEntry(record, key, startKey);
    if (entry < 0) continue;
    const BookEntry& move = record.Entries[entry];
    int& index = slot[move.From * 256 + move.To];
    if (index < 0) {
      index = static_cast<int>(result.Candidates.size());
      result.Candidates.push_back(BookCandidate{move.From, move.To, 0, 0, 0});
    }
    BookCandidate& c = result.Candidates[index];
    if (record.Result == "1/2-1/2")
      AddCount(&c.Draws);
    else if (record.Result == "1-0")
      AddCount(&c.WhiteWins);
    else if (record.Result == "0-1")
      AddCount(&c.BlackWins);
  }

  ChooseBookMove(&result, sideToMove, seed);
  return result;
}

void ChooseBookMove(BookProbeResult* result, int sideToMove, uint32_t seed) {
  result->BookFrom = result->BookTo = 0;
  LaggedRandom random(seed);
  // Only moves with a win or a draw for the side to move may be chosen, each with the same
  // chance; starting below 0 means a draw of 0 still takes the first such move.
  long best = -1;
  for (const BookCandidate& c : result->Candidates) {
    const long total = static_cast<long>(c.WhiteWins) + c.Draws + c.BlackWins;
    const long wins = sideToMove == White ? c.WhiteWins : c.BlackWins;
    if (total <= 0 || 2 * wins + c.Draws <= 0) continue;
    const long r = random.Below(1000);
    if (r > best) {
      best = r;
      result->BookFrom = c.From;
      result->BookTo = c.To;
    }
  }
}

std::string EncodeBookRecord(const GameRecord& game, std::string_view result) {
  const int moves = std::min<long>(game.GameIndex, static_cast<long>(game.Entries.size()));
  if (moves < 1) return {};
  std::string out;
  out.reserve(4 + 7 * static_cast<size_t>(moves) + result.size() + 2);
  StoreLe32(&out, static_cast<uint32_t>(moves - 1));
  for (int k = 0; k < moves; ++k) {
    const GameEntry& e = game.Entries[k];
    out.push_back(static_cast<char>(e.From & 0xFF));
    out.push_back(static_cast<char>(e.To & 0xFF));
    out.push_back(static_cast<char>(e.Kind & 0xFF));
    StoreLe32(&out, e.Key);
  }
  // A line end inside the text would make the reader lose step with the following records.
  const size_t cut = result.find_first_of(std::string_view("\r\n\0", 3));
  out.append(result.substr(0, cut));
  out.append("\r\n");
  return out;
}

bool AppendToBook(const std::string& path, std::string_view bytes, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  error->clear();
  if (bytes.empty()) {
    *error = "kein Datensatz zum Anhängen";
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = SystemError(path.c_str(), errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    *error = SystemError(path.c_str(), errno);
    ::close(fd);
    return false;
  }
  const off_t oldSize = st.st_size;
  // The whole record goes out in one write; should it fail part-way, the file is cut back so the
  // records before it stay readable.
  size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) {
      err = EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (err != 0) {
    if (done > 0 && ::ftruncate(fd, oldSize) != 0) {
      *error = SystemError(path.c_str(), err) + " (Rest des Datensatzes nicht entfernt)";
      ::close(fd);
      return false;
    }
    ::close(fd);
    *error = SystemError(path.c_str(), err);
    return false;
  }
  if (::close(fd) != 0) {
    err = errno;
    // A failed close may mean the data never reached the disk; take it back off if we can.
    const bool cutBack = ::truncate(path.c_str(), oldSize) == 0;
    *error = SystemError(path.c_str(), err);
    if (!cutBack) *error += " (Rest des Datensatzes nicht entfernt)";
    return false;
  }
  return true;
}

bool ScanBook(const std::string& path, long* records, const std::function<void()>& poll) {
  return ScanBookWithProgress(path, records, [&](uint64_t, uint64_t) {
    if (poll) poll();
  });
}

bool ScanBookWithProgress(const std::string& path, long* records,
                          const std::function<void(uint64_t offset, uint64_t size)>& progress) {
  *records = 0;
  BookReader reader(path);
  if (!reader.IsOpen()) return false;
  BookRecord record;
  for (;;) {
    if (progress) progress(reader.Offset(), reader.Size());
    if (!reader.Next(&record)) break;
    ++*records;
  }
  return true;
}

void AppendListingLines(const BookRecord& record, std::vector<std::string>* lines) {
  auto name = [](int square) {
    const std::string_view n = IsPlayingSquare(square) ? SquareName(square) : std::string_view();
    return n.empty() ? std::string("??") : std::string(n);
  };
  lines->push_back(std::to_string(record.StoredCount));
  for (const BookEntry& e : record.Entries)
    lines->push_back(name(e.From) + "-" + name(e.To) + " " + std::to_string(e.Kind) + " " + std::to_string(e.Key) +
                     " ");
  lines->push_back(record.Result);
}

std::vector<std::string> BookLister(const std::string& path, bool* opened) {
  std::vector<std::string> lines;
  BookReader reader(path);
  *opened = reader.IsOpen();
  if (!reader.IsOpen()) return lines;
  BookRecord record;
  while (reader.Next(&record)) AppendListingLines(record, &lines);
  if (reader.Damaged()) lines.push_back(BookDamagedLine(reader.DamageOffset()));
  return lines;
}

}  // namespace zf
