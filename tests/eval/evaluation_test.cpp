#include "eval/evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "zf_test.h"

namespace zf {
namespace {

using testing::AfterMoves;
using testing::FromFen;

// The same position with the colours exchanged: ranks reversed, cases swapped, other side to move.
std::string MirrorFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling, enPassant, rest;
  in >> placement >> side >> castling >> enPassant;
  std::getline(in, rest);
  std::vector<std::string> ranks;
  std::stringstream ps(placement);
  for (std::string rank; std::getline(ps, rank, '/');) ranks.push_back(rank);
  std::reverse(ranks.begin(), ranks.end());
  std::string out;
  for (size_t i = 0; i < ranks.size(); ++i) {
    if (i > 0) out += '/';
    for (char c : ranks[i]) out += std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c));
  }
  std::string mirroredCastling;
  for (char c : castling) if (std::islower(c)) mirroredCastling += char(std::toupper(c));
  for (char c : castling) if (std::isupper(c)) mirroredCastling += char(std::tolower(c));
  if (enPassant != "-") enPassant[1] = enPassant[1] == '3' ? '6' : '3';
  out += side == "w" ? " b " : " w ";
  out += mirroredCastling.empty() ? std::string("-") : mirroredCastling;
  return out + " " + enPassant + rest;
}

TEST(EvaluationTables, FollowTheDiagramsAndMirrorForBlack) {
  Evaluator eval;
  const auto& t = eval.Tables;
  EXPECT_EQ(t[Evaluator::WhitePawnTable][SquareFromName("d2")], -10);
  EXPECT_EQ(t[Evaluator::WhitePawnTable][SquareFromName("e5")], 6);
  EXPECT_EQ(t[Evaluator::BlackPawnTable][SquareFromName("d7")], 10);
  EXPECT_EQ(t[Evaluator::BlackPawnTable][SquareFromName("e4")], -6);
  EXPECT_EQ(t[Evaluator::WhitePassedPawnTable][SquareFromName("a7")], 100);
  EXPECT_EQ(t[Evaluator::BlackPassedPawnTable][SquareFromName("a2")], -100);
  EXPECT_EQ(t[Evaluator::WhitePassedPawnTable][SquareFromName("a3")], 10);
  EXPECT_EQ(t[Evaluator::WhiteKnightTable][SquareFromName("c5")], 3);
  EXPECT_EQ(t[Evaluator::BlackKnightTable][SquareFromName("c6")], -2);
  EXPECT_EQ(t[Evaluator::WhiteBishopTable][SquareFromName("h4")], -5);
  EXPECT_EQ(t[Evaluator::WhiteKingMiddleTable][SquareFromName("g1")], 7);
  EXPECT_EQ(t[Evaluator::BlackKingMiddleTable][SquareFromName("g8")], -7);
  EXPECT_EQ(t[Evaluator::BlackKingMiddleTable][SquareFromName("c1")], 15);
  EXPECT_EQ(t[Evaluator::WhiteKingEndTable][SquareFromName("b7")], -25);
  EXPECT_EQ(t[Evaluator::BlackKingEndTable][SquareFromName("b2")], 25);
  // Border cells stay 0 in every table.
  for (int table = 0; table < Evaluator::TableCount; ++table)
    for (int s : {0, 25, 34, 37, 118, 143}) EXPECT_EQ(t[table][s], 0) << table << " " << s;
}

struct ScoreCase {
  const char* what;
  const char* fen;
  int expected;
  int drawFlag;
};
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.fen; }

