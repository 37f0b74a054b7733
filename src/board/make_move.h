/*
 * Makes and unmakes the move stored at PlyFrom, PlyTo and PlyKind[Ply] on the board, piece slots,
 * occupancy bits and material. The core pair does that work; the Full pair adds key updates, the
 * castling rook and castling rights around it. Make writes into per-ply arrays (moved, captured,
 * extra and promoted slots, prior occupancy) what unmake reads back, so each unmake must follow
 * its make at the same Ply for the same side. Unmake also reads PlyCaptured[Ply], which make does
 * not write.
 */
#pragma once
// Making and unmaking the move picked at Ply, inside the search. Inline, for the search and perft
// call them for every move they try; make_move.cpp holds the named procedures.
#include "board/key_update.h"
#include "board/position.h"
#include "board/rays.h"
#include "board/steps.h"

namespace zf {


namespace make_move_terms {

// What a promotion adds to the material: the new piece less the pawn.
constexpr int PromotionGain(int kind) {
  switch (kind) {
    case KindPromoteQueen: return PieceValueOf(BlackQueen) - PieceValueOf(BlackPawn);
    case KindPromoteRook: return PieceValueOf(BlackRook) - PieceValueOf(BlackPawn);
    default: return PieceValueOf(BlackKnight) - PieceValueOf(BlackPawn);
  }
}
// Bishop falls to the default branch and gains the same 225 as a knight; a queen gains 800.
static_assert(PromotionGain(KindPromoteQueen) == 800 && PromotionGain(KindPromoteBishop) == 225);

// The material a castling earns its side.
constexpr int CastlingBonus = 15;

}  // namespace make_move_terms

template <int Side>
inline void Position::MakeMoveCore() {
  const int ply = Ply;
  const int from = PlyFrom[ply], to = PlyTo[ply], kind = PlyKind[ply];
  const int moved = Board[from], captured = Board[to];
  // Material carries forward from the previous ply and adds the value of what this move takes.
  int material = PlyMaterial[ply - 1] + PieceValue[captured];

  const int movedSlot = PieceSlot[from];
  PieceList[movedSlot] = to;
  PlyMovedSlot[ply] = movedSlot;
  if (captured != Empty) {
    const int capturedSlot = PieceSlot[to];
    PieceList[capturedSlot] = 0;
    PlyCapturedSlot[ply] = capturedSlot;
    PiecesOnBoard[1 - Side] -= IsOfficer[captured];
  }
  PieceSlot[to] = movedSlot;
  Board[to] = moved;
  Board[from] = Empty;
  // Prior occupancy is saved per ply so unmake restores it whole, covering en passant and castling
  // changes too.
  const uint64_t occupied = Occupied, white = WhiteOccupied;
  PlyOccupied[ply] = occupied;
  PlyWhiteOccupied[ply] = white;
  const uint64_t fromBit = uint64_t{1} << Rays.BitOf[from], toBit = uint64_t{1} << Rays.BitOf[to];
  Occupied = (occupied & ~fromBit) | toBit;
  // For a black mover, clearing the to-bit drops any captured white piece from WhiteOccupied.
  WhiteOccupied = Side == White ? (white & ~fromBit) | toBit : white & ~toBit;

  if (kind == KindEnPassant) {
    const int victim = Side == White ? to - RankStep : to + RankStep;
    const int k = PieceSlot[victim];
    PieceList[k] = 0;
    PlyExtraSlot[ply] = k;
    Board[victim] = Empty;
    Occupied &= ~(uint64_t{1} << Rays.BitOf[victim]);
    // Only a black capture en passant removes a white pawn's bit.
    if (Side == Black) WhiteOccupied &= ~(uint64_t{1} << Rays.BitOf[victim]);
    material += PieceValue[Own<Side>(BlackPawn)];
  } else if (kind >= KindPromoteQueen) {
    PieceList[movedSlot] = 0;
    PlyExtraSlot[ply] = movedSlot;
    const int code = Own<Side>(PromotedCode(kind));
    Board[to] = code;
    // Promoted pieces go after the group's last slot in use, as the generation order wants.
    int k = GroupBase(code);
    while (PieceList[k] >= 0) ++k;
    // The loop stops at the group's first -1 end mark, which becomes a live slot; unmake puts -1
    // back.
    PieceList[k] = to;
    PieceSlot[to] = k;
    PlyPromotedSlot[ply] = k;
    ++PiecesOnBoard[Side];
    // White's promotion adds and black's subtracts, so material is counted from white's side.
    material += Side == White ? make_move_terms::PromotionGain(kind) : -make_move_terms::PromotionGain(kind);
  }
  PlyMaterial[ply] = material;
}

template <int Side>
inline void Position::UnmakeMoveCore() {
  const int ply = Ply;
  const int from = PlyFrom[ply], to = PlyTo[ply], kind = PlyKind[ply], captured = PlyCaptured[ply];
  const int movedSlot = PlyMovedSlot[ply];
  Occupied = PlyOccupied[ply];
  WhiteOccupied = PlyWhiteOccupied[ply];
  PieceList[movedSlot] = from;
  PieceSlot[from] = movedSlot;
  // For a promotion this briefly puts the promoted piece on from; the promotion branch below
  // restores the pawn.
  Board[from] = Board[to];
  Board[to] = captured;
  if (kind == KindEnPassant) {
    const int victim = Side == White ? to - RankStep : to + RankStep;
    const int k = PlyExtraSlot[ply];
    PieceList[k] = victim;
    PieceSlot[victim] = k;
    // The en-passant target was empty before the move.
    Board[to] = Empty;
    Board[victim] = Own<Side>(BlackPawn);
  } else if (kind >= KindPromoteQueen) {
    PieceList[PlyPromotedSlot[ply]] = -1;
    --PiecesOnBoard[Side];
    Board[from] = Own<Side>(WhitePawn);
    PieceList[movedSlot] = from;
  }
  if (captured != Empty) {
    const int k = PlyCapturedSlot[ply];
    PieceList[k] = to;
    PieceSlot[to] = k;
    PiecesOnBoard[1 - Side] += IsOfficer[captured];
  }
}

template <int Side>
inline void Position::MakeMoveFull() {
  const int ply = Ply;
  // Keys are copied from the previous ply and updated before the core, since UpdateHash reads the
  // mover on from and the captured piece on to.
  HashWord1[ply] = HashWord1[ply - 1];
  HashWord2[ply] = HashWord2[ply - 1];
  UpdateHash<Side>();
  MakeMoveCore<Side>();
  const int from = PlyFrom[ply], to = PlyTo[ply], kind = PlyKind[ply];
  const int shortFlag = Side == White ? WhiteShort : BlackShort;
  const int longFlag = Side == White ? WhiteLong : BlackLong;
  if (kind != KindNormal) {
    if (kind == KindEnPassant) {
      XorPiece(Own<Side>(BlackPawn), Side == White ? to - RankStep : to + RankStep);
    } else if (kind >= KindPromoteQueen) {
      // UpdateHash entered a pawn on to; it is swapped here for the promoted piece's key.
      XorPiece(Own<Side>(WhitePawn), to);
      XorPiece(Board[to], to);
    } else {
      const bool isShort = kind == KindCastleShort;
      const int corner = isShort ? from + 3 : from - 4;
      const int target = isShort ? from + 1 : from - 1;
      const int rook = Own<Side>(WhiteRook);
      // The rook moves here, not in the core; its slot is saved for UnmakeMoveFull.
      const int k = PieceSlot[corner];
      PieceList[k] = target;
      PieceSlot[target] = k;
      PlyExtraSlot[ply] = k;
      Board[corner] = Empty;
      Board[target] = rook;
      // Corner was set and target clear, so one XOR moves the rook's bits.
      const uint64_t rookBits = uint64_t{1} << Rays.BitOf[corner] | uint64_t{1} << Rays.BitOf[target];
      Occupied ^= rookBits;
      if (Side == White) WhiteOccupied ^= rookBits;
      PlyMaterial[ply] += Side == White ? make_move_terms::CastlingBonus : -make_move_terms::CastlingBonus;
      CastleLost[isShort ? shortFlag : longFlag][ply] = 1;
      XorPiece(rook, corner);
      XorPiece(rook, target);
    }
  }
  // Castling rights lost by a king move or a rook leaving its corner.
  const int piece = Board[to];
  const int home = Side == White ? A1 : A8;
  if (piece == Own<Side>(WhiteKing)) {
    CastleLost[shortFlag][ply] = 1;
    CastleLost[longFlag][ply] = 1;
  } else if (piece == Own<Side>(WhiteRook)) {
    if (from == home + 7) CastleLost[shortFlag][ply] = 1;
    if (from == home) CastleLost[longFlag][ply] = 1;
  }
}

template <int Side>
inline void Position::UnmakeMoveFull() {
  const int ply = Ply;
  const int kind = PlyKind[ply];
  // The rook is put back here because the core knows nothing of it; occupancy comes back whole
  // from the core's saved bits.
  if (kind == KindCastleShort || kind == KindCastleLong) {
    const int from = PlyFrom[ply];
    const bool isShort = kind == KindCastleShort;
    const int corner = isShort ? from + 3 : from - 4;
    const int target = isShort ? from + 1 : from - 1;
    const int k = PlyExtraSlot[ply];
    PieceList[k] = corner;
    PieceSlot[corner] = k;
    Board[target] = Empty;
    Board[corner] = Own<Side>(WhiteRook);
  }
  UnmakeMoveCore<Side>();
  const int shortFlag = Side == White ? WhiteShort : BlackShort;
  const int longFlag = Side == White ? WhiteLong : BlackLong;
  // This side's flags are restored from two plies back, its own previous move.
  CastleLost[shortFlag][ply] = CastleLost[shortFlag][ply - 2];
  CastleLost[longFlag][ply] = CastleLost[longFlag][ply - 2];
}

}  // namespace zf
