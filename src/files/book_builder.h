#pragma once
// Turning PGN games into records of the book file "buch".

#include <functional>
#include <string>

#include "board/position.h"
#include "files/pgn_index.h"
#include "files/pgn_reader.h"

namespace zf {

struct BookBuildCounts {
  long GamesRead = 0;
  long RecordsWritten = 0;
  long SkippedSetUp = 0;    // games from a set position: book records assume the start position
  long SkippedNoMoves = 0;  // games without a single playable move
  long WithUnmatched = 0;   // games whose replay stopped at a token that fit no move
  long WithoutResult = 0;   // records written whose game has no 1-0, 0-1 or 1/2-1/2: no probe picks from them
};

// Replays games silently and appends one record per game to the book. Records are kept whole and
// written in batches of whole records, each batch in one write; a failed write leaves the file as
// it was before that batch, stops all further writing and is reported.
class BookBuilder {
 public:
  BookBuilder(Position& pos, std::string bookPath) : pos_(pos), bookPath_(std::move(bookPath)) {}
  ~BookBuilder() = default;

  // False once a write has failed.
  bool AddGame(const PgnGame& game, PgnReplay* replay = nullptr);
  // Writes the records still held back.
  bool Finish();

  const BookBuildCounts& Counts() const { return tally_; }
  const std::string& Error() const { return failure_; }

 private:
  bool Flush();
  Position& pos_;
  std::string bookPath_;
  std::string pending_;
  long pendingRecords_ = 0;
  long pendingWithoutResult_ = 0;
  BookBuildCounts tally_;
  std::string failure_;
};

// The "+" command: every game of the table, in order; progress(k, n) after game k of n.
bool BuildBookFromGames(Position& pos, const PgnGames& games, const std::string& bookPath,
                        BookBuildCounts* counts, std::string* error,
                        const std::function<void(int, int)>& progress = {});

// Moves the processed PGN file into the folder "fertig" beside it (which must exist).
bool MoveToFertig(const std::string& pgnPath, std::string* error);

}  // namespace zf
