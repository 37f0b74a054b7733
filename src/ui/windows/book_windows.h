// The book's maintenance windows behind the hidden keys: "+" adds the games of the indexed PGN
// file to "buch", "l-" lists "buch" record by record.
#pragma once

namespace zf::ui {

struct Desktop;

// Every game of the indexed PGN file appended to the book, one record per game, behind a progress
// window; then the PGN file moved into "fertig" beside it. The game on the board stays as it was.
void BookBuilderCommand(Desktop& d);
// The listing of "buch" in a window of its own, until it is closed.
void BookListerCommand(Desktop& d);

}  // namespace zf::ui
