/*
 * Tests FEN reading and writing and playing moves into the game record. They check round trips,
 * the halfmove clock and move number after each move and after stepping the record index back, and
 * the exact error text for each bad FEN, with the position left unchanged whenever a FEN is
 * refused. They also check that illegal moves change nothing, that promotion needs its piece, and
 * how castling rights are lost, en passant is recorded and a record grows past 400 entries.
 */
#include "helpers.h"

namespace zf {
namespace {

using testing::FromFen;
using testing::M;

TEST(Fen, RoundTrips) {
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1",
                          "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                          "8/5k2/8/8/8/8/2K5/7R b - - 37 60"}) {
    auto pos = FromFen(fen);
    // Compared as whole strings, so field order and counter formatting must match exactly.
    EXPECT_EQ(ToFen(*pos), fen);
  }
}

// The halfmove clock and move number after each move, hand-checked; a capture or a pawn move
// starts the clock again, and a take-back gives the clock of the position it goes back to.
TEST(Fen, CountersFollowTheGame) {
  struct Step {
    const char* Uci;
    const char* Fen;
  };
  // The clock resets on e2e4 (a pawn move) and f6e4 (a capture); castling counts as an ordinary
  // move and moves it from 0 to 1.
  const Step fromStart[] = {
      {"g1f3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1"},
      {"g8f6", "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2"},
      {"e2e4", "rnbqkb1r/pppppppp/5n2/8/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq e3 0 2"},
      {"b8c6", "r1bqkb1r/pppppppp/2n2n2/8/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 1 3"},
      {"f1b5", "r1bqkb1r/pppppppp/2n2n2/1B6/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 2 3"},
      {"f6e4", "r1bqkb1r/pppppppp/2n5/1B6/4n3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4"},
      {"e1g1", "r1bqkb1r/pppppppp/2n5/1B6/4n3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 1 4"},
  };
  // Starting with black on move 40 and clock 5, black's move makes it move 41, and e2e3 resets the
  // clock from 8 to 0.
  const Step fromBlack[] = {
      {"e8d7", "8/3k4/8/8/8/8/4P3/4K2R w K - 6 41"},
      {"h1h2", "8/3k4/8/8/8/8/4P2R/4K3 b - - 7 41"},
      {"d7e6", "8/8/4k3/8/8/8/4P2R/4K3 w - - 8 42"},
      {"e2e3", "8/8/4k3/8/8/4P3/7R/4K3 b - - 0 42"},
  };
  struct Game {
    const char* Start;
    const Step* Steps;
    size_t Count;
  };
  for (const Game& g : {Game{StartFen.data(), fromStart, std::size(fromStart)},
                        Game{"4k3/8/8/8/8/8/4P3/4K2R b K - 5 40", fromBlack, std::size(fromBlack)}}) {
    auto pos = FromFen(g.Start);
    // The clock is the second-to-last field: for "... - 6 41" the substring is " 6 41", and stoi
    // skips the space and stops at the next one, giving 6.
    auto clockOf = [](const std::string& fen) { return std::stoi(fen.substr(fen.rfind(' ', fen.rfind(' ') - 1))); };
    std::vector<int> indexAfter;
    for (size_t k = 0; k < g.Count; ++k) {
      ASSERT_TRUE(PlayGameMove(*pos, M(g.Steps[k].Uci))) << g.Steps[k].Uci;
      EXPECT_EQ(ToFen(*pos), g.Steps[k].Fen) << g.Steps[k].Uci;
      indexAfter.push_back(pos->Game.GameIndex);
    }
    // Back through the record, as a take-back goes: each position's clock returns.
    for (size_t k = g.Count - 1; k-- > 0;) {
      // Each entry's index is restored as a take-back would, and the clock must equal the one in
      // that step's FEN.
      pos->Game.GameIndex = indexAfter[k];
      EXPECT_EQ(pos->HalfmoveClock(), clockOf(g.Steps[k].Fen)) << "back to after " << g.Steps[k].Uci;
    }
    // One entry before the first move is the start position, whose clock is 0 for the standard
    // start and 5 for the second game.
    pos->Game.GameIndex = indexAfter[0] - 1;
    EXPECT_EQ(pos->HalfmoveClock(), clockOf(g.Start));
  }
}

TEST(Fen, RejectsMalformedAndImpossiblePositions) {
  struct Case {
    const char* fen;
    const char* says;
  };
  // Each FEN fails with the error that names its own problem, word for word.
  const Case cases[] = {
      {"", "FEN needs at least the placement and the side to move"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w", "the board does not have 8 ranks of 8 squares"},
      {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w", "rank 6 has more than 8 squares"},
      {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "unknown piece letter 'x'"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x", "side to move must be 'w' or 'b', not 'x'"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq", "castling field 'KQxq' is not '-' or letters of KQkq"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4", "en-passant square 'e4' is not on the right rank"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", "halfmove clock 'x' is not a number"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1", "halfmove clock '-1' is not a number"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 x", "move number 'x' is not a number"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w", "white must have exactly one king"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w", "white must have exactly one king"},
      {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "black must have exactly one king"},
      {"4k3/8/8/8/8/NNNNNNNN/NN6/4K3 w", ""},                        // ten knights: eight promoted
      {"4k3/8/8/8/8/NNNNNNNN/NNN5/4K3 w", "white has more promoted pieces than missing pawns"},  // eleven
      {"4k3/8/8/8/8/PPPPPPPP/PPPPPPPP/4K3 w", "white has more than 16 pieces"},
      {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w", "white has more than 8 pawns"},
      {"4k2P/8/8/8/8/8/8/4K3 w", "white pawn on h8"},
      {"4k3/8/8/8/8/8/8/R3K3 w", ""},                               // fine: rook does not check
      {"4k3/4R3/8/8/8/8/8/4K3 w", "black is in check but not to move"},
      // would overflow as moves are made
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 2147483647", "move number '2147483647' is out of range (at most 1000000)"},
  };
  for (const Case& c : cases) {
    auto pos = Position::Create();
    // A fresh game gives a known position, so a refused FEN can be shown to leave it exactly as it
    // was.
    pos->NewGameState();
    const std::string before = ToFen(*pos);
    std::string error;
    const bool ok = SetFromFen(*pos, c.fen, &error);
    // An empty expected message marks a FEN that must be accepted.
    if (std::string(c.says).empty()) {
      EXPECT_TRUE(ok) << c.fen << ": " << error;
      continue;
    }
    EXPECT_FALSE(ok) << c.fen;
    EXPECT_EQ(error, c.says) << c.fen;
    EXPECT_EQ(ToFen(*pos), before) << c.fen;
  }
}

TEST(Fen, LargestMoveNumberCountsOn) {
  // 1000000 is the largest move number accepted, yet play still counts on past it: after black's
  // reply it reads 1000001 with the clock at 2.
  auto pos = FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1000000");
  ASSERT_TRUE(PlayGameMove(*pos, M("e1e2")));
  ASSERT_TRUE(PlayGameMove(*pos, M("e8e7")));
  EXPECT_EQ(ToFen(*pos), "8/4k3/8/8/8/8/4K3/8 w - - 2 1000001");
}

TEST(Fen, NineQueensAllowedTenRefused) {
  std::string error;
  auto pos = Position::Create();
  // With no white pawns, eight are missing: nine queens need eight promotions and pass, ten need
  // nine and fail.
  EXPECT_TRUE(SetFromFen(*pos, "QQQQQQQQ/Q7/8/8/8/8/8/k1K5 b - - 0 1", &error)) << error;
  EXPECT_FALSE(SetFromFen(*pos, "QQQQQQQQ/QQ6/8/8/8/8/8/k1K5 b - - 0 1", &error));
  EXPECT_EQ(error, "white has more promoted pieces than missing pawns");
}

TEST(GameMoves, IllegalMovesLeaveThePositionUnchanged) {
  auto pos = FromFen("4k3/8/8/8/8/8/4r3/4K2R w K - 0 1");
  const std::string before = ToFen(*pos);
  // White is in check from the rook on e2, so the king may not step beside it on the rank or
  // castle, the rook's h8 move leaves the check, a1 holds no piece, and e1e3 and h1g2 are not
  // moves of those pieces.
  for (const char* uci : {"e1d2", "e1f2", "e1g1", "h1h8", "a1a2", "e1e3", "h1g2"}) {
    EXPECT_FALSE(PlayGameMove(*pos, M(uci))) << uci;
    EXPECT_EQ(ToFen(*pos), before) << uci;
  }
  EXPECT_TRUE(PlayGameMove(*pos, M("e1e2")));
  EXPECT_EQ(pos->Game.GameIndex, 1);
  // Entry 0 of the record keeps the captured rook.
  EXPECT_EQ(pos->Game[0].Captured, BlackRook);
}

TEST(GameMoves, PromotionNeedsItsPieceAndCastlingRightsAreLost) {
  auto pos = FromFen("r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_FALSE(PlayGameMove(*pos, M("b7b8")));
  // Capturing on a8 removes the rook there, so black loses the q right and the FEN shows "KQk".
  EXPECT_TRUE(PlayGameMove(*pos, M("b7a8n")));
  EXPECT_EQ(pos->Board[A8], WhiteKnight);
  EXPECT_EQ(ToFen(*pos), "N3k2r/8/8/8/8/8/8/R3K2R b KQk - 0 1");
  EXPECT_TRUE(PlayGameMove(*pos, M("e8g8")));
  // Moving the h1 rook drops white's K right; two quiet moves put the clock at 2.
  EXPECT_TRUE(PlayGameMove(*pos, M("h1h2")));
  EXPECT_EQ(ToFen(*pos), "N4rk1/8/8/8/8/8/7R/R3K3 b Q - 2 2");
  EXPECT_EQ(LegalGameMoves(*pos).size(), 14u);  // king g7 f7, rook f7-f1 and e8-a8
}

TEST(GameMoves, EnPassantAndGameRecordOfALongGame) {
  auto pos = Position::Create();
  pos->NewGameState();
  for (const char* uci : {"e2e4", "a7a6", "e4e5", "d7d5"}) ASSERT_TRUE(PlayGameMove(*pos, M(uci)));
  EXPECT_EQ(ToFen(*pos), "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
  ASSERT_TRUE(PlayGameMove(*pos, M("e5d6")));
  // Entry 4 is the fifth move, e5d6, which also empties d5.
  EXPECT_EQ(pos->Game[4].Kind, KindEnPassant);
  EXPECT_EQ(pos->Board[SquareFromName("d5")], Empty);
  ASSERT_TRUE(PlayGameMove(*pos, M("b8c6")));
  // Knights shuffling far beyond the old 301-entry record.
  for (int i = 0; i < 100; ++i)
    for (const char* uci : {"g1f3", "g8f6", "f3g1", "f6g8"}) ASSERT_TRUE(PlayGameMove(*pos, M(uci)));
  // Six moves plus 100 rounds of four make 406 entries, both as index and as length.
  EXPECT_EQ(pos->Game.GameIndex, 406);
  EXPECT_EQ(pos->Game.GameLength, 406);
  EXPECT_EQ(pos->Game[405].Key, pos->HashWord1[1]);
}

}  // namespace
}  // namespace zf
