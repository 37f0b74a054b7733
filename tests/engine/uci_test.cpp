// The UCI front end, command by command, in this process.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "board/game_move.h"
#include "engine/uci.h"

namespace zf {
namespace {

struct Engine {
  std::ostringstream Out;
  UciEngine E{Out, 1 << 16};

  // Handles the lines and returns what they printed.
  std::string Say(std::initializer_list<const char*> lines) {
    Out.str("");
    for (const char* line : lines) E.Handle(line);
    return Out.str();
  }
};

std::string LastLineStarting(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string found;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found = line;
  return found;
}

TEST(UciScore, IsFromTheSideToMoveInMovesToMate) {
  const struct {
    int White;
    int Side;
    const char* Text;
  } cases[] = {
      {35, White, "cp 35"},       {35, Black, "cp -35"},       {16000, White, "mate 1"},
      {15998, White, "mate 2"},   {15996, White, "mate 3"},    {-16000, Black, "mate 1"},
      {-15998, Black, "mate 2"},  {-15999, White, "mate -1"},  {-15997, White, "mate -2"},
      {15999, Black, "mate -1"},  {15997, Black, "mate -2"},   {15950, White, "mate 26"},
  };
  for (const auto& c : cases) EXPECT_EQ(UciScoreText(c.White, c.Side), c.Text) << c.White << " " << c.Side;
}

TEST(Uci, AnnouncesItselfAndItsOptions) {
  Engine e;
  const std::string out = e.Say({"uci", "isready"});
  for (const char* want : {"id name Zanderfeld\n", "option name Hash type spin default 80 min 1 max 80",
                           "option name OwnBook type check default true",
                           "option name SearchExtensions type check default true", "uciok\n", "readyok\n"})
    EXPECT_NE(out.find(want), std::string::npos) << want;
}

TEST(Uci, ReportsBadInputAndKeepsThePosition) {
  Engine e;
  e.Say({"position startpos moves e2e4"});
  const struct {
    const char* Line;
    const char* Says;
  } cases[] = {
      {"position startpos moves e2e4 e7e5 e1e3", "illegal move 'e1e3'"},
      {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "bad FEN"},
      {"position startpos moves e2e9", "not a move"},
      {"position sideways", "'startpos' or 'fen'"},
      {"go depth x", "needs a number"},
      {"setoption name Hash value lots", "Hash needs"},
      {"setoption name OwnBook value maybe", "true or false"},
      {"setoption name Colour value blue", "unknown option"},
      {"frobnicate", "unknown command"},
  };
  for (const auto& c : cases) {
    const std::string out = e.Say({c.Line});
    EXPECT_NE(out.find("info string error"), std::string::npos) << c.Line << " -> " << out;
    EXPECT_NE(out.find(c.Says), std::string::npos) << c.Line << " -> " << out;
  }
  EXPECT_EQ(e.E.Pos().Game.GameIndex, 1) << "the last good position stays";
}

TEST(Uci, GoDepthReportsLinesAndALegalBestMove) {
  Engine e;
  const std::string out = e.Say({"setoption name OwnBook value false", "position startpos moves e2e4", "go depth 4"});
  const std::regex info(R"(info depth \d+ seldepth \d+ nodes \d+ nps \d+ time \d+ score (cp -?\d+|mate -?\d+)( lowerbound)? pv( [a-h][1-8][a-h][1-8][qrbn]?)+)");
  std::istringstream in(out);
  int infos = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("info depth", 0) != 0) continue;
    EXPECT_TRUE(std::regex_match(line, info)) << line;
    ++infos;
  }
  EXPECT_GT(infos, 0);
  EXPECT_NE(LastLineStarting(out, "info depth").find("info depth 4 "), std::string::npos) << out;
  const std::string best = LastLineStarting(out, "bestmove");
  ASSERT_FALSE(best.empty()) << out;
  Move m;
  ASSERT_TRUE(ParseUciMove(best.substr(9, best.find(' ', 9) - 9), &m)) << best;
  auto pos = Position::Create();
  ASSERT_TRUE(PlayGameMove(*pos, {E1 + 12, E1 + 36, 0}));
  EXPECT_TRUE(IsLegalGameMove(*pos, m)) << best;
}

