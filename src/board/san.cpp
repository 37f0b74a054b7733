/*
 * Writes a move in standard algebraic notation from the position before it is played and that
 * position's legal moves, and finds the check or mate sign for a side to move.
 */
#include "board/san.h"

#include <cstdlib>

#include "board/game_move.h"
#include "board/legality.h"

namespace zf {

std::string StandardSan(const Position& pos, const Move& m, const std::vector<Move>& legal) {
  if (m.Kind == KindCastleShort) return "O-O";
  if (m.Kind == KindCastleLong) return "O-O-O";
  const int piece = pos.Board[m.From];
  // En passant lands on an empty square, so its kind alone marks the capture.
  const bool capture = pos.Board[m.To] != Empty || m.Kind == KindEnPassant;
  std::string san;
  if (std::abs(piece) == WhitePawn) {
    // A pawn capture names only the file the pawn leaves, as in "exd5".
    if (capture) san += SquareName(m.From)[0], san += 'x';
    san += SquareName(m.To);
    if (m.Kind >= KindPromoteQueen) san += '=', san += "QRBN"[m.Kind - KindPromoteQueen];
    return san;
  }
  // Piece codes 11 to 16 index these letters, so a knight (15) gives 'N'.
  san += "PRQKNB"[std::abs(piece) - WhitePawn];
  bool rival = false, sameFile = false, sameRank = false;
  for (const Move& other : legal) {
    // A rival is another legal move by a piece of the same code to the same target.
    if (other.To != m.To || other.From == m.From || pos.Board[other.From] != piece) continue;
    rival = true;
    sameFile = sameFile || FileOf(other.From) == FileOf(m.From);
    sameRank = sameRank || RankOf(other.From) == RankOf(m.From);
  }
  // The file is enough unless a rival shares it; then the rank, unless a rival shares that too;
  // then the whole square.
  if (rival) {
    if (!sameFile) san += SquareName(m.From)[0];
    else if (!sameRank) san += SquareName(m.From)[1];
    else san += SquareName(m.From);
  }
  if (capture) san += 'x';
  san += SquareName(m.To);
  return san;
}

std::string CheckSuffix(Position& pos, const std::vector<Move>& legal) {
  const int king = pos.SideToMove == White ? WhiteKing : BlackKing;
  for (int s = A1; s <= H8; ++s) {
    if (!IsPlayingSquare(s) || pos.Board[s] != king) continue;
    if (!SquareAttacked(pos.Board, s, pos.SideToMove == White ? -1 : 1, true)) return "";
    // In check with no legal move left is mate.
    return legal.empty() ? "#" : "+";
  }
  return "";
}

}  // namespace zf
