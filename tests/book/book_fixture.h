#pragma once
// Books written from real games into a fresh temporary folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "board/game_move.h"
#include "board/position.h"
#include "book/book.h"
#include "book/book_index.h"

namespace zf::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zf-book-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Plays the moves from the start position; the position is left after the last move.
inline std::unique_ptr<Position> Played(std::initializer_list<const char*> moves) {
  auto pos = Position::Create();
  std::string line, error;
  for (const char* text : moves) line += std::string(text) + ' ';
  EXPECT_TRUE(PlayUciMoves(*pos, line, &error)) << error;
  return pos;
}

// Word 1 of the position after the moves.
inline uint32_t KeyAfter(std::initializer_list<const char*> moves) { return Played(moves)->HashWord1[1]; }

inline uint32_t StartKey() { return Position::Create()->StartKey; }

inline void AddGame(const std::string& book, std::initializer_list<const char*> moves, const std::string& result) {
  const std::string bytes = EncodeBookRecord(Played(moves)->Game, result);
  std::string error;
  ASSERT_TRUE(AppendToBook(book, bytes, &error)) << error;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Hand-made record bytes, for files our writer would never produce.
inline void PutLe32(std::string* out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out->push_back(static_cast<char>(v >> (8 * k)));
}
inline void PutEntry(std::string* out, int from, int to, int kind, uint32_t key) {
  out->push_back(static_cast<char>(from));
  out->push_back(static_cast<char>(to));
  out->push_back(static_cast<char>(kind));
  PutLe32(out, key);
}

// The indexed probe answers as the full read does: the same candidates, counts, order and pick.
inline ::testing::AssertionResult IndexAgrees(BookIndex& index, const std::string& book, uint32_t key,
                                              uint32_t startKey, int side, uint32_t seed) {
  const BookProbeResult full = BookProbe(book, key, startKey, side, seed);
  const BookProbeResult fast = index.Probe(book, key, startKey, side, seed);
  auto text = [](const BookProbeResult& r) {
    std::ostringstream t;
    t << (r.Opened ? "opened" : "not opened");
    for (const BookCandidate& c : r.Candidates)
      t << ' ' << c.From << '-' << c.To << ':' << c.WhiteWins << '/' << c.Draws << '/' << c.BlackWins;
    t << " pick " << r.BookFrom << '-' << r.BookTo;
    return t.str();
  };
  if (text(full) == text(fast)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "key " << key << " side " << side << " seed " << seed
                                       << "\n  full read: " << text(full) << "\n  index:     " << text(fast);
}
inline ::testing::AssertionResult IndexAgrees(const std::string& book, uint32_t key, uint32_t startKey, int side,
                                              uint32_t seed) {
  BookIndex index;
  return IndexAgrees(index, book, key, startKey, side, seed);
}

}  // namespace zf::testing
