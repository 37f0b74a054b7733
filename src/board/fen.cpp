/*
 * Converts between FEN text and a Position, and renders the board as text. SetFromFen splits the
 * text into words, parses the placement into a local board with ParsePlacement, checks every other
 * field, and then runs SetupProblem on the result. It changes the Position only after all of these
 * checks pass, so a refused FEN leaves the position as it was. ToFen builds the text back from the
 * board, the castling flags, the last move and the game index, using PlacementText for the first
 * field. SamePositionFields and BoardText work on text that is already written or on a given
 * board.
 */
#include "board/fen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "board/legality.h"
#include "board/words.h"

namespace zf {

namespace {

int CodeOfLetter(char c) {
  switch (c) {
    case 'P': return WhitePawn;
    case 'R': return WhiteRook;
    case 'Q': return WhiteQueen;
    case 'K': return WhiteKing;
    case 'N': return WhiteKnight;
    case 'B': return WhiteBishop;
    case 'p': return BlackPawn;
    case 'r': return BlackRook;
    case 'q': return BlackQueen;
    case 'k': return BlackKing;
    case 'n': return BlackKnight;
    case 'b': return BlackBishop;
    default: return Empty;
  }
}

char LetterOfCode(int code) {
  constexpr std::string_view white = "PRQKNB";
  if (code >= WhitePawn && code <= WhiteBishop) return white[code - WhitePawn];
  // Black codes are the negatives of the white ones, so -code indexes the same letter, which is
  // then lowercased. Any other code, Empty included, prints as '.'.
  if (code <= BlackPawn && code >= BlackBishop) return static_cast<char>(std::tolower(white[-code - WhitePawn]));
  return '.';
}

std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (std::string_view f; !(f = NextWord(text, at)).empty();) fields.emplace_back(f);
  return fields;
}

bool ParsePlacement(const std::string& text, int* board, std::string* error) {
  // Every cell starts as Offboard, and only the 64 squares the text names become Empty or a piece.
  // A placement cut short therefore cannot leave stale values behind.
  std::fill(board, board + BoardCells, Offboard);
  int rank = 7, file = 0;
  for (char c : text) {
    if (c == '/') {
      // A slash closes a rank only after exactly 8 squares. A slash after the first rank would
      // start a ninth rank.
      if (file != 8 || rank == 0) return *error = "rank " + std::to_string(rank + 1) + " does not have 8 squares", false;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '9') {
      // The squares of a run are written only while they fit on the rank. File still counts the
      // whole run, so "9" or "54" is caught just below.
      for (int k = 0; k < c - '0'; ++k, ++file)
        if (file < 8) board[SquareOf(file, rank)] = Empty;
      if (file > 8) return *error = "rank " + std::to_string(rank + 1) + " has more than 8 squares", false;
    } else if (CodeOfLetter(c) != Empty) {
      if (file >= 8) return *error = "rank " + std::to_string(rank + 1) + " has more than 8 squares", false;
      board[SquareOf(file++, rank)] = CodeOfLetter(c);
    } else {
      // A digit '0' also ends up here, because it is neither a run of 1 to 9 nor a piece letter.
      return *error = std::string("unknown piece letter '") + c + "'", false;
    }
  }
  if (rank != 0 || file != 8) return *error = "the board does not have 8 ranks of 8 squares", false;
  return true;
}

}  // namespace

