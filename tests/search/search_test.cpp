// Quiescence, the transposition tables and the texts of the information line.
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>

#include "helpers.h"

namespace zf::testing {
namespace {

// Prepares a quiescence call on the game position: the side to move enters at ply 2.
void PrepareRoot(Arena& a, int searchDepth) {
  Position& p = *a.Pos;
  PrepareSearchRoot(p, searchDepth);
  p.PlyMaterial[1] = 0;
  p.ComputeMaterial();
  a.S->Alpha = -OpenBound;
  a.S->Beta = OpenBound;
  a.S->LastScore = p.PlyMaterial[1];
}

TEST(Quiescence, WinsWhatHangsAndKeepsWhatIsDefended) {
  // White queen takes the loose rook; the pawn on d5 is defended and stays untouched.
  Arena a("4k3/8/r3p3/3p4/8/3Q4/8/4K3 w - - 0 1");
  const std::string before = BoardText(*a.Pos);
  PrepareRoot(a, 1);
  const int material = a.Pos->PlyMaterial[1];
  a.S->WhiteQuiesce();
  EXPECT_EQ(a.Pos->Ply, 1);
  EXPECT_GT(a.S->NodeScore, material + 350);
  EXPECT_LT(a.S->NodeScore, material + 650);
  EXPECT_EQ(BoardText(*a.Pos), before) << "board restored";
}

TEST(Quiescence, BeyondTheHorizonTriesNoMove) {
  Arena a("4k3/8/r3p3/3p4/8/3Q4/8/4K3 w - - 0 1");
  PrepareRoot(a, -10);  // ply 2 > SearchDepth + 10
  const int material = a.Pos->PlyMaterial[1];
  a.S->WhiteQuiesce();
  EXPECT_EQ(a.S->NodeScore, material);
  EXPECT_EQ(a.S->NodeCount, 0);
}

TEST(Quiescence, CheckedSideWithoutLegalMoveGetsItsCheckScore) {
  // Black to move in check by the rook with every reply illegal: the node keeps the stand-pat
  // bound of a checked side, 16003 - ply.
  Arena a("R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
  PrepareRoot(a, 1);
  a.Pos->PlyGivesCheck[1] = 1;
  a.S->BlackQuiesce();
  EXPECT_EQ(a.S->NodeScore, 16003 - 2);
}

TEST(Quiescence, IllegalCapturesAloneAreNoStalemate) {
  // Black's only capture, Kxg7, is illegal (the bishop guards g7), but a6-a5 is legal: the node
  // keeps its stand-pat score, white a rook and a bishop up.
  Arena a("7k/6R1/p7/4B3/8/8/8/K7 b - - 0 1");
  PrepareRoot(a, 1);
  const int material = a.Pos->PlyMaterial[1];
  ASSERT_GT(material, 700);
  a.S->BlackQuiesce();
  EXPECT_GE(a.S->NodeScore, material - 100);
}

TEST(Search, DeepestLinesStayInsideThePlyArrays) {
  // An iteration at the depth cap with checks everywhere: extensions and quiescence would run past
  // ply 50; the nodes there must stop (the sanitizer build sees any overrun).
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r3k2r/1P4P1/8/3q4/3Q4/8/1p4p1/R3K2R w KQkq - 0 1"}) {
    SCOPED_TRACE(fen);
    Arena a(fen);
    PrepareRoot(a, 47);
    a.S->ExtensionLimit = 52;
    a.Ui.OnPoll = [&](Search& s) {
      if (a.Ui.Polls == 200000) s.StopSearch = 1;
    };
    a.S->WhiteSearch();
    EXPECT_EQ(a.Pos->Ply, 1);
    EXPECT_EQ(a.Pos->ListBase, ListBlock);
    EXPECT_EQ(a.S->SelDepth, MaxPly - 1) << "quiescence reached the last ply that may move";
  }
}

TEST(Quiescence, CastlingIsNoEscapeFromCheck) {
  // Mated by the pawn on d2. In quiescence castling would move only the king, to g1, where no
  // black move lands: it must still count as illegal.
  Arena a("k7/8/8/8/8/2pp2p1/2pp2p1/4K2R w K - 0 1");
  PrepareRoot(a, 1);
  a.Pos->PlyGivesCheck[1] = 1;
  a.S->WhiteQuiesce();
  EXPECT_EQ(a.S->NodeScore, 2 - 16003);
  EXPECT_EQ(a.S->PlyIllegalCount[2], a.S->PlyMoveIndex[2]) << "every move illegal";
}

TEST(TranspositionTable, ClearedEntriesAreEmptyPatterns) {
  Arena a{std::string(StartFen)};
  a.S->TableWhiteToMove[5] = {3, 0, 120, 77, 30, 46};
  a.S->ClearTables();
  const unsigned char empty[10] = {0xFF, 0xF6, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const TableEntry* t : {a.S->TableWhiteToMove, a.S->TableBlackToMove}) {
    EXPECT_EQ(std::memcmp(&t[5], empty, 10), 0);
    EXPECT_EQ(std::memcmp(&t[a.S->TableMask], empty, 10), 0);
  }
  EXPECT_EQ(a.S->TableEntries(), 1 << 16);
}

TEST(TranspositionTable, StoredScoresCutUnlessTheyAreMates) {
  // A deep exact entry for the position after Rxd5 replaces the search of that move, except when
  // its score lies in the mate range: then the move is searched (and wins the queen).
  const char* fen = "4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1";
  Arena after(fen, {"d2d5"});
  for (const int stored : {-260, 15950}) {
    SCOPED_TRACE(stored);
    Arena a(fen);
    TableEntry& e = a.S->TableBlackToMove[after.Pos->HashWord2[1] & HashMask & a.S->TableMask];
    e = {10, 0, static_cast<int16_t>(stored), after.Pos->HashWord1[1], 0, 0};
    a.ToDepth(1);
    if (stored == -260) {
      EXPECT_EQ(a.S->IterationScore, -260);
    } else {
      EXPECT_GT(a.S->IterationScore, 300);
      EXPECT_LT(a.S->IterationScore, MateRange);
    }
    EXPECT_EQ(Text(a.LastPlayed()), "d2d5");
  }
}

#ifndef __SANITIZE_ADDRESS__  // the sanitizer needs an unlimited address space
// Runs in a child process: with room for one full table but not for two, the search must still
// come up, with smaller tables, and say so.
[[noreturn]] void StartWithLittleMemory() {
  auto pos = Position::Create();
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (60 << 20);
  const rlimit r{limit, limit};
  setrlimit(RLIMIT_AS, &r);
  Search s(*pos);
  std::cerr << s.TableMessage() << std::endl;
  std::exit(s.TableEntries() == DefaultTableEntries / 2 ? 0 : 1);
}

TEST(TranspositionTable, MissingMemoryGivesSmallerTablesAndSaysSo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartWithLittleMemory(), ::testing::ExitedWithCode(0),
              "Nicht genug Speicher für die Hashtabellen: 2097152 statt 4194304 Einträge");
}
#endif

TEST(InfoLine, NumbersAreWrittenAsThePartsSay) {
  const struct {
    int Value;
    const char* Pawns;
  } cases[] = {{35, "0.35"}, {-120, "-1.20"}, {-5, "-0.05"}, {0, "0.00"}, {1234, "12.34"}};
  for (const auto& c : cases) EXPECT_EQ(PawnsText(c.Value), c.Pawns);
  EXPECT_EQ(SecondsText(1234), "1.234");
  EXPECT_EQ(SecondsText(7), "0.007");
  EXPECT_EQ(SecondsText(0), "0.000");
}

TEST(InfoLine, LineTextsNumberCapturesAndPromotions) {
  const struct {
    const char* Fen;
    std::vector<std::string> Moves;
    int Depth;
    const char* Line;  // pattern of the last line shown
    int Colour;
  } cases[] = {
      {"4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", {}, 1, R"(1\.\) d2xd5    )", 0x00BB00},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {}, 1, R"(1\.\) b7-b8-D    )", 0x00BB00},
      {"4k3/3r4/8/8/3Q4/8/8/4K3 b - - 0 1", {}, 1, R"(1\.\) d7xd4    )", 0x00BB00},
      // one white move made: the line still starts at 1 and counts every half-move
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4"}, 2,
       R"(1\.\) [a-h][1-8][-x][a-h][1-8]    2\.\) [a-h][1-8][-x][a-h][1-8]    )", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fen);
    Arena a(c.Fen, c.Moves);
    a.ToDepth(c.Depth);
    ASSERT_FALSE(a.Ui.Blocks.empty());
    const auto& b = a.Ui.Blocks.back();
    EXPECT_TRUE(std::regex_search(b.Line, std::regex(std::string("^") + c.Line))) << b.Line;
    if (c.Colour != -1) {
      EXPECT_EQ(b.LineColour, c.Colour);
    }
    EXPECT_EQ(b.ScoreColour, 0x009999);
    EXPECT_TRUE(std::regex_match(b.Score, std::regex(R"(Tiefe \d+       Bewertung-> -?\d+\.\d\d     Zeit->\d+\.\d{3} sec\.)")))
        << b.Score;
  }
}