// Expected scores worked out by hand. "end" and "middle" name the phase; material is the
// white-positive balance the search starts from.
const ScoreCase kScoreCases[] = {
    // Draws by material: forced to 0 whatever the balance.
    {"K+B v K", "8/8/4k3/8/8/8/3BK3/8 w - - 0 1", 0, 1},
    {"K+N v K", "8/8/4k3/8/8/8/3NK3/8 w - - 0 1", 0, 1},
    {"K+B v K+N", "8/8/3nk3/8/8/8/3BK3/8 w - - 0 1", 0, 1},
    {"K+B v K+B", "8/8/3bk3/8/8/8/3BK3/8 w - - 0 1", 0, 1},
    {"bare kings", "8/8/4k3/8/8/8/4K3/8 w - - 0 1", 0, 1},
    {"black K+N v K", "8/8/4k3/3n4/8/8/4K3/8 b - - 0 1", 0, 1},
    // end, 650 + mobility 9 + 9 + pair 5 + king tables e2 -15, e6 +10.
    {"K+B+B v K is not a draw", "8/8/4k3/8/8/8/3BKB2/8 w - - 0 1", 668, 0},
    // end, 650 + knight tables 1 + 1 + two knights 4 + king tables -15 + 10.
    {"K+N+N v K is not a draw", "8/8/4k3/8/8/8/3NKN2/8 w - - 0 1", 651, 0},

    // Passed pawns, end: 100 - isolated 10 + passed table e5 60 (black king e8: no distance bonus).
    {"lone e5 passer", "4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", 150, 0},
    // -100 + e5 (50) + a7: -3*4 file gap - 3*1 for the white king's rank (-15) + b7: -9 - 3 (-12).
    {"e5 passed despite a7 b7", "4k3/pp6/8/4P3/8/8/8/4K3 w - - 0 1", -77, 0},
    // -200; e5 not passed (d6): only -10; d6 isolated +10; a7 -15, b7 -12.
    {"d6 stops the e5 passer", "4k3/pp6/3p4/4P3/8/8/8/4K3 w - - 0 1", -227, 0},
    // A pawn behind on the next file does not count: e5 +50; d4 -60 table - 3*(1 + 1) + 10 isolated.
    {"passers pass each other", "4k3/8/8/4P3/3p4/8/8/4K3 w - - 0 1", -6, 0},
    // middle (black has 5 pawns): -725; e4: table 5 - isolated 10 + passed 30 - blocked on the
    // fourth rank 15, king e1 -5; black: pawn table -16, five passers -150, knight e5 -3 +
    // distance 4, king e8 +5.
    {"blocked middle-game passer", "4k3/ppp3pp/8/4n3/4P3/8/8/4K3 w - - 0 1", -880, 0},
    // The same on the third rank is not marked down: e3 table 3 instead of 5 and no -15 (+13);
    // knight e4 -3 + distance 3 (-1).
    {"blocked passer on rank 3", "4k3/ppp3pp/8/8/4n3/4P3/8/4K3 w - - 0 1", -868, 0},

    // Doubled and tripled, end: 300 - isolated 10 - tripled 50 + passers e4 40, e3 10-25,
    // e2 0-25 - e2 pawn behind occupied e3 15.
    {"three pawns on a file cost 50", "4k3/8/8/8/4P3/4P3/4P3/4K3 w - - 0 1", 225, 0},
    // 200 - 10 - 15 + e4 40 + e3 (10 - 25).
    {"two pawns on a file cost 15", "4k3/8/8/8/4P3/4P3/8/4K3 w - - 0 1", 200, 0},

    // King shelter, middle (5 pawns each): pawn tables 24 - 24, king tables g1 7 + e8 5.
    // No g3 pawn: -10.
    {"g1 shelter without g3", "4k3/pp3ppp/8/8/8/8/PP3PPP/6K1 w - - 0 1", 2, 0},
    // 100 + g3 table 0 - doubled g 15, shelter complete.
    {"g1 shelter with g2 g3", "4k3/pp3ppp/8/8/8/6P1/PP3PPP/6K1 w - - 0 1", 97, 0},
    // -100 + pawn tables 14 - 24; no f-pawn -10, no g3 -10, no f2 -5.
    {"g1 shelter without f-pawn", "4k3/pp3ppp/8/8/8/8/PP4PP/6K1 w - - 0 1", -123, 0},
    // Pawn tables 24 - 26, no b2 -5, king tables c1 5 + e8 5.
    {"c1 shelter without b2", "4k3/ppp2ppp/8/8/8/1P6/P1P2PPP/2K5 w - - 0 1", 3, 0},
    // 100 + pawn tables 24 - 24; no black a-pawn -5, no b2 -5, kings 5 + 5.
    {"c1 shelter, open a-file", "4k3/1pp2ppp/8/8/8/1P6/P1P2PPP/2K5 w - - 0 1", 100, 0},

    // End-phase switch. Two knights, end: 650 + tables 2 + 2 + two knights 4; kings -20 + 20.
    {"two pieces: end phase", "4k3/8/8/8/8/2N2N2/8/4K3 w - - 0 1", 658, 0},
    // Third piece, middle: 975 + tables 4 - knight distances 7 + 6 + mobility 11 + knights 4,
    // kings -5 + 5.
    {"three pieces: middle game", "4k3/8/8/8/8/2NB1N2/8/4K3 w - - 0 1", 981, 0},
    // Four pawns, end: 400 + passers a2..d2 by file distance from the e8 king 12 + 9 + 6 + 3.
    {"four pawns: end phase", "4k3/8/8/8/8/8/PPPP4/4K3 w - - 0 1", 430, 0},
    // Five pawns, middle: 500 + tables 2+2+2-10-10 + five passers 150, kings -5 + 5.
    {"five pawns: middle game", "4k3/8/8/8/8/8/PPPPP3/4K3 w - - 0 1", 636, 0},

    // Rooks, end: 1000 + d-file 15 + doubled 10 + no black pawns 10 + d7 15.
    {"doubled rooks, seventh rank", "4k3/3R4/8/8/8/8/8/3RK3 w - - 0 1", 1050, 0},
    // 1400 + d-file 15 + queen 10 + no black pawns 10 - queen d2 to king e8 distance 7.
    {"rook and queen on one file", "4k3/8/8/8/8/8/3Q4/3RK3 w - - 0 1", 1428, 0},
};

