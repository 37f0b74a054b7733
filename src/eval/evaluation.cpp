#include "eval/evaluation.h"

#include "board/rays.h"

#include <cstdlib>
#include <cstring>

namespace zf {

namespace {

// The white tables as read on a board diagram: rank 8 first, a to h.
constexpr int PawnData[64] = {
    0, 0, 0, 0,   0,   0,  0, 0,  //
    0, 0, 0, 0,   0,   0,  0, 0,  //
    0, 0, 0, 0,   0,   0,  0, 0,  //
    0, 0, 0, 6,   6,   0,  0, 0,  //
    0, 0, 4, 5,   5,   0,  0, 0,  //
    0, 0, 3, 3,   3,   0,  0, 0,  //
    2, 2, 2, -10, -10, 10, 5, 5,  //
    0, 0, 0, 0,   0,   0,  0, 0,
};

constexpr int PassedPawnData[64] = {
    0,   0,   0,   0,   0,   0,   0,   0,    //
    100, 100, 100, 100, 100, 100, 100, 100,  //
    80,  80,  80,  80,  80,  80,  80,  80,   //
    60,  60,  60,  60,  60,  60,  60,  60,   //
    40,  40,  40,  40,  40,  40,  40,  40,   //
    10,  10,  10,  10,  10,  10,  10,  10,   //
    0,   0,   0,   0,   0,   0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,
};

constexpr int KnightData[64] = {
    -5, -5, -5, -5, -5, -5, -5, -5,  //
    -5, 1,  1,  1,  1,  1,  1,  -5,  //
    -5, 1,  2,  2,  2,  2,  1,  -5,  //
    -5, 1,  3,  3,  3,  3,  1,  -5,  //
    -5, 1,  3,  3,  3,  3,  1,  -5,  //
    -5, 1,  2,  2,  2,  2,  1,  -5,  //
    -5, 1,  1,  1,  1,  1,  1,  -5,  //
    -5, -5, -5, -5, -5, -5, -5, -5,
};

constexpr int BishopData[64] = {
    -5, -5, -5, -5, -5, -5, -5, -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, -5, -5, -5, -5, -5, -5, -5,
};

constexpr int KingMiddleData[64] = {
    -15, -15, -15, -15, -15, -15, -15, -15,  //
    -15, -15, -15, -15, -15, -15, -15, -15,  //
    -15, -15, -15, -15, -15, -15, -15, -15,  //
    -15, -15, -15, -15, -15, -15, -15, -15,  //
    -15, -15, -15, -15, -15, -15, -15, -15,  //
    -15, -15, -15, -15, -15, -15, -15, -15,  //
    -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,   //
    0,   3,   5,   -5,  -5,  -5,  7,   0,
};

constexpr int KingEndData[64] = {
    -35, -30, -25, -20, -20, -25, -30, -35,  //
    -30, -25, -20, -15, -15, -20, -25, -30,  //
    -25, -20, -15, -10, -10, -15, -20, -25,  //
    -20, -15, -10, 0,   0,   -10, -15, -20,  //
    -20, -15, -10, 0,   0,   -10, -15, -20,  //
    -25, -20, -15, -10, -10, -15, -20, -25,  //
    -30, -25, -20, -15, -15, -20, -25, -30,  //
    -35, -30, -25, -20, -20, -25, -30, -35,
};

// Square of file f (0 = a) on rank r counted from the side's own back rank (0 = first rank).
template <int Side> constexpr int OwnSquare(int f, int r) { return SquareOf(f, Side == White ? r : 7 - r); }

// Rank counted from the side's own back rank, 1 to 8.
template <int Side> inline int OwnRank(const Position& pos, int square) {
  return Side == White ? pos.SquareRank[square] : 9 - pos.SquareRank[square];
}

inline int Distance(const Position& pos, int a, int b) {
  return std::abs(pos.SquareFile[a] - pos.SquareFile[b]) + std::abs(pos.SquareRank[a] - pos.SquareRank[b]);
}

}  // namespace

void Evaluator::LoadEvaluationTables() {
  std::memset(Tables, 0, sizeof Tables);
  const int* const data[6] = {PawnData, PassedPawnData, KnightData, BishopData, KingMiddleData, KingEndData};
  for (int t = 0; t < 6; ++t) {
    for (int rank = 0; rank < 8; ++rank) {
      for (int f = 0; f < 8; ++f) {
        const int value = data[t][(7 - rank) * 8 + f];
        Tables[2 * t][SquareOf(f, rank)] = value;
        Tables[2 * t + 1][SquareOf(f, 7 - rank)] = -value;
      }
    }
  }
}

template <int Side>
int Evaluator::Collect(const Position& pos) {
  constexpr int Sign = Side == White ? 1 : -1;
  // Counts in locals, stored once at the end: stores through the side data would make the
  // compiler read the board and the lists again after each one. The per-file arrays are counted
  // where they stay, though: copying them, just written one element at a time, in wide loads would
  // wait for each of those writes.
  const int* __restrict const list = pos.PieceList;
  const int* __restrict const fileOf = pos.SquareFile;
  const int* __restrict const rankOf = pos.SquareRank;
  const uint64_t occupied = pos.Occupied;
  SideData& __restrict d = Sides[Side];
  int* const pawnsOnFile = d.PawnsOnFile;
  int* const rooksOnFile = d.RooksOnFile;
  int* const queensOnFile = d.QueensOnFile;
  uint32_t* const pawnRanks = d.PawnRanks;
  for (int f = 0; f < 10; ++f) pawnsOnFile[f] = rooksOnFile[f] = queensOnFile[f] = 0, pawnRanks[f] = 0;
  int pawns = 0, pieces = 0, bishops = 0, knights = 0, rooks = 0, queens = 0;
  int undevelopedMinors = 0, bishopMobility = 0, kingSquare = 0;
  int score = 0;

  // Each walk is bounded by the group's size as well as by its end mark.
  for (int k = GroupBase(Sign * WhitePawn), end = k + GroupSize; k < end; ++k) {
    const int p = list[k];
    if (p < 0) break;
    if (p == 0) continue;
    d.PawnSquare[++pawns] = p;
    const int file = fileOf[p];
    ++pawnsOnFile[file];
    pawnRanks[file] |= 1u << rankOf[p];
  }

  for (int k = GroupBase(Sign * WhiteRook), end = k + GroupSize; k < end; ++k) {
    const int p = list[k];
    if (p < 0) break;
    if (p == 0) continue;
    ++rooksOnFile[fileOf[p]];
    ++pieces;
    d.RookSquare[++rooks] = p;
  }

  for (int k = GroupBase(Sign * WhiteBishop), end = k + GroupSize; k < end; ++k) {
    const int p = list[k];
    if (p < 0) break;
    if (p == 0) continue;
    if (p == OwnSquare<Side>(2, 0) || p == OwnSquare<Side>(5, 0)) ++undevelopedMinors;
    // Empty squares up to the first piece or the border on each diagonal: the ray's length less
    // the length of the ray beyond that piece and the piece itself.
    const int bit = Rays.BitOf[p];
    for (int d = 4; d < 8; ++d)
      bishopMobility += Rays.Length[d][bit + 1] - Rays.Length[d][FirstOccupied(occupied, d, bit)] - 1;
    ++pieces;
    d.BishopSquare[++bishops] = p;
  }

  for (int k = GroupBase(Sign * WhiteKnight), end = k + GroupSize; k < end; ++k) {
    const int p = list[k];
    if (p < 0) break;
    if (p == 0) continue;
    if (p == OwnSquare<Side>(1, 0) || p == OwnSquare<Side>(6, 0)) ++undevelopedMinors;
    ++pieces;
    d.KnightSquare[++knights] = p;
  }

  // After the minor pieces, so their undeveloped count is complete.
  for (int k = GroupBase(Sign * WhiteQueen), end = k + GroupSize; k < end; ++k) {
    const int p = list[k];
    if (p < 0) break;
    if (p == 0) continue;
    ++pieces;
    ++queens;
    ++queensOnFile[fileOf[p]];
    // An early queen sortie while the minors still sit at home.
    if (p != OwnSquare<Side>(3, 0) && undevelopedMinors > 1) score -= 20 * Sign;
  }

  for (int k = GroupBase(Sign * WhiteKing), end = k + GroupSize; k < end; ++k) {
    const int p = list[k];
    if (p < 0) break;
    if (p == 0) continue;
    kingSquare = p;
    break;
  }

  d.Pawns = pawns, d.Pieces = pieces, d.Bishops = bishops, d.Knights = knights, d.Rooks = rooks;
  d.Queens = queens, d.UndevelopedMinors = undevelopedMinors, d.BishopMobility = bishopMobility;
  d.KingSquare = kingSquare;
  return score;
}

// A pawn is passed when no enemy pawn stands ahead of it on its own or a neighbouring file.
template <int Side>
void Evaluator::MarkPassedPawns(const Position& pos) {
  SideData& d = Sides[Side];
  const uint32_t* enemyRanks = Sides[1 - Side].PawnRanks;
  for (int n = 1; n <= d.Pawns; ++n) {
    const int p = d.PawnSquare[n];
    const int file = pos.SquareFile[p], rank = pos.SquareRank[p];
    const uint32_t near = enemyRanks[file - 1] | enemyRanks[file] | enemyRanks[file + 1];
    const uint32_t ahead = Side == White ? ~((2u << rank) - 1) : (1u << rank) - 1;
    d.PassedPawn[n] = (near & ahead) == 0 ? p : 0;
  }
}

template <int Side, bool EndPhase>
int Evaluator::PhaseTerms(const Position& pos) const {
  constexpr int Sign = Side == White ? 1 : -1;
  constexpr int Ahead = 12 * Sign;
  constexpr int OwnPawn = Sign * WhitePawn;
  // Black rows follow the white ones; their values already carry black's sign.
  constexpr int PawnRow = WhitePawnTable + Side;
  constexpr int PassedRow = WhitePassedPawnTable + Side;
  constexpr int KnightRow = WhiteKnightTable + Side;
  constexpr int BishopRow = WhiteBishopTable + Side;
  constexpr int KingRow = (EndPhase ? WhiteKingEndTable : WhiteKingMiddleTable) + Side;
  const int* const board = pos.Board;
  const SideData& own = Sides[Side];
  const SideData& enemy = Sides[1 - Side];
  const int enemyKing = enemy.KingSquare;
  int score = 0;  // white-positive, like every term

  // The file terms as sums of 0/1 facts: which files hold what varies from node to node, and a
  // branch per fact would mostly guess wrong.
  static constexpr int StackedPenalty[4] = {0, 0, 15, 50};  // by pawns on the file, three or more alike
  int fileTerms = 0;
  for (int f = 1; f <= 8; ++f) {
    const int pawns = own.PawnsOnFile[f], rooks = own.RooksOnFile[f];
    const int isolated = (pawns > 0) & (own.PawnsOnFile[f - 1] == 0) & (own.PawnsOnFile[f + 1] == 0);
    const int open = (rooks > 0) & (pawns == 0);
    fileTerms -= 10 * isolated + StackedPenalty[pawns < 3 ? pawns : 3];
    fileTerms += 15 * open + 10 * (open & (own.QueensOnFile[f] > 0)) + 10 * (open & (rooks > 1)) +
                 10 * ((rooks > 0) & (enemy.PawnsOnFile[f] == 0));
  }
  score += Sign * fileTerms;

  for (int n = 1; n <= own.Pawns; ++n) {
    const int p = own.PawnSquare[n];
    if constexpr (!EndPhase) {
      score += Tables[PawnRow][p];
      if (own.PassedPawn[n] != 0) {
        score += 30 * Sign;
        // Blocked on the fourth rank or beyond.
        if (board[p + Ahead] != Empty && OwnRank<Side>(pos, p) >= 4) score -= 15 * Sign;
      }
    } else if (own.PassedPawn[n] != 0) {
      score += Tables[PassedRow][p];
      if (board[p + Ahead] != Empty) score -= 25 * Sign;
      // Far from the enemy king, across files and towards the pawn's own side of the board.
      // Black counts the white king's rank from 1 where white counts from 0 (8 - rank), so a
      // black passer gains one step (3) more than its white mirror.
      const int fileGap = std::abs(pos.SquareFile[p] - pos.SquareFile[enemyKing]);
      const int rankTerm = Side == White ? 8 - pos.SquareRank[enemyKing] : pos.SquareRank[enemyKing];
      score += 3 * Sign * (fileGap + rankTerm);
    }
  }

  for (int n = 1; n <= own.Rooks; ++n)
    if (OwnRank<Side>(pos, own.RookSquare[n]) >= 7) score += 15 * Sign;
  for (int n = 1; n <= own.Bishops; ++n) score += Tables[BishopRow][own.BishopSquare[n]];
  for (int n = 1; n <= own.Knights; ++n) {
    const int s = own.KnightSquare[n];
    score += Tables[KnightRow][s];
    if constexpr (!EndPhase) score -= Sign * Distance(pos, s, enemyKing);
  }

  // Centre pawns still at home behind an occupied square.
  if (board[OwnSquare<Side>(3, 1)] == OwnPawn && board[OwnSquare<Side>(3, 2)] != Empty) score -= 15 * Sign;
  if (board[OwnSquare<Side>(4, 1)] == OwnPawn && board[OwnSquare<Side>(4, 2)] != Empty) score -= 15 * Sign;
  if (own.Bishops > 1) score += 5 * Sign;
  score += Sign * own.BishopMobility;
  if (own.Knights > 1) score += 4 * Sign;
  if constexpr (!EndPhase) score -= Sign * own.UndevelopedMinors;

  // Only the queen in the group's first slot; a captured one leaves the slot 0.
  const int queen = pos.PieceList[GroupBase(Sign * WhiteQueen)];
  if (queen > 0) score -= Sign * Distance(pos, queen, enemyKing);

  const int king = own.KingSquare;
  if constexpr (!EndPhase) {
    if (king != 0 && OwnRank<Side>(pos, king) == 1) {
      const int kingFile = pos.SquareFile[king];
      if (kingFile >= 6) {
        if (own.PawnsOnFile[6] == 0 || own.PawnsOnFile[7] == 0 || own.PawnsOnFile[8] == 0) score -= 10 * Sign;
        if (enemy.PawnsOnFile[6] == 0 || enemy.PawnsOnFile[7] == 0 || enemy.PawnsOnFile[8] == 0)
          score -= 5 * Sign;
        if (!(board[OwnSquare<Side>(6, 1)] == OwnPawn && board[OwnSquare<Side>(6, 2)] == OwnPawn))
          score -= 10 * Sign;
        if (board[OwnSquare<Side>(5, 1)] != OwnPawn) score -= 5 * Sign;
        if (board[OwnSquare<Side>(7, 1)] != OwnPawn) score -= 5 * Sign;
      } else if (kingFile <= 3) {
        if (own.PawnsOnFile[1] == 0 || own.PawnsOnFile[2] == 0 || own.PawnsOnFile[3] == 0) score -= 10 * Sign;
        if (enemy.PawnsOnFile[1] == 0 || enemy.PawnsOnFile[2] == 0 || enemy.PawnsOnFile[3] == 0)
          score -= 5 * Sign;
        if (board[OwnSquare<Side>(2, 1)] != OwnPawn) score -= 10 * Sign;
        if (board[OwnSquare<Side>(1, 1)] != OwnPawn) score -= 5 * Sign;
        if (board[OwnSquare<Side>(0, 1)] != OwnPawn) score -= 5 * Sign;
      }
    }
  }
  score += Tables[KingRow][king];
  return score;
}

template <int Side>
bool Evaluator::IsBare() const {
  const SideData& d = Sides[Side];
  if (d.Pawns != 0 || d.Rooks != 0 || d.Queens != 0) return false;
  return (d.Bishops == 0 && d.Knights <= 1) || (d.Knights == 0 && d.Bishops <= 1);
}

int Evaluator::Evaluate(Position& pos) {
  MaterialDrawFlag = 0;
  int score = pos.PlyMaterial[pos.Ply];
  score += Collect<White>(pos);
  score += Collect<Black>(pos);
  MarkPassedPawns<White>(pos);
  MarkPassedPawns<Black>(pos);

  if (IsBare<White>() && IsBare<Black>()) {
    // Neither side can mate.
    MaterialDrawFlag = 1;
    score = 0;
  } else {
    const SideData& w = Sides[White];
    const SideData& b = Sides[Black];
    const bool endPhase = w.Pieces < 3 && b.Pieces < 3 && w.Pawns < 5 && b.Pawns < 5;
    if (endPhase)
      score += PhaseTerms<White, true>(pos) + PhaseTerms<Black, true>(pos);
    else
      score += PhaseTerms<White, false>(pos) + PhaseTerms<Black, false>(pos);
  }

  pos.PlyMaterial[pos.Ply] = score;
  return score;
}

}  // namespace zf