TEST(InfoLine, HeadersShowDepthMoveNodesAndSpeed) {
  Arena a("r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15");
  a.S->PollInterval = 1024;
  a.S->MoveTimeLimit = 300;
  a.S->ComputerMove();
  ASSERT_FALSE(a.Ui.Headers.empty());
  const std::regex progress(R"(Tiefe-> \d+/\d+    ###    [a-h][1-8]-[a-h][1-8]  \(\d+/\d+\)     ###    Kn\.-> \d+    ###)");
  const std::regex summary(
      R"(Tiefe-> \d+/\d+    ###    -  \(\d+/\d+\)     ###    Kn\.-> \d+  \[ Kn\./sec-> \d+k \]    ###)");
  EXPECT_TRUE(std::regex_match(a.Ui.Headers.front(), progress)) << a.Ui.Headers.front();
  EXPECT_EQ(a.Ui.Headers.front().substr(0, 14), "Tiefe-> 1/0   ");
  int summaries = 0;
  for (const std::string& h : a.Ui.Headers) {
    if (h.find("Kn./sec") == std::string::npos) {
      EXPECT_TRUE(std::regex_match(h, progress)) << h;
    } else {
      EXPECT_TRUE(std::regex_match(h, summary)) << h;
      ++summaries;
    }
  }
  EXPECT_GE(summaries, 1);

  // A whole-game level leaves the header alone but still shows lines.
  Arena blitz("r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15");
  blitz.S->GameTimeLeft = 3000;
  blitz.S->MoveTimeLimit = 100;
  blitz.S->ComputerMove();
  EXPECT_TRUE(blitz.Ui.Headers.empty());
  EXPECT_FALSE(blitz.Ui.Blocks.empty());
  EXPECT_EQ(blitz.S->MoveTimeLimit, 3000 / 30);
  EXPECT_EQ(blitz.S->GameTimeLeft, 3000 - blitz.S->Elapsed);
}

}  // namespace
}  // namespace zf::testing