class EvaluateScores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(EvaluateScores, MatchHandWorkedScore) {
  const ScoreCase& c = GetParam();
  auto pos = FromFen(c.fen);
  Evaluator eval;
  EXPECT_EQ(eval.Evaluate(*pos), c.expected) << c.fen;
  EXPECT_EQ(eval.MaterialDrawFlag, c.drawFlag) << c.fen;
  EXPECT_EQ(pos->PlyMaterial[pos->Ply], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, EvaluateScores, ::testing::ValuesIn(kScoreCases),
                         [](const ::testing::TestParamInfo<ScoreCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(Evaluate, GameOpenings) {
  Evaluator eval;
  EXPECT_EQ(eval.Evaluate(*Position::Create()), 0);
  // e2 -10 becomes e4 +5, and the f1 bishop sees e2, d3, c4, b5, a6.
  EXPECT_EQ(eval.Evaluate(*AfterMoves({"e2e4"})), 20);
  // The pawn moves cancel; the early queen costs 20 with four minors at home, and h5 is 6 from
  // the black king where d1 was 8.
  EXPECT_EQ(eval.Evaluate(*AfterMoves({"e2e4", "e7e5", "d1h5"})), -18);
}

TEST(Evaluate, StartsFromAndWritesTheCurrentPly) {
  auto pos = Position::Create();
  pos->SetPly(3);
  pos->PlyMaterial[1] = 0;
  pos->PlyMaterial[3] = 500;
  Evaluator eval;
  EXPECT_EQ(eval.Evaluate(*pos), 500);
  EXPECT_EQ(pos->PlyMaterial[3], 500);
  EXPECT_EQ(pos->PlyMaterial[1], 0);
}

TEST(Evaluate, DrawFlagIsClearedByTheNextCall) {
  Evaluator eval;
  eval.Evaluate(*FromFen("8/8/4k3/8/8/8/3BK3/8 w - - 0 1"));
  ASSERT_EQ(eval.MaterialDrawFlag, 1);
  eval.Evaluate(*FromFen("8/8/4k3/8/8/8/3RK3/8 w - - 0 1"));
  EXPECT_EQ(eval.MaterialDrawFlag, 0);
}

TEST(Evaluate, ScoresEveryPieceOfALargeGroup) {
  // Ten rooks (two plus eight promotions) are more than nine of a kind; each still earns its
  // seventh- or eighth-rank bonus and nothing is read or written out of bounds.
  auto pos = FromFen("7k/8/8/8/8/8/8/4K3 w - - 0 1");
  for (const char* name : {"a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7", "a8", "b8"})
    pos->Board[SquareFromName(name)] = WhiteRook;
  pos->RebuildPieceLists();
  pos->PlyMaterial[1] = 0;
  pos->ComputeMaterial();
  Evaluator eval;
  // 5000 + files (a, b: 15 + 10 + 10; c to h: 15 + 10) 220 + rank bonus 10 x 15 - king e1 5
  // + black king h8 shelter 10 + 5 + 10 + 5 + 5.
  EXPECT_EQ(eval.Evaluate(*pos), 5400);
}

// Positions where both colours obey the same rules; in the end phase that excludes passed pawns,
// whose bonus for distance from the white king is one rank step larger for black.
const char* const kMirrorPositions[] = {
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 9",
    "2kr3r/ppp2ppp/2n5/8/8/2N5/PPP2PPP/2KR3R w - - 0 1",
    "2kr1b1r/pbpq1ppp/1pn1pn2/3p4/1P1P4/P1NBPN2/2PB1PPP/R2QK2R w KQ - 0 1",
    "6k1/pR3ppp/8/3P4/8/8/P4PPP/6K1 w - - 0 1",
    "6k1/pR3ppp/8/3n4/3P4/8/P4PPP/6K1 w - - 0 1",
    "r4rk1/1Q3ppp/8/2p5/1q6/8/PP3PPP/R4RK1 w - - 0 1",
    "4k3/4p3/2n5/8/8/5N2/4P3/4K3 w - - 0 1",
    "3rk3/4p3/8/8/2B5/8/4P3/3RK3 w - - 0 1",
    "8/8/3nk3/8/8/8/3NK3/8 w - - 0 1",
};

TEST(Evaluate, MirroredPositionScoresTheNegative) {
  Evaluator eval;
  for (const char* fen : kMirrorPositions) {
    auto pos = FromFen(fen);
    const std::string mirrored = MirrorFen(fen);
    auto twin = FromFen(mirrored);
    const int score = eval.Evaluate(*pos);
    const int flag = eval.MaterialDrawFlag;
    EXPECT_EQ(eval.Evaluate(*twin), -score) << fen << " / " << mirrored;
    EXPECT_EQ(eval.MaterialDrawFlag, flag) << fen;
  }
}

TEST(Evaluate, BlackEndGamePasserGainsOneStepMoreThanItsMirror) {
  // White e5 passer against the black king e8 earns 3 * (8 - 8) = 0 for rank; the mirrored black
  // e4 passer against the white king e1 loses 3 * 1.
  Evaluator eval;
  const char* fen = "4k3/8/8/4P3/8/8/8/4K3 w - - 0 1";
  const int white = eval.Evaluate(*FromFen(fen));
  const int black = eval.Evaluate(*FromFen(MirrorFen(fen)));
  EXPECT_EQ(black, -white - 3);
}

}  // namespace
}  // namespace zf
