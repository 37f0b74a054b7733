/*
 * Open reads every record once and keeps, for each, its file offset and the listing line it starts
 * at. Line finds the record holding a requested line, seeks back to it, rebuilds that record's
 * lines and caches them, so asking for the next lines of the same record needs no further read.
 */
#include "book/book_listing.h"

#include <algorithm>

#include "book/book.h"

namespace zf {

bool BookListing::Open(const std::string& path, const std::function<void()>& poll) {
  reader_ = std::make_unique<BookReader>(path);
  starts_.clear();
  lines_ = 0;
  cached_ = SIZE_MAX;
  if (!reader_->IsOpen()) return false;
  BookRecord record;
  for (uint64_t offset = reader_->Offset(); reader_->Next(&record); offset = reader_->Offset()) {
    starts_.push_back({offset, lines_});
    // A record gives its entries plus two more lines, so with 3 entries starting at line L the
    // next record starts at L + 5.
    lines_ += record.Entries.size() + 2;
    if (poll && starts_.size() % 4096 == 0) poll();
  }
  starts_.shrink_to_fit();
  damaged_ = reader_->Damaged();
  damageOffset_ = reader_->DamageOffset();
  if (damaged_) ++lines_;
  return true;
}

std::string BookListing::Line(uint64_t index) {
  if (index >= lines_) return {};
  if (damaged_ && index + 1 == lines_) return BookDamagedLine(damageOffset_);
  // starts_ rises in FirstLine, so the record just before the first one starting after index holds
  // the line.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), index,
                                      [](uint64_t i, const Start& s) { return i < s.FirstLine; });
  const size_t k = static_cast<size_t>(after - starts_.begin()) - 1;
  if (k != cached_) {
    BookRecord record;
    reader_->Seek(starts_[k].Offset);
    cachedLines_.clear();
    if (!reader_->Next(&record)) return {};
    AppendListingLines(record, &cachedLines_);
    cached_ = k;
  }
  const uint64_t at = index - starts_[k].FirstLine;
  return at < cachedLines_.size() ? cachedLines_[at] : std::string();
}

}  // namespace zf
