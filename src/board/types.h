#pragma once
// Piece codes, squares, move kinds and the fixed sizes of the board state.

#include <cstdint>
#include <string_view>

namespace zf {

// Cells of the 12 x 12 mailbox.
constexpr int BoardCells = 144;
constexpr int Offboard = 1;
constexpr int Empty = 0;
constexpr int WhitePawn = 11, WhiteRook = 12, WhiteQueen = 13, WhiteKing = 14, WhiteKnight = 15,
              WhiteBishop = 16;
constexpr int BlackPawn = -11, BlackRook = -12, BlackQueen = -13, BlackKing = -14, BlackKnight = -15,
              BlackBishop = -16;

constexpr bool IsWhitePiece(int code) { return code > Offboard; }
constexpr bool IsBlackPiece(int code) { return code < 0; }

// Square index of file f (0 = a) and rank r (0 = rank 1).
constexpr int SquareOf(int file, int rank) { return 26 + file + 12 * rank; }
constexpr int FileOf(int square) { return (square - 26) % 12; }
constexpr int RankOf(int square) { return (square - 26) / 12; }
constexpr bool IsPlayingSquare(int square) {
  return square >= 26 && square <= 117 && (square - 26) % 12 < 8;
}

constexpr int A1 = 26, B1 = 27, C1 = 28, D1 = 29, E1 = 30, F1 = 31, G1 = 32, H1 = 33;
constexpr int A2 = 38, H2 = 45, A7 = 98, H7 = 105;
constexpr int A8 = 110, B8 = 111, C8 = 112, D8 = 113, E8 = 114, F8 = 115, G8 = 116, H8 = 117;
// A rank apart, and a pawn's double step.
constexpr int RankStep = 12;
constexpr int DoubleStep = 2 * RankStep;

// Move kinds.
constexpr int KindNormal = 0, KindEnPassant = 1, KindCastleShort = 2, KindCastleLong = 3,
              KindPromoteQueen = 4, KindPromoteRook = 5, KindPromoteBishop = 6, KindPromoteKnight = 7;

// The white piece a promotion kind puts on the board.
constexpr int PromotedCode(int kind) {
  switch (kind) {
    case KindPromoteQueen: return WhiteQueen;
    case KindPromoteRook: return WhiteRook;
    case KindPromoteBishop: return WhiteBishop;
    default: return WhiteKnight;
  }
}

struct Move {
  int From = 0;
  int To = 0;
  int Kind = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

// Sides, for the mirror-image procedures.
constexpr int White = 0;
constexpr int Black = 1;

// The rank a side's pawn promotes on, and the one it may double-step from.
template <int Side> constexpr bool OnPromotionRank(int square) { return Side == White ? square >= A8 : square <= H1; }
template <int Side> constexpr bool OnPawnStartRank(int square) {
  return Side == White ? square >= A2 && square <= H2 : square >= A7 && square <= H7;
}

// Per-ply arrays hold plies 0 to MaxPly; the game sits at ply 1, the search root at ply 2.
constexpr int MaxPly = 50;
constexpr int PlyCount = MaxPly + 1;

// Move store: one block of records per search level. A block holds more moves of one class than
// any position with at most sixteen pieces a side can produce (15 queens x 27 + 8 king moves).
constexpr int ListBlock = 512;
constexpr int StoreRecords = ListBlock * (PlyCount + 1);

// Buckets, numbered in the order the picker empties them.
enum Bucket : int {
  BucketPv,
  BucketPromotion,
  BucketEnPassant,
  BucketCastling,
  BucketRecapture,
  BucketKiller,
  BucketHash,
  BucketTakesQueen,
  BucketTakesRook,
  BucketTakesBishop,
  BucketTakesKnight,
  BucketTakesPawn,
  BucketQuiet,
  BucketCount
};

// Piece-list groups: one group of slots per piece code. A group has room for every piece of that
// code a position can reach in the search (ten rooks: two plus eight promotions) and its end mark.
constexpr int GroupSize = 16;
constexpr int PieceListSize = 41 * GroupSize;
constexpr int GroupBase(int code) { return (code + 20) * GroupSize; }

// Castling flags: index into CastleLost.
constexpr int WhiteShort = 0, WhiteLong = 1, BlackShort = 2, BlackLong = 3;

constexpr int HashMask = 0x3FFFFF;

// Material, negative for white pieces so that adding the captured code's value is right for both.
constexpr int PieceValueOf(int code) {
  switch (code) {
    case WhitePawn: return -100;
    case WhiteRook: return -500;
    case WhiteQueen: return -900;
    case WhiteKing: return -16000;
    case WhiteKnight: return -325;
    case WhiteBishop: return -325;
    case BlackPawn: return 100;
    case BlackRook: return 500;
    case BlackQueen: return 900;
    case BlackKing: return 16000;
    case BlackKnight: return 325;
    case BlackBishop: return 325;
    default: return 0;
  }
}

constexpr int HashBaseOf(int code) {
  switch (code) {
    case WhitePawn: return 0;
    case WhiteRook: return 64;
    case WhiteQueen: return 128;
    case WhiteKing: return 192;
    case WhiteKnight: return 256;
    case WhiteBishop: return 320;
    case BlackPawn: return 384;
    case BlackRook: return 448;
    case BlackQueen: return 512;
    case BlackKing: return 576;
    case BlackKnight: return 640;
    case BlackBishop: return 704;
    default: return 0;
  }
}

// Tables indexed by code + 20.
struct CodeTable {
  int Values[41];
  constexpr int operator[](int code) const { return Values[code + 20]; }
};
constexpr CodeTable MakePieceValueTable() {
  CodeTable t{};
  for (int c = -20; c <= 20; ++c) t.Values[c + 20] = PieceValueOf(c);
  return t;
}
constexpr CodeTable MakeHashBaseTable() {
  CodeTable t{};
  for (int c = -20; c <= 20; ++c) t.Values[c + 20] = HashBaseOf(c);
  return t;
}
// The row of Position::PieceKeys for a code: twelve pieces, then empty.
constexpr CodeTable MakeKeyRowTable() {
  CodeTable t{};
  for (int c = -20; c <= 20; ++c) {
    const bool piece = HashBaseOf(c) != 0 || c == WhitePawn;
    t.Values[c + 20] = (piece ? HashBaseOf(c) / 64 : 12) * BoardCells;
  }
  return t;
}
// 1 for knights, bishops, rooks and queens of either side.
constexpr CodeTable MakeOfficerTable() {
  CodeTable t{};
  for (int c : {WhiteRook, WhiteQueen, WhiteKnight, WhiteBishop}) t.Values[c + 20] = t.Values[-c + 20] = 1;
  return t;
}
inline constexpr CodeTable IsOfficer = MakeOfficerTable();
inline constexpr CodeTable PieceValue = MakePieceValueTable();
inline constexpr CodeTable HashBase = MakeHashBaseTable();
inline constexpr CodeTable KeyRow = MakeKeyRowTable();

// "a1" .. "h8" on playing squares, "" elsewhere.
std::string_view SquareName(int square);
// The square named by two characters, 0 when they name none.
int SquareFromName(std::string_view name);

}  // namespace zf
