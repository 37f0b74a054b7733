/*
 * Checks the full make and unmake used by the search. For every generated move in a few busy
 * positions, occupancy bits, incremental hash words and piece lists after the make must match
 * values recomputed from the board. The unmake must then restore board, piece lists, occupancy and
 * root material exactly. A second test checks the material and the placed piece after promotions,
 * en passant and castling.
 */
#include <cstring>

#include "board/rays.h"
#include "helpers.h"

namespace zf {
namespace {

using testing::FromFen;

// The occupancy bits the board itself shows, of all pieces or of the white ones.
uint64_t OccupiedOf(const int* board, bool whiteOnly = false) {
  // Empty and border codes are skipped; each piece sets the bit that Rays.BitOf gives for its
  // square.
  uint64_t bits = 0;
  for (int s = A1; s <= H8; ++s)
    if (whiteOnly ? IsWhitePiece(board[s]) : board[s] != Empty && board[s] != Offboard)
      bits |= uint64_t{1} << Rays.BitOf[s];
  return bits;
}

// Makes every generated move at ply 2 with the full make, checks the keys against a fresh
// computation, unmakes it and checks that board, piece lists, occupancy and material are as before.
void CheckEveryMoveRoundTrips(const char* fen) {
  auto pos = FromFen(fen);
  Position& p = *pos;
  // After EnterSearchRoot the root state sits at ply 1 and its moves are generated into ply 2, so
  // the make writes its keys and material to index 2.
  testing::EnterSearchRoot(p, 10);
  p.SideToMove == White ? p.GenerateWhiteMoves() : p.GenerateBlackMoves();
  // Snapshots of the whole 144-entry board, border included, and of the piece lists, compared byte
  // for byte after each unmake.
  int board[144], pieces[PieceListSize];
  std::memcpy(board, p.Board, sizeof board);
  std::memcpy(pieces, p.PieceList, sizeof pieces);
  const int material = p.PlyMaterial[1];
  // Occupancy must already agree before any move, so a later mismatch can only come from the make
  // or unmake.
  ASSERT_EQ(p.Occupied, OccupiedOf(p.Board)) << fen;
  ASSERT_EQ(p.WhiteOccupied, OccupiedOf(p.Board, true)) << fen;
  for (int i = 0; i < p.PlyMoveCount[2]; ++i) {
    p.PickNextMove();
    const std::string move = UciMoveText({p.PlyFrom[2], p.PlyTo[2], p.PlyKind[2]});
    p.SideToMove == White ? p.MakeWhiteMoveFull() : p.MakeBlackMoveFull();
    EXPECT_EQ(p.Occupied, OccupiedOf(p.Board)) << fen << " " << move;
    EXPECT_EQ(p.WhiteOccupied, OccupiedOf(p.Board, true)) << fen << " " << move;
    // The incremental words are saved, then ComputeHashKey rebuilds them from the board into the
    // same ply-2 slots; equal values show the make updated them correctly.
    const uint32_t w1 = p.HashWord1[2], w2 = p.HashWord2[2];
    p.ComputeHashKey();
    EXPECT_EQ(w1, p.HashWord1[2]) << fen << " " << move;
    EXPECT_EQ(w2, p.HashWord2[2]) << fen << " " << move;
    // The piece lists still name every piece on the board.
    for (int s = 26; s <= 117; ++s) {
      const int code = p.Board[s];
      if (code == Empty || code == Offboard) continue;
      bool listed = false;
      // A group runs from GroupBase(code) until the first negative entry.
      for (int k = GroupBase(code); p.PieceList[k] >= 0; ++k) listed |= p.PieceList[k] == s;
      EXPECT_TRUE(listed) << fen << " " << move << " " << SquareName(s);
      // The make finds a piece's slot through PieceSlot.
      EXPECT_EQ(p.PieceList[p.PieceSlot[s]], s) << fen << " " << move << " " << SquareName(s);
    }
    p.SideToMove == White ? p.UnmakeWhiteMoveFull() : p.UnmakeBlackMoveFull();
    EXPECT_EQ(0, std::memcmp(board, p.Board, sizeof board)) << fen << " " << move;
    EXPECT_EQ(0, std::memcmp(pieces, p.PieceList, sizeof pieces)) << fen << " " << move;
    EXPECT_EQ(p.Occupied, OccupiedOf(p.Board)) << fen << " " << move;
    EXPECT_EQ(p.WhiteOccupied, OccupiedOf(p.Board, true)) << fen << " " << move;
    for (int s = 26; s <= 117; ++s) {
      const int code = p.Board[s];
      if (code != Empty && code != Offboard) {
        EXPECT_EQ(p.PieceList[p.PieceSlot[s]], s) << fen << " " << move;
      }
    }
    // Ply 1 holds the root's material, so the make must write the new value to ply 2 and leave ply
    // 1 alone.
    EXPECT_EQ(material, p.PlyMaterial[1]);
  }
}

TEST(MakeMove, EveryMoveRoundTripsWithCorrectKeys) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                          "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
                          "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1", "4k3/8/8/8/2Pp4/8/8/4K3 b - c3 0 1",
                          "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"})
    CheckEveryMoveRoundTrips(fen);
}

// Material is white-positive. For example, for a7b8q the start is 100 - 325; the captured knight
// adds 325 back and the pawn turning into a queen adds 800. For a7a8n the knight for the pawn adds
// 225.
TEST(MakeMove, MaterialOfSpecialMoves) {
  struct Case {
    const char* fen;
    const char* move;
    int material;  // white-positive, after the move
    int codeOnTo;
  };
  const Case cases[] = {
      {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", 100 - 325 + 225, WhiteKnight},
      {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 100 - 325 + 325 + 800, WhiteQueen},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1r", -100 - 400, BlackRook},
      {"4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1", "d5c6", 100, WhitePawn},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 500 + 15, WhiteKing},
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", -500 - 15, BlackKing},
  };
  for (const Case& c : cases) {
    auto pos = FromFen(c.fen);
    Position& p = *pos;
    Move want;
    ASSERT_TRUE(ParseUciMove(c.move, &want));
    testing::EnterSearchRoot(p, 10);
    p.SideToMove == White ? p.GenerateWhiteMoves() : p.GenerateBlackMoves();
    bool found = false;
    // A UCI move with no promotion letter parses to kind 0, and then any non-promotion kind
    // matches, so castling and en passant are found by their squares alone.
    for (int i = 0; i < p.PlyMoveCount[2] && !found; ++i) {
      p.PickNextMove();
      found = p.PlyFrom[2] == want.From && p.PlyTo[2] == want.To &&
              (want.Kind == 0 ? p.PlyKind[2] < KindPromoteQueen : p.PlyKind[2] == want.Kind);
    }
    ASSERT_TRUE(found) << c.move;
    p.SideToMove == White ? p.MakeWhiteMoveFull() : p.MakeBlackMoveFull();
    EXPECT_EQ(p.PlyMaterial[2], c.material) << c.fen << " " << c.move;
    // The to-square must hold the promoted piece, the capturing pawn, or the castling king.
    EXPECT_EQ(p.Board[want.To], c.codeOnTo) << c.move;
    p.SideToMove == White ? p.UnmakeWhiteMoveFull() : p.UnmakeBlackMoveFull();
  }
}

}  // namespace
}  // namespace zf
