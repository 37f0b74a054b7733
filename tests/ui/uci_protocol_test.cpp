// The lines a UCI engine sends, as engines really write them, and odd ones; and the setoption
// command the program sends back.
#include "ui/link/uci_protocol.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace zf::ui {
namespace {

// Each case pairs an engine's id line with what ParseIdLine must return; the fields after Found
// are compared only when a value comes back.
TEST(UciProtocol, IdLines) {
  struct Case {
    const char* Line;
    // IsName tells "id name" from "id author"; any other word after "id", such as "version", or a
    // name with no text, gives no value at all.
    bool Found, IsName;
    const char* Text;
  };
  // The tabbed case shows runs of spaces and tabs collapsing: "id   name\tTabbed   Engine  " must
  // yield "Tabbed Engine", with one inner space and no trailing blanks.
  const Case cases[] = {
      {"id name Stockfish 15.1", true, true, "Stockfish 15.1"},
      {"id author the Stockfish developers (see AUTHORS file)", true, false,
       "the Stockfish developers (see AUTHORS file)"},
      {"id   name\tTabbed   Engine  ", true, true, "Tabbed Engine"},
      {"id name", false, false, ""},
      {"id version 3", false, false, ""},
      {"idname X", false, false, ""},
      {"", false, false, ""},
  };
  for (const Case& c : cases) {
    // One loop covers every case, so the trace prints the line in question with any failure.
    SCOPED_TRACE(c.Line);
    const auto id = ParseIdLine(c.Line);
    // ASSERT ends the whole test when presence is wrong, so id is never dereferenced on a line
    // that gave no value.
    ASSERT_EQ(id.has_value(), c.Found);
    if (!id) continue;
    EXPECT_EQ(id->IsName, c.IsName);
    EXPECT_EQ(id->Text, c.Text);
  }
}

TEST(UciProtocol, OptionLines) {
  using K = UciOption::Kind;
  struct Case {
    const char* Line;
    bool Found;
    const char* Name;
    K Type;
    const char* Default;
    // Min and Max are int, so the max of 4294967296 in the fourth case must come back as INT_MAX
    // while the option itself is still accepted.
    int Min, Max;
    // Choices keeps each "var" value in order, and a value may hold spaces: "Risky Play" runs
    // until the next "var" or the end of the line.
    std::vector<std::string> Choices;
  };
  // For string options, both "<empty>" and a default with nothing after it give an empty Default,
  // while the EvalFile name is kept as written.
  const Case cases[] = {
      {"option name Hash type spin default 16 min 1 max 33554432", true, "Hash", K::Spin, "16", 1, 33554432, {}},
      {"option name Skill Level type spin default 20 min 0 max 20", true, "Skill Level", K::Spin, "20", 0, 20, {}},
      {"option name Contempt type spin default -10 min -100 max 100", true, "Contempt", K::Spin, "-10", -100, 100, {}},
      // Beyond an int: kept, at the largest the program can send.
      {"option name Hash type spin default 16 min 1 max 4294967296", true, "Hash", K::Spin, "16", 1, INT_MAX, {}},
      {"option name Clear Hash type button", true, "Clear Hash", K::Button, "", 0, 0, {}},
      {"option name Ponder type check default false", true, "Ponder", K::Check, "false", 0, 0, {}},
      {"option name SyzygyPath type string default <empty>", true, "SyzygyPath", K::String, "", 0, 0, {}},
      {"option name Debug Log File type string default ", true, "Debug Log File", K::String, "", 0, 0, {}},
      {"option name EvalFile type string default nn-ad9b42354671.nnue", true, "EvalFile", K::String,
       "nn-ad9b42354671.nnue", 0, 0, {}},
      {"option name Style type combo default Normal var Solid var Normal var Risky Play", true, "Style", K::Combo,
       "Normal", 0, 0, {"Solid", "Normal", "Risky Play"}},
      {"option\tname  Min Depth\ttype spin default 1 min 1 max 10", true, "Min Depth", K::Spin, "1", 1, 10, {}},
      // Garbage: no name, no type, an unknown type, a spin whose bounds cross.
      {"option name type spin default 1 min 1 max 2", false, "", K::String, "", 0, 0, {}},
      {"option name Hash", false, "", K::String, "", 0, 0, {}},
      {"option name Hash type", false, "", K::String, "", 0, 0, {}},
      {"option name Hash type slider default 1", false, "", K::String, "", 0, 0, {}},
      {"option name Hash type spin default 5 min 10 max 1", false, "", K::String, "", 0, 0, {}},
      {"options name Hash type spin default 1 min 1 max 2", false, "", K::String, "", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    // Lines are rejected for a missing name, a "type" with nothing after it, an unknown type such
    // as "slider", a spin whose min is above its max, or a first word other than "option".
    const auto o = ParseOptionLine(c.Line);
    ASSERT_EQ(o.has_value(), c.Found);
    if (!o) continue;
    EXPECT_EQ(o->Name, c.Name);
    EXPECT_EQ(o->Type, c.Type);
    EXPECT_EQ(o->Default, c.Default);
    EXPECT_EQ(o->Min, c.Min);
    EXPECT_EQ(o->Max, c.Max);
    EXPECT_EQ(o->Choices, c.Choices);
  }
}

TEST(UciProtocol, InfoLines) {
  struct Case {
    const char* Line;
    bool Found;
    // -1 marks a field that the line does not give; Depth, SelDepth, Nodes and TimeMs all stay
    // there in the broken-field cases.
    int Depth, SelDepth;
    bool HasScore, Mate;
    int Score;
    // Either "lowerbound" or "upperbound" sets Bound, so the two are not told apart.
    bool Bound;
    // Node counts can pass 32 bits: 9876543210 must come back whole.
    int64_t Nodes;
    int TimeMs;
    std::vector<std::string> Pv;
  };
  // In "info depth 3 string pv e2e4 score cp 5" only depth 3 counts and Pv stays empty, and the
  // "wdl 500 400 100" case shows unknown fields are skipped without losing the pv after them.
  const Case cases[] = {
      {"info depth 12 seldepth 18 multipv 1 score cp 35 nodes 123456 nps 987654 hashfull 12 tbhits 0 time 125 "
       "pv e2e4 e7e5 g1f3",
       true, 12, 18, true, false, 35, false, 123456, 125, {"e2e4", "e7e5", "g1f3"}},
      {"info depth 20 seldepth 9 score mate -3 nodes 5000 time 3 pv h7h6 d8h4", true, 20, 9, true, true, -3, false,
       5000, 3, {"h7h6", "d8h4"}},
      {"info depth 9 score cp -20 lowerbound nodes 100 time 1 pv e2e4", true, 9, -1, true, false, -20, true, 100, 1,
       {"e2e4"}},
      {"info depth 9 score cp 20 upperbound wdl 500 400 100 pv d2d4", true, 9, -1, true, false, 20, true, -1, -1,
       {"d2d4"}},
      {"info nodes 9876543210 pv e7e8q", true, -1, -1, false, false, 0, false, 9876543210, -1, {"e7e8q"}},
      // Free text: whatever follows "string" is no field.
      {"info string NNUE evaluation using nn-ad9b42354671.nnue enabled", true, -1, -1, false, false, 0, false, -1,
       -1, {}},
      {"info depth 3 string pv e2e4 score cp 5", true, 3, -1, false, false, 0, false, -1, -1, {}},
      {"info depth 5 currmove e2e4 currmovenumber 1", true, 5, -1, false, false, 0, false, -1, -1, {}},
      // Broken fields stay at their marks.
      {"info depth x score cp nodes", true, -1, -1, false, false, 0, false, -1, -1, {}},
      {"info score cp", true, -1, -1, false, false, 0, false, -1, -1, {}},
      {"info depth", true, -1, -1, false, false, 0, false, -1, -1, {}},
      {"information depth 5", false, -1, -1, false, false, 0, false, -1, -1, {}},
      {"bestmove e2e4", false, -1, -1, false, false, 0, false, -1, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    const auto info = ParseInfoLine(c.Line);
    ASSERT_EQ(info.has_value(), c.Found);
    if (!info) continue;
    EXPECT_EQ(info->Depth, c.Depth);
    EXPECT_EQ(info->SelDepth, c.SelDepth);
    EXPECT_EQ(info->HasScore, c.HasScore);
    // Mate and Score are compared only when the line carries a score, so their values in scoreless
    // cases are not checked.
    if (c.HasScore) {
      EXPECT_EQ(info->Mate, c.Mate);
      EXPECT_EQ(info->Score, c.Score);
    }
    EXPECT_EQ(info->Bound, c.Bound);
    EXPECT_EQ(info->Nodes, c.Nodes);
    EXPECT_EQ(info->TimeMs, c.TimeMs);
    EXPECT_EQ(info->Pv, c.Pv);
  }
}

TEST(UciProtocol, BestMoveLines) {
  // An empty optional means the line is not a bestmove line; a bare "bestmove" is accepted and
  // reads as "(none)", and a ponder move is dropped.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"bestmove e2e4 ponder e7e5", "e2e4"},
      {"  bestmove\te7e8q  ", "e7e8q"},
      {"bestmove (none)", "(none)"},
      {"bestmove 0000", "0000"},
      {"bestmove", "(none)"},
      {"bestmoves e2e4", std::nullopt},
      {"info pv e2e4", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, move] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(ParseBestMoveLine(line), move);
  }
}

TEST(UciProtocol, SetOptionCommandStaysOneLine) {
  // The option is built with only its name and type set, which is all that SetOptionCommand is
  // given here.
  auto option = [](const char* name, UciOption::Kind kind) {
    UciOption o;
    o.Name = name;
    o.Type = kind;
    return o;
  };
  using K = UciOption::Kind;
  struct Case {
    UciOption Option;
    // Command is the exact text expected: a button never carries a value, even when one is passed,
    // and an empty value is sent as "<empty>".
    std::string Value, Command;
  };
  // Each CR and each LF turns into one space, so "a\r\nb" gives "a  b" with two spaces; a line
  // break in the name is replaced the same way.
  const Case cases[] = {
      {option("Hash", K::Spin), "64", "setoption name Hash value 64"},
      {option("Skill Level", K::Spin), "3", "setoption name Skill Level value 3"},
      {option("UCI_LimitStrength", K::Check), "true", "setoption name UCI_LimitStrength value true"},
      {option("Style", K::Combo), "Risky Play", "setoption name Style value Risky Play"},
      {option("SyzygyPath", K::String), "", "setoption name SyzygyPath value <empty>"},
      {option("Clear Hash", K::Button), "", "setoption name Clear Hash"},
      {option("Clear Hash", K::Button), "yes", "setoption name Clear Hash"},
      // A line break would end the command and start another, here a "quit".
      {option("BookFile", K::String), "my\nquit", "setoption name BookFile value my quit"},
      {option("BookFile", K::String), "a\r\nb", "setoption name BookFile value a  b"},
      {option("Odd\nName", K::String), "x", "setoption name Odd Name value x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Command);
    const std::string command = SetOptionCommand(c.Option, c.Value);
    EXPECT_EQ(command, c.Command);
    // This is checked apart from the exact match, so that every case's output is held to a single
    // line in its own right.
    EXPECT_EQ(command.find_first_of("\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace zf::ui
