#include "book/book_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "book/book_reader.h"

namespace zf {

namespace {

constexpr int LowBits = 14;  // key bits kept in a posting; the rest pick the bucket
constexpr uint32_t LowMask = (1u << LowBits) - 1;
constexpr size_t Buckets = size_t{1} << (32 - LowBits);
constexpr int PollRecords = 64;     // records read between two polls while building
constexpr int GroupBits = 11;        // top key bits that pick the group sorted on its own
constexpr size_t Groups = size_t{1} << GroupBits;
constexpr size_t HotRun = 64;        // records of one position from which its candidates are kept

enum ResultCode : uint32_t { OtherResult = 0, WhiteWin = 1, Draw = 2, BlackWin = 3 };

ResultCode Classify(const std::string& text) {
  if (text == "1/2-1/2") return Draw;
  if (text == "1-0") return WhiteWin;
  if (text == "0-1") return BlackWin;
  return OtherResult;
}

void Count(BookCandidate* c, uint32_t result) {
  int* count = result == WhiteWin ? &c->WhiteWins : result == Draw ? &c->Draws : result == BlackWin ? &c->BlackWins : nullptr;
  if (count && *count < INT_MAX) ++*count;
}

uint32_t LowKey(uint32_t posting) { return posting >> (32 - LowBits); }

// Finds the candidate for (from, to), appending it when new; `slot` maps the pair to its number.
BookCandidate& CandidateFor(std::vector<BookCandidate>* candidates, std::vector<int>* slot, int from, int to) {
  int& index = (*slot)[from * 256 + to];
  if (index < 0) {
    index = static_cast<int>(candidates->size());
    candidates->push_back(BookCandidate{from, to, 0, 0, 0});
  }
  return (*candidates)[index];
}

}  // namespace

BookIndex::BookIndex(uint64_t maxPositions)
    : maxPositions_(std::min<uint64_t>(maxPositions, UINT32_MAX)), slot_(256 * 256, -1) {}

uint64_t BookIndex::MemoryBytes() const {
  return bucketStart_.capacity() * sizeof(uint32_t) + postings_.capacity() * sizeof(uint32_t) +
         hot_.capacity() * sizeof(HotPosition) + hotCandidates_.capacity() * sizeof(BookCandidate) +
         startCandidates_.capacity() * sizeof(BookCandidate) + slot_.capacity() * sizeof(int);
}

bool BookIndex::Identify(const std::string& path, FileIdentity* id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  id->Device = static_cast<uint64_t>(st.st_dev);
  id->Inode = static_cast<uint64_t>(st.st_ino);
  id->Size = static_cast<uint64_t>(st.st_size);
  id->ModifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  id->ModifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return true;
}

void BookIndex::Forget() {
  valid_ = opened_ = indexed_ = false;
  records_ = 0;
  std::vector<uint32_t>().swap(bucketStart_);
  std::vector<uint32_t>().swap(postings_);
  startCandidates_.clear();
  hot_.clear();
  hotCandidates_.clear();
}

bool BookIndex::Refresh(const std::string& path, uint32_t startKey, const std::function<void()>& poll) {
  FileIdentity now;
  if (!Identify(path, &now)) {
    Forget();
    return false;
  }
  if (valid_ && path == path_ && startKey == startKey_ && now == identity_) return opened_;
  Forget();
  // The identity is taken before reading: a change while the file is read shows at the next probe.
  path_ = path;
  startKey_ = startKey;
  identity_ = now;
  opened_ = Build(path, startKey, poll);
  valid_ = true;
  return opened_;
}

bool BookIndex::Build(const std::string& path, uint32_t startKey, const std::function<void()>& poll) {
  BookReader reader(path);
  if (!reader.IsOpen()) return false;

  // Every position of a record but the last, once per record, with the move played from it, in
  // record order. The start position is left out: from it every record counts, so its candidates
  // are kept ready.
  std::vector<uint64_t> raw;  // key << 32 | result << 16 | from << 8 | to
  raw.reserve(static_cast<size_t>(std::min<uint64_t>(reader.Size() / 7, maxPositions_)));
  std::vector<size_t> groupStart(Groups + 1, 0);
  // Keys seen in the current record: an open-addressed set, emptied by moving to a new mark.
  std::vector<uint32_t> seenKey(1024), seenMark(1024, 0);
  uint32_t mark = 0;
  bool tooLarge = false;

  BookRecord record;
  for (long k = 0;; ++k) {
    if (poll && k % PollRecords == 0) poll();
    if (!reader.Next(&record)) break;
    ++records_;
    const size_t n = record.Entries.size();
    if (n < 2 || tooLarge) continue;
    const uint32_t result = Classify(record.Result);
    Count(&CandidateFor(&startCandidates_, &slot_, record.Entries[0].From, record.Entries[0].To), result);

    if (seenMark.size() < 2 * n) {
      size_t size = seenMark.size();
      while (size < 2 * n) size *= 2;
      seenKey.assign(size, 0);
      seenMark.assign(size, 0);
      mark = 0;
    }
    if (++mark == 0) {
      std::fill(seenMark.begin(), seenMark.end(), 0);
      mark = 1;
    }
    const size_t mask = seenMark.size() - 1;
    for (size_t i = 0; i + 1 < n; ++i) {
      const uint32_t key = record.Entries[i].Key;
      if (key == startKey) continue;
      size_t h = (key * 0x9E3779B1u) & mask;
      while (seenMark[h] == mark && seenKey[h] != key) h = (h + 1) & mask;
      if (seenMark[h] == mark) continue;  // only the first place of a position in a record counts
      seenMark[h] = mark;
      seenKey[h] = key;
      if (raw.size() >= maxPositions_) {
        tooLarge = true;
        break;
      }
      const BookEntry& next = record.Entries[i + 1];
      raw.push_back(uint64_t{key} << 32 | result << 16 | uint32_t{next.From} << 8 | next.To);
      ++groupStart[(key >> (32 - GroupBits)) + 1];
    }
  }
  for (const BookCandidate& c : startCandidates_) slot_[c.From * 256 + c.To] = -1;
  if (tooLarge) {
    startCandidates_.clear();
    return true;  // readable, but probes read it whole
  }

  // Into groups by the top key bits, then a stable radix sort of each group by the rest of the
  // key, in the cache: the records keep their order inside a key, which is the candidates' order.
  for (size_t g = 0; g < Groups; ++g) groupStart[g + 1] += groupStart[g];
  std::vector<uint64_t> grouped(raw.size());
  {
    std::vector<size_t> next(groupStart.begin(), groupStart.end() - 1);
    for (const uint64_t r : raw) grouped[next[r >> (64 - GroupBits)]++] = r;
  }
  std::vector<uint64_t>().swap(raw);
  bucketStart_.assign(Buckets + 1, 0);
  postings_.resize(grouped.size());
  size_t out = 0;
  std::vector<uint64_t> sorted;
  std::vector<BookCandidate> candidates;
  for (size_t g = 0; g < Groups; ++g) {
    if (poll && g % 64 == 0) poll();
    uint64_t* group = grouped.data() + groupStart[g];
    const size_t size = groupStart[g + 1] - groupStart[g];
    sorted.resize(size);
    uint64_t* from = group;
    uint64_t* to = sorted.data();
    for (int shift = 32; shift < 64 - GroupBits; shift += 11) {
      const int bits = std::min(11, 64 - GroupBits - shift);
      const uint64_t mask = (uint64_t{1} << bits) - 1;
      size_t next[size_t{1} << 11] = {};
      for (size_t k = 0; k < size; ++k) ++next[(from[k] >> shift) & mask];
      size_t sum = 0;
      for (size_t b = 0; b <= mask; ++b) sum += std::exchange(next[b], sum);
      for (size_t k = 0; k < size; ++k) to[next[(from[k] >> shift) & mask]++] = from[k];
      std::swap(from, to);
    }
    for (size_t k = 0, run = 0; k < size; k += run) {
      const auto key = static_cast<uint32_t>(from[k] >> 32);
      for (run = 1; k + run < size && static_cast<uint32_t>(from[k + run] >> 32) == key;) ++run;
      if (run >= HotRun) {
        // A position of many records: its candidates are counted now, not at every probe, unless
        // they would take more room than the postings (a book of ever other moves).
        candidates.clear();
        for (size_t r = k; r < k + run; ++r)
          Count(&CandidateFor(&candidates, &slot_, (from[r] >> 8) & 0xFF, from[r] & 0xFF), (from[r] >> 16) & 3);
        for (const BookCandidate& c : candidates) slot_[c.From * 256 + c.To] = -1;
        if (candidates.size() * sizeof(BookCandidate) <= run * sizeof(uint32_t)) {
          hot_.push_back({key, static_cast<uint32_t>(hotCandidates_.size()), static_cast<uint32_t>(candidates.size())});
          hotCandidates_.insert(hotCandidates_.end(), candidates.begin(), candidates.end());
          continue;
        }
      }
      bucketStart_[(key >> LowBits) + 1] += static_cast<uint32_t>(run);
      for (size_t r = k; r < k + run; ++r)
        postings_[out++] = (key & LowMask) << (32 - LowBits) | static_cast<uint32_t>(from[r] & 0x3FFFF);
    }
  }
  postings_.resize(out);
  postings_.shrink_to_fit();
  for (size_t b = 0; b < Buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  indexed_ = true;
  return true;
}

BookProbeResult BookIndex::Probe(const std::string& path, uint32_t key, uint32_t startKey, int sideToMove,
                                 uint32_t seed, const std::function<void()>& poll) {
  BookProbeResult result;
  if (!Refresh(path, startKey, poll)) return result;
  if (!indexed_) return BookProbe(path, key, startKey, sideToMove, seed, poll);
  result.Opened = true;
  const auto hot = std::lower_bound(hot_.begin(), hot_.end(), key,
                                    [](const HotPosition& h, uint32_t k) { return h.Key < k; });
  if (key == startKey) {
    result.Candidates = startCandidates_;
  } else if (hot != hot_.end() && hot->Key == key) {
    result.Candidates.assign(hotCandidates_.begin() + hot->First, hotCandidates_.begin() + hot->First + hot->Count);
  } else {
    const uint32_t* first = postings_.data() + bucketStart_[key >> LowBits];
    const uint32_t* last = postings_.data() + bucketStart_[(key >> LowBits) + 1];
    const uint32_t low = key & LowMask;
    first = std::lower_bound(first, last, low, [](uint32_t p, uint32_t k) { return LowKey(p) < k; });
    for (; first != last && LowKey(*first) == low; ++first) {
      const uint32_t p = *first;
      Count(&CandidateFor(&result.Candidates, &slot_, (p >> 8) & 0xFF, p & 0xFF), (p >> 16) & 3);
    }
    for (const BookCandidate& c : result.Candidates) slot_[c.From * 256 + c.To] = -1;
  }
  ChooseBookMove(&result, sideToMove, seed);
  return result;
}

}  // namespace zf
