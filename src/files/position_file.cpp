/*
 * Reads and writes position files of 64 square codes and a side to move. Saving writes
 * PositionFileText to a temporary file and renames it over the target. Reading parses each line
 * strictly, maps older piece codes, and checks every code and then the whole position with
 * SetupProblem. LoadPositionFile turns the checked squares into a FEN, with castling rights
 * inferred from home squares, and hands it to SetFromFen.
 */
#include "files/position_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "board/fen.h"

namespace zf {

namespace {

// A square accepts Empty, or a code whose magnitude lies from WhitePawn up to WhiteBishop, of
// either sign.
bool KnownCode(int code) {
  return code == Empty || (std::abs(code) >= WhitePawn && std::abs(code) <= WhiteBishop);
}

// Strict decimal: optional blanks, an optional "-", digits, optional blanks.
bool ParseInteger(std::string_view text, int* value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) negative = text.front() == '-', text.remove_prefix(1);
  // At most 9 digits keeps the value within int. "+5" reads as 5, and " 12\r" as 12, since getline
  // leaves the CR of CR LF lines in place.
  if (text.empty() || text.size() > 9) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

void PositionFileData::ToBoard(int* board) const {
  // Cells outside the 64 squares stay Offboard. Index i gives file i % 8 and rank i / 8, so
  // Squares[9] is b2.
  std::fill(board, board + BoardCells, Offboard);
  for (int i = 0; i < 64; ++i) board[SquareOf(i % 8, i / 8)] = Squares[i];
}

std::string PositionFileText(const Position& pos) {
  std::string text;
  // Squares are written in cell order from A1 to H8, skipping cells that are not playing squares;
  // the side to move follows as the last number.
  for (int s = A1; s <= H8; ++s)
    if (IsPlayingSquare(s)) text += std::to_string(pos.Board[s]) + "\r\n";
  text += std::to_string(pos.SideToMove) + "\r\n";
  return text;
}

bool SavePositionFile(const std::string& path, const Position& pos, std::string* error) {
  const std::string text = PositionFileText(pos);
  // The text goes to path + ".tmp" first. The target is replaced by the rename only after both
  // write and close succeeded, and a failed attempt removes the temporary file.
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return *error = "cannot write " + path + ": " + std::strerror(errno), false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int TranslatePositionCode(int value) {
  // The sign is kept, so -502 gives -WhiteRook. Unlisted values, today's codes included, pass
  // through unchanged.
  const int sign = value < 0 ? -1 : 1;
  switch (std::abs(value)) {
    case 101: return sign * WhitePawn;
    case 502: return sign * WhiteRook;
    case 903: return sign * WhiteQueen;
    case 16004: return sign * WhiteKing;
    case 325: return sign * WhiteKnight;
    case 326: return sign * WhiteBishop;
    default: return value;
  }
}

bool ReadPositionFile(const std::string& path, PositionFileData* data, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = "cannot open " + path + ": " + std::strerror(errno), false;
  PositionFileData read;
  std::string line;
  for (int i = 0; i < 65; ++i) {
    if (!std::getline(in, line)) {
      if (i == 64) break;  // no side line: white to move
      return *error = path + ": only " + std::to_string(i) + " of 65 lines", false;
    }
    int value = 0;
    if (i == 64 && line.find_first_not_of(" \t\r") == std::string::npos) break;
    if (!ParseInteger(line, &value))
      return *error = path + ", line " + std::to_string(i + 1) + ": not a number: \"" + line.substr(0, 40) + "\"", false;
    if (i < 64) {
      const int code = TranslatePositionCode(value);
      // Any other value would index the piece tables out of range.
      if (!KnownCode(code))
        return *error = path + ", line " + std::to_string(i + 1) + ": " + std::to_string(value) + " is no piece code", false;
      read.Squares[i] = code;
    } else {
      if (value != 0 && value != 1)
        return *error = path + ", line 65: side to move must be 0 or 1, not " + std::to_string(value), false;
      read.SideToMove = value;
    }
  }
  // The whole position is checked before *data is written, so on any error the caller's data stays
  // untouched.
  int board[BoardCells];
  read.ToBoard(board);
  if (std::string problem = SetupProblem(board, read.SideToMove); !problem.empty())
    return *error = path + ": " + problem, false;
  *data = read;
  return true;
}

bool LoadPositionFile(const std::string& path, Position& pos, std::string* error) {
  PositionFileData data;
  if (!ReadPositionFile(path, &data, error)) return false;
  int b[BoardCells];
  data.ToBoard(b);
  std::string fen = PlacementText(b);
  fen += data.SideToMove == White ? " w " : " b ";
  // A right is granted wherever king and rook stand on their home squares, whether or not they
  // have moved before.
  std::string castling;
  if (b[E1] == WhiteKing && b[H1] == WhiteRook) castling += 'K';
  if (b[E1] == WhiteKing && b[A1] == WhiteRook) castling += 'Q';
  if (b[E8] == BlackKing && b[H8] == BlackRook) castling += 'k';
  if (b[E8] == BlackKing && b[A8] == BlackRook) castling += 'q';
  // The FEN gets no en passant square, a halfmove clock of 0 and move number 1.
  fen += (castling.empty() ? "-" : castling) + " - 0 1";
  return SetFromFen(pos, fen, error);
}

}  // namespace zf
