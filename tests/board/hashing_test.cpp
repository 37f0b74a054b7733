/*
 * Pins the hash random tables and the start key to fixed values, then checks two things: the
 * position key depends only on where the pieces stand, and the keys stored along a played game
 * agree with the running key.
 */
#include "helpers.h"

namespace zf {
namespace {

using testing::FromFen;
using testing::M;

// Books written by earlier runs store these keys: they must never change.
TEST(PositionKeys, RandomTablesAndStartKeyArePinned) {
  auto pos = Position::Create();
  const uint32_t first1[] = {180728287u, 1135734679u, 641498610u, 3809510769u};
  const uint32_t first2[] = {1549834319u, 388809405u, 1305423023u, 1961501601u};
  // Indices 1 to 4 and 768 of each table are spot-checked against fixed values; index 0 is not
  // examined here.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(pos->HashRandom1[k + 1], first1[k]) << k + 1;
    EXPECT_EQ(pos->HashRandom2[k + 1], first2[k]) << k + 1;
  }
  EXPECT_EQ(pos->HashRandom1[768], 4269241903u);
  EXPECT_EQ(pos->HashRandom2[768], 1513408979u);
  EXPECT_EQ(pos->StartKey, 1090209869u);
  EXPECT_EQ(pos->HashWord2[1], 2034212736u);
  // Read as signed, every entry of table 1 lies within plus or minus 2000000000. Every entry of
  // table 2 lies in 1 to 2147483647, so it is never zero and fits in 31 bits.
  for (int k = 1; k <= 768; ++k) {
    EXPECT_LE(static_cast<int32_t>(pos->HashRandom1[k]), 2000000000);
    EXPECT_GE(static_cast<int32_t>(pos->HashRandom1[k]), -2000000000);
    EXPECT_GE(pos->HashRandom2[k], 1u);
    EXPECT_LE(pos->HashRandom2[k], 2147483647u);
  }
}

TEST(PositionKeys, OnlyPiecesAndSquaresCount) {
  // The two positions share their placement but differ in side to move, castling rights,
  // en-passant square and move number, so equal words show none of these enters the key.
  auto a = FromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  auto b = FromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R b - - 0 7");
  EXPECT_EQ(a->HashWord1[1], b->HashWord1[1]);
  EXPECT_EQ(a->HashWord2[1], b->HashWord2[1]);
}

TEST(PositionKeys, GamePathKeysMatchRecomputation) {
  auto pos = Position::Create();
  pos->NewGameState();
  const uint32_t start = pos->HashWord1[1];
  // The knights go out and come back: the start key again.
  for (const char* uci : {"g1f3", "g8f6", "f3g1", "f6g8"}) ASSERT_TRUE(PlayGameMove(*pos, M(uci))) << uci;
  EXPECT_EQ(pos->HashWord1[1], start);
  // Game[3], the entry for the fourth move, carries the start key again, while Game[0], after g1f3
  // alone, does not.
  EXPECT_EQ(pos->Game[3].Key, start);
  EXPECT_NE(pos->Game[0].Key, start);
}

}  // namespace
}  // namespace zf
