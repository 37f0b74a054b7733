#pragma once
// The listing of "buch" ("l-") read on demand: one pass finds where each record starts and which
// listing line it begins with; a line is made when it is asked for, from its record alone. A book
// of hundreds of megabytes is listed with 16 bytes per record held.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "book/book_reader.h"

namespace zf {

class BookListing {
 public:
  // False when the file cannot be opened. `poll` runs every few thousand records.
  bool Open(const std::string& path, const std::function<void()>& poll = {});
  // Lines as BookLister gives them, the damage note included.
  uint64_t LineCount() const { return lines_; }
  std::string Line(uint64_t index);
  uint64_t MemoryBytes() const { return starts_.capacity() * sizeof(Start); }

 private:
  struct Start {
    uint64_t Offset;     // of the record in the file
    uint64_t FirstLine;  // its count's line in the listing
  };
  std::unique_ptr<BookReader> reader_;
  std::vector<Start> starts_;
  uint64_t lines_ = 0;
  bool damaged_ = false;
  uint64_t damageOffset_ = 0;
  // The record last asked for: the view asks line after line.
  size_t cached_ = SIZE_MAX;
  std::vector<std::string> cachedLines_;
};

}  // namespace zf
