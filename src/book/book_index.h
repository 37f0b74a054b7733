#pragma once
// An in-memory index of "buch" so that a probe no longer reads the whole file. It is built by one
// pass over the file and answers exactly as BookProbe's full read would; it is rebuilt when the
// file's identity, size or modification time changes.
//
// Memory: at most 4 bytes per position of a record (entries 0 to N - 1, each key once per
// record; positions of 64 records or more are kept as their counted candidates instead), plus a
// fixed 1 MiB directory and the candidates of the start position. While it is built, 16 more
// bytes per position are held for the sort.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/book.h"

namespace zf {

class BookIndex {
 public:
  // Positions beyond which a book is not indexed but read whole at every probe, as before.
  static constexpr uint64_t DefaultMaxPositions = uint64_t{1} << 28;

  explicit BookIndex(uint64_t maxPositions = DefaultMaxPositions);

  // The same result as BookProbe(path, ...) for the file as it is now. `poll` runs while the index
  // is (re)built, or while the file is read whole when it is too large to index.
  BookProbeResult Probe(const std::string& path, uint32_t key, uint32_t startKey, int sideToMove, uint32_t seed,
                        const std::function<void()>& poll = {});

  // Brings the index up to date with the file; false when it cannot be read. A front end may call
  // this at start-up so that the first probe finds the index ready.
  bool Refresh(const std::string& path, uint32_t startKey, const std::function<void()>& poll = {});

  // What the last refresh found.
  bool Indexed() const { return indexed_; }
  long Records() const { return records_; }
  uint64_t Positions() const { return postings_.size(); }
  uint64_t MemoryBytes() const;

 private:
  struct FileIdentity {
    uint64_t Device = 0, Inode = 0, Size = 0;
    int64_t ModifiedSeconds = 0, ModifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
  };
  static bool Identify(const std::string& path, FileIdentity* id);
  bool Build(const std::string& path, uint32_t startKey, const std::function<void()>& poll);
  void Forget();

  uint64_t maxPositions_;
  // What the index was built from; `valid_` is false until a build has succeeded or failed cleanly.
  bool valid_ = false;
  bool opened_ = false;
  bool indexed_ = false;  // false while opened: too large, probes read the file whole
  std::string path_;
  uint32_t startKey_ = 0;
  FileIdentity identity_;
  long records_ = 0;

  // Postings grouped by the top 18 key bits (bucket b is bucketStart_[b] .. bucketStart_[b + 1]),
  // inside a bucket ordered by the low 14 key bits and then by record. One posting:
  // low key bits << 18 | result << 16 | from << 8 | to.
  std::vector<uint32_t> bucketStart_;
  std::vector<uint32_t> postings_;
  std::vector<BookCandidate> startCandidates_;
  // Positions of many records, ordered by key, with their candidates counted at the build.
  struct HotPosition {
    uint32_t Key, First, Count;
  };
  std::vector<HotPosition> hot_;
  std::vector<BookCandidate> hotCandidates_;
  std::vector<int> slot_;  // candidate number per (from, to) during a probe; -1 when unused
};

}  // namespace zf
