#pragma once
// Sequential reading of "buch", one record at a time through a block buffer.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zf {

struct BookEntry {
  uint8_t From = 0;
  uint8_t To = 0;
  uint8_t Kind = 0;
  uint32_t Key = 0;
};

struct BookRecord {
  int32_t StoredCount = 0;         // N as stored: moves of the game minus 1
  std::vector<BookEntry> Entries;  // the entries present in the file: N + 1 unless truncated
  std::string Result;              // the result line without its line end
  bool Truncated = false;          // the file ended inside the entries
};

// Reads records up to the end of the file. A record cut off by the end of the file keeps the
// entries that are there (missing bytes of a partly present entry read as 0) and ends the reading;
// so does a negative count, which no writer of ours produces. Memory stays bounded by the file
// size whatever the counts say.
class BookReader {
 public:
  explicit BookReader(const std::string& path);
  ~BookReader();
  BookReader(const BookReader&) = delete;
  BookReader& operator=(const BookReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // The next record; false at the end of the file or where the rest cannot be read as records.
  bool Next(BookRecord* record);
  // Goes on reading at a record's offset, as found by an earlier pass.
  void Seek(uint64_t offset);

  // Reading stopped early: a record was cut off, a count was negative, or a read failed.
  bool Damaged() const { return damaged_; }
  // File offset of the record where reading stopped early.
  uint64_t DamageOffset() const { return damageOffset_; }
  uint64_t Offset() const { return bufferStart_ + pos_; }
  uint64_t Size() const { return size_; }

  // Longest result text kept; the rest of a longer line is read over.
  static constexpr size_t MaxResultLength = 1024;

 private:
  bool Fill();
  int GetByte();  // -1 at the end of the file
  size_t Read(uint8_t* dst, size_t n);
  void ReadLine(std::string* text);
  void StopDamaged(uint64_t at);

  std::FILE* file_ = nullptr;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  uint64_t size_ = 0;
  uint64_t damageOffset_ = 0;
  bool eof_ = false;
  bool stopped_ = false;
  bool damaged_ = false;
};

}  // namespace zf
