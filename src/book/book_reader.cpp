/*
 * Reads the book record by record through a 64 KiB buffer. Fill refills the buffer and keeps the
 * file offset of its first byte. Next decodes a little-endian count, then count + 1 seven-byte
 * entries, then a result line. Damage goes through StopDamaged, which keeps only the first offset
 * and ends Next until Seek.
 */
#include "book/book_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace zf {

namespace {

constexpr size_t BlockSize = 1 << 16;
constexpr size_t EntrySize = 7;

uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

BookEntry DecodeEntry(const uint8_t* p) { return BookEntry{p[0], p[1], p[2], LoadLe32(p + 3)}; }

}  // namespace

BookReader::BookReader(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return;
  struct stat st {};
  // A directory counts as unopened, so IsOpen reports false for it.
  if (fstat(fileno(file_), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  size_ = static_cast<uint64_t>(st.st_size);
  buffer_.resize(BlockSize);
}

BookReader::~BookReader() {
  if (file_) std::fclose(file_);
}

bool BookReader::Fill() {
  if (eof_) return false;
  // Moves the offset of buffer_[0] past the block just used before it is overwritten, so Offset
  // stays the file position.
  bufferStart_ += end_;
  pos_ = end_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (end_ == 0) {
    eof_ = true;
    // A zero-byte read means either the end of the file or an error. Only an error marks damage,
    // at the offset where that read began.
    if (std::ferror(file_) && !damaged_) {
      damaged_ = true;
      damageOffset_ = bufferStart_;
    }
    return false;
  }
  return true;
}

int BookReader::GetByte() {
  if (pos_ == end_ && !Fill()) return -1;
  return buffer_[pos_++];
}

size_t BookReader::Read(uint8_t* dst, size_t n) {
  size_t got = 0;
  while (got < n) {
    if (pos_ == end_ && !Fill()) break;
    const size_t take = std::min(n - got, end_ - pos_);
    std::memcpy(dst + got, buffer_.data() + pos_, take);
    pos_ += take;
    got += take;
  }
  return got;
}

void BookReader::ReadLine(std::string* text) {
  text->clear();
  for (;;) {
    if (pos_ == end_ && !Fill()) return;
    // Scan the buffered bytes for the line end before copying them.
    const uint8_t* start = buffer_.data() + pos_;
    const uint8_t* stop = buffer_.data() + end_;
    const uint8_t* p = start;
    while (p != stop && *p != '\r' && *p != '\n' && *p != 0) ++p;
    // Keeps at most MaxResultLength characters, but the rest of the line is still consumed so the
    // next record starts after it.
    const size_t room = MaxResultLength - std::min(MaxResultLength, text->size());
    text->append(reinterpret_cast<const char*>(start), std::min(room, static_cast<size_t>(p - start)));
    pos_ += static_cast<size_t>(p - start);
    // The line end may lie in a later block, so scanning goes on after a refill.
    if (p == stop) continue;
    ++pos_;
    // A CR followed by LF, even when the LF opens the next block, is consumed as one line end.
    if (*p == '\r') {
      if (pos_ == end_ && !Fill()) return;
      if (buffer_[pos_] == '\n') ++pos_;
    }
    return;
  }
}

void BookReader::Seek(uint64_t offset) {
  if (!file_) return;
  std::clearerr(file_);
  // A failed seek acts as end of file, so the next Next returns false.
  eof_ = std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0;
  bufferStart_ = offset;
  pos_ = end_ = 0;
  stopped_ = false;
}

void BookReader::StopDamaged(uint64_t at) {
  stopped_ = true;
  if (!damaged_) {
    damaged_ = true;
    damageOffset_ = at;
  }
}

bool BookReader::Next(BookRecord* record) {
  if (!file_ || stopped_) return false;
  const uint64_t recordStart = Offset();
  uint8_t head[4];
  const size_t got = Read(head, 4);
  // Nothing left at a record boundary is a clean end, not damage.
  if (got == 0) {
    stopped_ = true;
    return false;
  }
  if (got < 4) {
    StopDamaged(recordStart);
    return false;
  }
  const auto count = static_cast<int32_t>(LoadLe32(head));
  if (count < 0) {
    StopDamaged(recordStart);
    return false;
  }

  record->StoredCount = count;
  record->Entries.clear();
  record->Result.clear();
  record->Truncated = false;
  // Entries are taken only as far as the file holds them, so a huge count cannot claim memory.
  const uint64_t want = static_cast<uint64_t>(count) + 1;
  for (uint64_t k = 0; k < want; ++k) {
    // An entry wholly inside the buffer is decoded in place. Otherwise Read gathers it across a
    // refill.
    if (end_ - pos_ >= EntrySize) {
      record->Entries.push_back(DecodeEntry(buffer_.data() + pos_));
      pos_ += EntrySize;
      continue;
    }
    uint8_t bytes[EntrySize] = {};
    const size_t n = Read(bytes, EntrySize);
    // A partial entry is kept with its missing bytes zero, and the record returns as truncated.
    if (n > 0) record->Entries.push_back(DecodeEntry(bytes));
    if (n < EntrySize) {
      record->Truncated = true;
      StopDamaged(recordStart);
      return true;
    }
  }
  ReadLine(&record->Result);
  return true;
}

}  // namespace zf