std::string SetupProblem(const int* board, int sideToMove) {
  // Multiplying by sign makes the side being checked positive, so one pass over white codes serves
  // both colours.
  for (int sign : {1, -1}) {
    const char* side = sign > 0 ? "white" : "black";
    int count[7] = {};  // by code - 10
    int total = 0, kingSquare = 0;
    for (int s = A1; s <= H8; ++s) {
      const int code = board[s] * sign;
      if (code < WhitePawn) continue;
      ++count[code - 10];
      ++total;
      if (code == WhiteKing) kingSquare = s;
      if (code == WhitePawn && (RankOf(s) == 0 || RankOf(s) == 7))
        return std::string(side) + " pawn on " + std::string(SquareName(s));
    }
    if (count[WhiteKing - 10] != 1) return std::string(side) + " must have exactly one king";
    if (total > 16) return std::string(side) + " has more than 16 pieces";
    const int pawns = count[WhitePawn - 10];
    if (pawns > 8) return std::string(side) + " has more than 8 pawns";
    // Pieces beyond the starting set must come from promoted pawns. For example, three queens and
    // six pawns give 2 extra pieces against 2 missing pawns, which passes.
    const int promoted = std::max(0, count[WhiteQueen - 10] - 1) + std::max(0, count[WhiteRook - 10] - 2) +
                         std::max(0, count[WhiteBishop - 10] - 2) + std::max(0, count[WhiteKnight - 10] - 2);
    if (promoted > 8 - pawns) return std::string(side) + " has more promoted pieces than missing pawns";
    const bool toMove = (sign > 0) == (sideToMove == White);
    // The king count was checked above, so kingSquare here is the king's real square.
    if (!toMove && SquareAttacked(board, kingSquare, -sign, true))
      return std::string(side) + " is in check but not to move";
  }
  return {};
}

bool SetFromFen(Position& pos, std::string_view fen, std::string* error) {
  const std::vector<std::string> f = SplitFields(fen);
  if (f.size() < 2) return *error = "FEN needs at least the placement and the side to move", false;
  int board[BoardCells];
  if (!ParsePlacement(f[0], board, error)) return false;
  if (f[1] != "w" && f[1] != "b") return *error = "side to move must be 'w' or 'b', not '" + f[1] + "'", false;
  const int side = f[1] == "w" ? White : Black;
  const std::string castling = f.size() > 2 ? f[2] : "-";
  if (castling != "-" && castling.find_first_not_of("KQkq") != std::string::npos)
    return *error = "castling field '" + castling + "' is not '-' or letters of KQkq", false;
  int epSquare = 0;
  if (f.size() > 3 && f[3] != "-") {
    epSquare = SquareFromName(f[3]);
    const int wantRank = side == White ? 5 : 2;
    if (f[3].size() != 2 || epSquare == 0 || RankOf(epSquare) != wantRank)
      return *error = "en-passant square '" + f[3] + "' is not on the right rank", false;
  }
  int halfmoveClock = 0;
  if (f.size() > 4) {
    const std::string& c = f[4];
    // At most six digits keeps std::stoi from overflowing.
    if (c.empty() || c.size() > 6 || c.find_first_not_of("0123456789") != std::string::npos)
      return *error = "halfmove clock '" + c + "' is not a number", false;
    halfmoveClock = std::stoi(c);
  }
  int fullMove = 1;
  if (f.size() > 5) {
    try {
      // std::stoi reads a leading number and ignores what follows, so "12x" gives 12. Zero or a
      // negative number becomes 1.
      fullMove = std::max(1, std::stoi(f[5]));
    } catch (const std::invalid_argument&) {
      return *error = "move number '" + f[5] + "' is not a number", false;
    } catch (const std::out_of_range&) {
      // An overflowing number is pushed past the limit so that the check below refuses it with the
      // range message.
      fullMove = MaxFenMoveNumber + 1;
    }
    // Move numbers are counted on from here (FEN, PGN); far beyond any game, they would overflow.
    if (fullMove > MaxFenMoveNumber)
      return *error = "move number '" + f[5] + "' is out of range (at most " + std::to_string(MaxFenMoveNumber) + ")", false;
  }
  if (std::string problem = SetupProblem(board, side); !problem.empty()) return *error = problem, false;

  // All checks are done at this point; from here on the position is written and nothing can fail.
  pos.SetUpStartPosition();
  std::copy(board, board + BoardCells, pos.Board);
  pos.SideToMove = side;
  pos.FirstMoveNumber = fullMove;
  pos.FirstHalfmoveClock = halfmoveClock;
  pos.NewGameState();
  const bool rights[4] = {castling.find('K') != std::string::npos, castling.find('Q') != std::string::npos,
                          castling.find('k') != std::string::npos, castling.find('q') != std::string::npos};
  // The k-th letter of KQkq clears both flags of CastleLost[k]. A missing letter sets both flags.
  for (int k = 0; k < 4; ++k) pos.CastleLost[k][0] = pos.CastleLost[k][1] = rights[k] ? 0 : 1;
  if (epSquare != 0) {
    // The double step that allows the capture, as the generator reads it.
    const int pawnTo = side == White ? epSquare - RankStep : epSquare + RankStep;
    // With white to move and e6 given, the black pawn must stand on e5 with e7 and e6 empty.
    // Otherwise the square is dropped without an error and no capture is possible.
    const int pawnFrom = side == White ? epSquare + RankStep : epSquare - RankStep;
    if (pos.Board[pawnTo] == (side == White ? BlackPawn : WhitePawn) && pos.Board[pawnFrom] == Empty &&
        pos.Board[epSquare] == Empty) {
      // The double step is stored as the last move, which is where ToFen and the move generator
      // look for it.
      pos.MoveFrom = pos.PlyFrom[1] = pawnFrom;
      pos.MoveTo = pos.PlyTo[1] = pawnTo;
    }
  }
  return true;
}