TEST(Uci, EveryGoWithALimitIsAnswered) {
  // Odd limits still end in a legal move, never in an endless search.
  for (const char* go : {"go wtime -100 btime -100", "go wtime 0 btime 0 winc 0 binc 0", "go depth 0", "go movetime 0",
                         "go wtime 60 btime 60 movestogo 1", "go nodes 1000 depth 2", "go depth 3 movetime 100000"}) {
    Engine e;
    const std::string out = e.Say({"setoption name OwnBook value false", "position startpos moves d2d4", go});
    const std::string best = LastLineStarting(out, "bestmove ");
    ASSERT_FALSE(best.empty()) << go;
    Move m;
    ASSERT_TRUE(ParseUciMove(best.substr(9, 4), &m)) << go << ": " << best;
    auto pos = Position::Create();
    ASSERT_TRUE(PlayGameMove(*pos, {D1 + 12, D1 + 36, 0}));
    EXPECT_TRUE(IsLegalGameMove(*pos, m)) << go << ": " << best;
  }
}

TEST(Uci, GamesLongerThanThreeHundredHalfMovesAreKept) {
  std::string line = "position startpos moves";
  for (int k = 0; k < 81; ++k) line += " g1f3 g8f6 f3g1 f6g8";
  Engine e;
  const std::string out = e.Say({"setoption name OwnBook value false", line.c_str(), "go depth 3"});
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
  EXPECT_EQ(e.E.Pos().Game.GameIndex, 325) << "the 324 moves and the engine's own";
  EXPECT_FALSE(LastLineStarting(out, "bestmove ").empty());
}

TEST(Uci, MatesAreReportedInMovesFromTheMoversView) {
  const struct {
    const char* Position;
    const char* Score;
    const char* Best;
  } cases[] = {
      {"position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "score mate 2 ", "bestmove d5f6"},
      {"position fen 6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "score mate 2 ", "bestmove g2g1"},
      {"position fen k7/8/1K6/8/8/8/8/7R b - - 0 1", "score mate -1 ", "bestmove a8b8"},
      {"position fen R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "", "bestmove 0000"},
  };
  for (const auto& c : cases) {
    Engine e;
    const std::string out = e.Say({"setoption name OwnBook value false", c.Position, "go depth 6"});
    EXPECT_NE(LastLineStarting(out, "info depth").find(c.Score), std::string::npos) << c.Position << "\n" << out;
    EXPECT_EQ(LastLineStarting(out, "bestmove").substr(0, std::string(c.Best).size()), c.Best) << out;
  }
}

TEST(Uci, OptionsReachTheSearch) {
  Engine e;
  e.Say({"setoption name Hash value 1", "setoption name SearchExtensions value false"});
  EXPECT_EQ(e.E.Engine().TableEntries(), 32768);
  EXPECT_EQ(e.E.Engine().SearchExtensions, 0);
  e.Say({"setoption name hash value 4000"});
  EXPECT_EQ(e.E.Engine().TableEntries(), DefaultTableEntries) << "capped at the full size";
}

TEST(Uci, BenchIsASignatureOfTheSearch) {
  Engine a, b;
  const int64_t first = a.E.Bench(3);
  EXPECT_EQ(b.E.Bench(3), first);
  EXPECT_GT(first, 0);
  const std::string out = a.Out.str();
  for (const char* want : {"Total time (ms) : ", "Nodes searched  : " , "Nodes/second    : "})
    EXPECT_NE(out.find(want), std::string::npos) << out;
  EXPECT_NE(out.find("Nodes searched  : " + std::to_string(first) + "\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("bestmove"), std::string::npos) << "bench is quiet";
}

}  // namespace
}  // namespace zf
