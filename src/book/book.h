#pragma once
// The opening book file "buch": records of whole games, probed at the search root.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"

namespace zf {

struct BookCandidate {
  int From = 0;
  int To = 0;
  int WhiteWins = 0;
  int Draws = 0;
  int BlackWins = 0;
};

struct BookProbeResult {
  std::vector<BookCandidate> Candidates;  // BookCandidates, in order of first appearance
  int BookFrom = 0;
  int BookTo = 0;
  bool Opened = false;
};

// Reads the book at path and picks a move for the position with key word 1 `key` and the side to
// move. `poll` runs between records so that a window stays responsive; `seed` seeds the choice
// (the caller passes the millisecond clock).
BookProbeResult BookProbe(const std::string& path, uint32_t key, uint32_t startKey, int sideToMove,
                          uint32_t seed, const std::function<void()>& poll = {});

// The random choice among the candidates (the probe's last step): one draw from the generator
// seeded with `seed` per candidate with a win or a draw for the side to move, in candidate order.
void ChooseBookMove(BookProbeResult* result, int sideToMove, uint32_t seed);

// One book record made from the game record (from, to, kind and key of entries 0 to GameIndex - 1)
// and the result text, as bytes ready to append.
std::string EncodeBookRecord(const GameRecord& game, std::string_view result);

// Appends the bytes to the book file in one write, creating the file when missing. A failed write
// leaves the file as it was; returns false and says why.
bool AppendToBook(const std::string& path, std::string_view bytes, std::string* error);

// Counts the records of the book as the start-up scan does; false when the file cannot be opened.
bool ScanBook(const std::string& path, long* records, const std::function<void()>& poll = {});

// The start-up scan with the file position and length before each record, for a progress bar.
bool ScanBookWithProgress(const std::string& path, long* records,
                          const std::function<void(uint64_t offset, uint64_t size)>& progress);

// The listing lines of the book: per record its stored count, one line per move
// ("e2-e4 0 <key> "), then its result text. `opened` tells whether the file could be read.
std::vector<std::string> BookLister(const std::string& path, bool* opened);

struct BookRecord;
// The listing lines of one record, as BookLister gives them.
void AppendListingLines(const BookRecord& record, std::vector<std::string>* lines);
// The listing's last line when the file ends inside a record or cannot be read on.
inline std::string BookDamagedLine(uint64_t offset) { return "Buch beschädigt ab Byte " + std::to_string(offset); }

}  // namespace zf
