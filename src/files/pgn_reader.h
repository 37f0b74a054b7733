#pragma once
// Replaying a game of the PGN table: cleaning its move text, matching each SAN token against the
// texts generated for the moves of the side to move, and playing the matched moves.

#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "files/pgn_index.h"

namespace zf {

// A generated move with its SAN text as the game list knows it: piece letter, "x" for captures
// (with the pawn's file), destination, "O-O"/"O-O-O", promotion letter without "=", no check sign,
// and disambiguation against every other generated move (pinned pieces included).
struct SanMove {
  std::string Text;
  int From = 0;
  int To = 0;
  int Kind = 0;
  int Captured = 0;
};

// The SAN texts of all generated moves of the side to move, in picking order. The position is
// left as it was.
std::vector<SanMove> GenerateSanTexts(Position& pos);

// Removes brace comments and parenthesised variations (nested), leaving a blank in their place.
// A "(" that is never closed hides the rest of the text; *unclosedAt gets its offset (npos when
// every variation is closed).
std::string RemoveCommentsAndVariations(std::string_view text, size_t* unclosedAt = nullptr);

// The move tokens of a move text, in order: comments, variations, move numbers (also written
// against the move, "1.e4", "12...Nf6"), glyphs ("$1", "!?", "+-") dropped. Reading stops at the
// game termination marker, which goes to *terminationMarker ("" when there is none).
// *unclosedTokens gets the number of move tokens hidden behind a "(" that is never closed before
// the marker (its marker, if any, counts as the game's).
std::vector<std::string> SplitMoveTokens(std::string_view moveText, std::string* terminationMarker = nullptr,
                                         int* unclosedTokens = nullptr);

// Matches the token against the moves of the side to move and plays the move it names. The
// generated texts are tried first, in picking order; then the standard forms ("e8=Q", "0-0",
// disambiguation only where another legal move needs it, over-specified squares, a "P" before a
// pawn move). False, with the position unchanged, when no legal move fits.
bool PlaySanMove(Position& pos, std::string_view token);

struct PgnReplay {
  int HalfMoves = 0;          // moves played
  int Unmatched = 0;          // move tokens not played: the first that fit no move and all after it,
                              // and those behind a "(" never closed
  std::string FirstUnmatched;  // that token, or "(" when only an unclosed variation hid moves
  std::string Warning;         // what was left unplayed and why, for the user; "" when nothing
  bool FromStartPosition = true;
  std::string Problem;        // why the game could not be set up (bad FEN tag), else ""
  std::string PgnResultText;  // Result tag, else the termination marker
  std::string WhiteHeading;   // column headings of the move list: name    [ score ]
  std::string BlackHeading;
};

// Replays the game on pos as a new game: from the start position, or from the FEN tag when the
// game has one. The moves go into pos.Game; the final position stays on the board.
PgnReplay ReadPgnGame(Position& pos, const PgnGame& game);

// The game PgnCurrentGame of the table; nothing happens (false) when it is not a game of the table.
bool ReadPgnGame(Position& pos, const PgnGames& games, PgnReplay* replay);

}  // namespace zf
