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
  long SkippedNoResult = 0; // games without such a result, left out when the builder is told to
};

// Replays games silently and appends one record per game to the book. Records are kept whole and
// written in batches of whole records, each batch in one write; a failed write leaves the file as
// it was before that batch, stops all further writing and is reported.
class BookBuilder {
 public:
  // skipWithoutResult: a game without 1-0, 0-1 or 1/2-1/2 gets no record (no probe could use it).
  BookBuilder(Position& pos, std::string bookPath, bool skipWithoutResult = false)
      : pos_(pos), bookPath_(std::move(bookPath)), skipWithoutResult_(skipWithoutResult) {}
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
  bool skipWithoutResult_;
  std::string pending_;
  long pendingRecords_ = 0;
  long pendingWithoutResult_ = 0;
  BookBuildCounts tally_;
  std::string failure_;
};

// The "+" command: every game of the table, in order; progress(k, n) after game k of n.
bool BuildBookFromGames(Position& pos, const PgnGames& games, const std::string& bookPath,
                        BookBuildCounts* counts, std::string* error,
                        const std::function<void(int, int)>& progress = {}, bool skipWithoutResult = false);

// How adding a PGN file to the book ended. Every outcome but Added leaves the book, its list of
// added files and the PGN file exactly as they were.
enum class BookAddOutcome { Added, AlreadyInBook, CannotRead, CannotMove, CannotWrite };

struct BookAddResult {
  BookAddOutcome Outcome = BookAddOutcome::CannotRead;
  BookBuildCounts Counts;  // of the games read; no records count unless Added
  std::string Detail;      // what went wrong, in the user's words where it is ours
};

// The list of PGN files whose games are in the book: one line per file, its size, its contents'
// hash, the book's length after its games, and its name.
std::string AddedFilesList(const std::string& bookPath);

// The "+" command as one whole: the games of the PGN file (indexed into `games`) appended to the
// book, games from a set position or without a result left out, and the file moved into the
// folder "fertig" beside it. That the move can be made is checked before the first record is
// written; a file of the same contents that was added before is not added again; any failure cuts
// the book back to its old length (it only ever grows at its end).
BookAddResult AddPgnFileToBook(Position& pos, const PgnGames& games, const std::string& pgnPath,
                               const std::string& bookPath, const std::function<void(int, int)>& progress = {});

// Moves the processed PGN file into the folder "fertig" beside it (which must exist).
bool MoveToFertig(const std::string& pgnPath, std::string* error);
// Whether MoveToFertig would succeed: the folder is there and writable, on the same disk, and holds
// no file of that name; the PGN file's own folder is writable. False with the reason.
bool CanMoveToFertig(const std::string& pgnPath, std::string* error);

}  // namespace zf
