#pragma once
// Static evaluation: white-positive score of the board at the current ply.

#include "board/position.h"

namespace zf {

class Evaluator {
 public:
  // Rows of Tables, in the order they are loaded. Black rows are the white ones mirrored top to
  // bottom and negated, so both colours simply add their row.
  enum TableIndex : int {
    WhitePawnTable,
    BlackPawnTable,
    WhitePassedPawnTable,
    BlackPassedPawnTable,
    WhiteKnightTable,
    BlackKnightTable,
    WhiteBishopTable,
    BlackBishopTable,
    WhiteKingMiddleTable,
    BlackKingMiddleTable,
    WhiteKingEndTable,
    BlackKingEndTable,
    TableCount
  };

  Evaluator() { LoadEvaluationTables(); }
  // Fills the twelve tables from their fixed data.
  void LoadEvaluationTables();
  // Scores pos at pos.Ply, starting from PlyMaterial[Ply]; writes the score there and returns it.
  int Evaluate(Position& pos);

  int MaterialDrawFlag = 0;  // set when the score was forced to 0 for lack of mating material
  int Tables[12][144] = {};

 private:
  // A piece-list group holds at most GroupSize - 1 pieces before its end mark; room for all of
  // them (numbered from 1), so promoted pieces beyond the ninth are still scored.
  static constexpr int MaxOfKind = GroupSize;

  // What the collecting pass learns about one colour. Per-file arrays run 0 to 9 so that files
  // 0 and 9 serve as empty neighbours of the a- and h-files.
  struct SideData {
    int PawnsOnFile[10];
    uint32_t PawnRanks[10];  // bit r for a pawn on rank r of the file

    int RooksOnFile[10];
    int QueensOnFile[10];
    int PawnSquare[MaxOfKind + 1];
    int PassedPawn[MaxOfKind + 1];  // the pawn's square when passed, else 0
    int BishopSquare[MaxOfKind + 1];
    int KnightSquare[MaxOfKind + 1];
    int RookSquare[MaxOfKind + 1];
    int Pawns;
    int Pieces;
    int Bishops;
    int Knights;
    int Rooks;
    int Queens;
    int UndevelopedMinors;
    int BishopMobility;
    int KingSquare;  // 0 when the side has no king
  };

  // Pass 1 for one colour: fills Sides[Side]; returns the terms it scores on the way.
  template <int Side> int Collect(const Position& pos);
  // Between the passes, once both colours' pawns are known.
  template <int Side> void MarkPassedPawns(const Position& pos);
  // Pass 2 for one colour, middle-game or end-game rules.
  template <int Side, bool EndPhase> int PhaseTerms(const Position& pos) const;
  // No pawns, rooks or queens and at most one minor piece.
  template <int Side> bool IsBare() const;

  SideData Sides[2];
};

}  // namespace zf
