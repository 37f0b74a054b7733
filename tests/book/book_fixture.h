#pragma once
// Books written from real games, and hand-made record bytes.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_index.h"
#include "zf_test.h"

namespace zf::testing {

// Word 1 of the position after the moves.
inline uint32_t KeyAfter(const std::vector<std::string>& moves) { return AfterMoves(moves)->HashWord1[1]; }

inline uint32_t StartKey() { return Position::Create()->StartKey; }

inline void AddGame(const std::string& book, const std::vector<std::string>& moves, const std::string& result) {
  const std::string bytes = EncodeBookRecord(AfterMoves(moves)->Game, result);
  std::string error;
  ASSERT_TRUE(AppendToBook(book, bytes, &error)) << error;
}

// The book move picked, as UCI text; "" when none.
inline std::string Chosen(const BookProbeResult& r) {
  if (r.BookFrom == 0 && r.BookTo == 0) return "";
  return UciMoveText({r.BookFrom, r.BookTo, 0});
}

// Hand-made record bytes, for files our writer would never produce.
inline void PutEntry(std::string* out, int from, int to, int kind, uint32_t key) {
  out->push_back(static_cast<char>(from));
  out->push_back(static_cast<char>(to));
  out->push_back(static_cast<char>(kind));
  *out += Le32(key);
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