std::string PlacementText(const int* board) {
  std::string out;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = board[SquareOf(file, rank)];
      if (code == Empty) {
        ++empty;
        continue;
      }
      // A run of empty squares is flushed before each piece. For example, a rank with only a white
      // pawn on the e-file reads "4P3".
      if (empty) out += static_cast<char>('0' + empty), empty = 0;
      out += LetterOfCode(code);
    }
    if (empty) out += static_cast<char>('0' + empty);
    if (rank) out += '/';
  }
  return out;
}

bool SamePositionFields(std::string_view a, std::string_view b) {
  auto cut = [](std::string_view f) {
    size_t pos = 0;
    // Cutting at the fourth space keeps placement, side, castling and en passant. The two clocks
    // are not compared, and text with fewer fields is compared whole.
    for (int k = 0; k < 4 && pos != std::string_view::npos; ++k) pos = f.find(' ', pos + 1);
    return f.substr(0, pos);
  };
  return cut(a) == cut(b);
}

std::string ToFen(const Position& pos) {
  std::string out = PlacementText(pos.Board);
  out += pos.SideToMove == White ? " w " : " b ";
  std::string castling;
  const int* b = pos.Board;
  // A right is written only while its king and rook are still on their home squares. A parsed "K"
  // without a rook on h1 is therefore not written back.
  if (b[E1] == WhiteKing && b[H1] == WhiteRook && pos.CastleLost[WhiteShort][1] == 0) castling += 'K';
  if (b[E1] == WhiteKing && b[A1] == WhiteRook && pos.CastleLost[WhiteLong][1] == 0) castling += 'Q';
  if (b[E8] == BlackKing && b[H8] == BlackRook && pos.CastleLost[BlackShort][1] == 0) castling += 'k';
  if (b[E8] == BlackKing && b[A8] == BlackRook && pos.CastleLost[BlackLong][1] == 0) castling += 'q';
  out += castling.empty() ? "-" : castling;
  const int pawn = pos.SideToMove == White ? BlackPawn : WhitePawn;
  out += ' ';
  // The square passed over is the midpoint of the double step, for example (e7 + e5) / 2 = e6.
  if (pos.MoveTo && std::abs(pos.MoveFrom - pos.MoveTo) == DoubleStep && b[pos.MoveTo] == pawn)
    out += SquareName((pos.MoveFrom + pos.MoveTo) / 2);
  else
    out += '-';
  // A game begun by black counts its first ply as entry 1, so the number grows after each black move.
  out += ' ' + std::to_string(pos.HalfmoveClock()) + ' ' + std::to_string(pos.FirstMoveNumber + pos.Game.GameIndex / 2);
  return out;
}

std::string BoardText(const Position& pos) {
  std::string out;
  for (int rank = 7; rank >= 0; --rank) {
    // Each row is labelled with its rank digit, and the file letters are added as the last line.
    out += static_cast<char>('1' + rank);
    out += ' ';
    for (int file = 0; file < 8; ++file) {
      out += ' ';
      out += LetterOfCode(pos.Board[SquareOf(file, rank)]);
    }
    out += '\n';
  }
  out += "   a b c d e f g h\n";
  return out;
}

}  // namespace zf
