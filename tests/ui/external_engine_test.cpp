// An external UCI engine in the real window: games against real engines, the hint and the
// analysis by them, what they are told for the level and the position, and engines that fail in
// every way a process can, the program's own engine taking over.
#include "desktop_fixture.h"

#include "board/fen.h"
#include "board/types.h"
#include "ui/board/board_view.h"
#include "ui/commands/event_loop.h"
#include "ui/game/clocks.h"
#include "ui/game/external_engine.h"
#include "ui/game/game.h"
#include "ui/link/uci_engine.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace zf::ui {
namespace {

bool HaveStockfish() { return QFileInfo(ZF_STOCKFISH).isExecutable(); }

class ExternalEngineTest : public DesktopFixture {
 protected:
  void TearDown() override { qunsetenv("ZF_SCRIPTED_LOG"); }

  void Choose(const std::string& program, std::vector<std::string> arguments = {}, const std::string& name = "") {
    d.Engines.Chosen.Program = program;
    d.Engines.Chosen.Arguments = std::move(arguments);
    d.Engines.Chosen.Name = name;
  }
  using DesktopFixture::Choose;
  // The scripted engine, writing what it reads into a file of the test's folder.
  void ChooseScripted(std::vector<std::string> arguments) {
    qputenv("ZF_SCRIPTED_LOG", QByteArray::fromStdString(Path("engine.log")));
    Choose(ZF_SCRIPTED_ENGINE, std::move(arguments), "Scripted");
  }
  std::vector<std::string> EngineHeard() const {
    std::ifstream in(Path("engine.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Something the user does later, while the loop is busy; gone with the window.
  void Later(int ms, std::function<void()> action) {
    QTimer::singleShot(ms, d.Ui.WindowWidget(MainWindow), std::move(action));
  }
  // Something the user does once `ready` holds, looked at while the window runs its events.
  void When(std::function<bool()> ready, std::function<void()> action) {
    auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, action] {
      if (!ready()) return;
      timer->stop();
      timer->deleteLater();
      action();
    });
    timer->start(20);
  }
  bool EngineThinking() const { return d.External && d.External->Thinking(); }

  // The square the last move went to holds a piece of the side that made it.
  bool LastMoveByBlack() const { return d.Pos->Board[d.Pos->MoveTo] < 0; }

  // The search information list holds a block with a score.
  bool InfoShown() {
    for (int row = 0; row < d.Ui.RowCount(SearchInfoList); ++row)
      if (Cell(SearchInfoList, row, 0).find("Bewertung->") != std::string::npos) return true;
    return false;
  }

  // A few moves by clicks, each answered by the engine on the board and in the move list.
  void PlayAFewMoves() {
    const std::vector<std::pair<const char*, const char*>> moves = {{"e2", "e4"}, {"g1", "f3"}, {"b1", "c3"}};
    int entries = 0;
    for (const auto& [from, to] : moves) {
      // The opening's knights: always free to move whatever black played.
      if (Piece(from) == Empty || Piece(to) > 0) break;
      Clicks({from, to});
      entries += 2;
      ASSERT_EQ(Entries(), entries) << "no answer to " << from << to << "; messages: " << messages.size();
      EXPECT_TRUE(LastMoveByBlack());
      EXPECT_EQ(d.Pos->SideToMove, White);
      ASSERT_EQ(d.Ui.RowCount(MoveListGadget), entries / 2);
      // The newest pair on top.
      const std::string answer = Cell(MoveListGadget, 0, 1);
      EXPECT_EQ(answer.rfind(std::to_string(entries / 2) + ")  ", 0), 0u) << answer;
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(d.Engines.Failures, 0);
    ASSERT_NE(d.External, nullptr);
    EXPECT_TRUE(d.External->Handshaken());
  }
};

TEST_F(ExternalEngineTest, GameAgainstTheOwnEngineAsAnExternalOne) {
  Choose(ZF_OWN_ENGINE);
  PlayAFewMoves();
  EXPECT_NE(d.External->Name().find("Zanderfeld"), std::string::npos) << d.External->Name();
}

TEST_F(ExternalEngineTest, GameAgainstStockfish) {
  if (!HaveStockfish()) GTEST_SKIP() << "no stockfish on this machine";
  Choose(ZF_STOCKFISH, {}, "Stockfish");
  PlayAFewMoves();
  EXPECT_NE(d.External->Name().find("Stockfish"), std::string::npos);
}

TEST_F(ExternalEngineTest, HintFromStockfishMarksAMoveAndPlaysNothing) {
  if (!HaveStockfish()) GTEST_SKIP() << "no stockfish on this machine";
  Choose(ZF_STOCKFISH);
  Clicks({"e2", "e4"});
  ASSERT_EQ(Entries(), 2);
  const int from = d.Pos->MoveFrom, to = d.Pos->MoveTo;
  const auto frames = d.Ui.FrameCount();
  Choose(MenuHint);
  Settle();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(Entries(), 2);
  EXPECT_EQ(d.Pos->SideToMove, White);
  EXPECT_GT(d.Ui.FrameCount(), frames);
  EXPECT_EQ(d.Pos->MoveFrom, from);
  EXPECT_EQ(d.Pos->MoveTo, to);
  // Its line begins with a move on this board: the header names its squares.
  EXPECT_TRUE(InfoShown());
  const std::string header = d.Ui.ColumnTitle(SearchInfoList, 0);
  EXPECT_TRUE(header.find("###    ") != std::string::npos && header.find('-') != std::string::npos) << header;
}

TEST_F(ExternalEngineTest, StockfishAnalysesUntilUncheckedAndStopOnlyRestartsIt) {
  if (!HaveStockfish()) GTEST_SKIP() << "no stockfish on this machine";
  Choose(ZF_STOCKFISH);
  Choose(MenuHumanVsHuman);
  Clicks({"d2", "d4"});
  bool shownFirst = false, shownAgain = false, analysingAgain = false;
  Choose(MenuAnalysis);
  When([this] { return d.Game.Phase == GamePhase::Analysing && InfoShown(); }, [&] {
    shownFirst = true;
    Choose(MenuStop);
    // The analysis starts again at once; its lines come within a generous while.
    Later(2000, [&] {
      analysingAgain = d.Game.Phase == GamePhase::Analysing && EngineThinking();
      shownAgain = InfoShown();
      Choose(MenuAnalysis);
    });
  });
  // Should the lines never come, the test ends all the same.
  Later(60000, [&] {
    if (!shownFirst) Choose(MenuAnalysis);
  });
  // Rounds until the analysis is unchecked: each runs it until an input.
  for (int round = 0; round < 20 && (d.Ui.PendingEvents() > 0 || d.Ui.MenuChecked(MenuAnalysis)); ++round)
    ASSERT_TRUE(RunRound(d));
  EXPECT_TRUE(shownFirst);
  EXPECT_TRUE(analysingAgain);
  EXPECT_TRUE(shownAgain);
  EXPECT_FALSE(d.Ui.MenuChecked(MenuAnalysis));
  EXPECT_NE(d.Game.Phase, GamePhase::Analysing);
  // The game is as it was.
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(Piece("d4"), WhitePawn);
  EXPECT_EQ(d.Pos->SideToMove, Black);
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_NE(d.External, nullptr);
  EXPECT_FALSE(d.External->Failed());
}

// What the engine is told for the level: its strength option at a handicap level, the clocks at
// Blitz, full strength (or the user's setting) again after.
TEST_F(ExternalEngineTest, LevelsBecomeStrengthOptionsAndClocks) {
  struct Engine {
    std::string Program;
    std::vector<std::string> Arguments;
  };
  std::vector<Engine> engines = {{ZF_SCRIPTED_ENGINE, {"ok"}}, {ZF_OWN_ENGINE, {}}};
  if (HaveStockfish()) engines.push_back({ZF_STOCKFISH, {}});
  struct Case {
    int Level;
    std::vector<std::string> Settings;
    std::string Go;
  };
  auto level = [&](int item) {
    d.State.PlayingLevel = item;
    ApplyLevel(d);
  };
  for (const Engine& e : engines) {
    SCOPED_TRACE(e.Program);
    std::string why;
    auto engine = ProbeEngine(d, e.Program, e.Arguments, &why);
    ASSERT_NE(engine, nullptr) << why;
    const bool elo = engine->FindOption("UCI_Elo") != nullptr, skill = engine->FindOption("Skill Level") != nullptr;
    d.Engines.Chosen.Options = {{"Skill Level", "7"}};
    std::vector<Case> cases;
    if (elo) {
      // Stockfish: the weakest handicap at its lowest Elo, the strongest at its highest.
      const UciOption& o = *engine->FindOption("UCI_Elo");
      cases = {{8, {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value " + std::to_string(o.Min)},
                "go movetime 1000"},
               {13, {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value " + std::to_string(o.Max)},
                "go movetime 1000"},
               {2, {"setoption name UCI_LimitStrength value false", "setoption name Skill Level value 7"},
                "go movetime 5000"}};
    } else if (skill) {
      cases = {{8, {"setoption name Skill Level value 0"}, "go movetime 1000"},
               {13, {"setoption name Skill Level value 20"}, "go movetime 1000"},
               {2, {"setoption name Skill Level value 7"}, "go movetime 5000"}};
    } else {
      // No strength option: the level's depth, the root's ply not counted.
      cases = {{8, {}, "go depth 1"}, {13, {}, "go depth 8"}, {2, {}, "go movetime 5000"}};
    }
    cases.push_back({16, cases.back().Settings, "go wtime 600000 btime 600000"});
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Level);
      level(c.Level);
      const GoOrder order = OrderFor(d, *engine);
      EXPECT_EQ(order.Settings, c.Settings);
      EXPECT_EQ(order.Go, c.Go);
      EXPECT_GT(order.BudgetMs, 0);
    }
    // A hint and the analysis at a handicap level ask for full strength.
    level(8);
    EXPECT_EQ(OrderFor(d, *engine, true).Settings, cases.back().Settings);
  }
}

// The same on the real pipe, in a game: the scripted engine hears the strength and the clocks.
TEST_F(ExternalEngineTest, EngineHearsTheLevelInTheGame) {
  ChooseScripted({"ok", "e7e5", "b8c6"});
  d.State.PlayingLevel = 8;
  ApplyLevel(d);
  Clicks({"e2", "e4"});
  ASSERT_EQ(Entries(), 2);
  d.State.PlayingLevel = 15;
  ApplyLevel(d);
  Clicks({"g1", "f3"});
  ASSERT_EQ(Entries(), 4);
  const auto heard = EngineHeard();
  EXPECT_TRUE(Has(heard, "setoption name Skill Level value 0"));
  EXPECT_TRUE(Has(heard, "go movetime 1000"));
  EXPECT_TRUE(Has(heard, "setoption name Skill Level value 20"));
  const bool clocks = std::any_of(heard.begin(), heard.end(),
                                  [](const std::string& l) { return l.rfind("go wtime ", 0) == 0; });
  EXPECT_TRUE(clocks);
  EXPECT_TRUE(messages.empty()) << messages.front();
  // A new game is news to the running engine.
  EXPECT_FALSE(Has(EngineHeard(), "ucinewgame"));
  Choose(MenuNewGame);
  Settle();
  // The engine writes down what it read in its own time.
  for (int wait = 0; wait < 500 && !Has(EngineHeard(), "ucinewgame"); ++wait) d.Ui.Pause(10);
  EXPECT_TRUE(Has(EngineHeard(), "ucinewgame"));
}

// The position goes from the game's first position with the moves up to the board: after take-back
// and forward, and from a set-up position.
TEST_F(ExternalEngineTest, PositionIsTheFirstOneWithTheMovesUpToTheBoard) {
  const std::string start = "position fen " + std::string(StartFen);
  EXPECT_EQ(PositionCommand(d), start);
  // The n-th search is answered with the n-th move, legal where it is asked: two replies, two
  // hints, a reply and a hint in the set-up position.
  ChooseScripted({"ok", "e7e5", "b8c6", "g1f3", "b8c6", "e1g1", "e8c8"});
  Clicks({"e2", "e4"});
  Clicks({"g1", "f3"});
  ASSERT_EQ(Entries(), 4);
  EXPECT_EQ(PositionCommand(d), start + " moves e2e4 e7e5 g1f3 b8c6");
  Press(BackButton);
  Settle();
  Press(BackButton);
  Settle();
  ASSERT_EQ(Entries(), 2);
  EXPECT_EQ(PositionCommand(d), start + " moves e2e4 e7e5");
  Choose(MenuHint);
  Settle();
  Press(ForwardButton);
  Settle();
  ASSERT_EQ(Entries(), 3);
  Choose(MenuHint);
  Settle();
  EXPECT_TRUE(messages.empty()) << messages.front();
  std::vector<std::string> positions;
  for (const std::string& l : EngineHeard())
    if (l.rfind("position ", 0) == 0) positions.push_back(l);
  EXPECT_EQ(positions, (std::vector<std::string>{start + " moves e2e4", start + " moves e2e4 e7e5 g1f3",
                                                 start + " moves e2e4 e7e5", start + " moves e2e4 e7e5 g1f3"}));

  // A set-up position, black to move, castling and en passant in it.
  const std::string fen = "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1";
  QGuiApplication::clipboard()->setText(QString::fromStdString(fen));
  Choose(MenuPasteFen);
  Settle();
  EXPECT_EQ(PositionCommand(d), "position fen " + fen);
  Clicks({"d4", "e3"});
  // A game begun by black holds an empty first entry.
  ASSERT_EQ(Entries(), 3);
  EXPECT_EQ(PositionCommand(d), "position fen " + fen + " moves d4e3 e1g1");
  Choose(MenuHint);
  Settle();
  EXPECT_TRUE(messages.empty()) << messages.front();
  const auto heard = EngineHeard();
  EXPECT_TRUE(Has(heard, "position fen " + fen + " moves d4e3"));
  EXPECT_EQ(heard.back(), "go movetime 1000");
  EXPECT_EQ(heard[heard.size() - 2], "position fen " + fen + " moves d4e3 e1g1");
}

// Between two people there is no hint, as with the program's own engine: the engine is not asked.
TEST_F(ExternalEngineTest, NoHintBetweenTwoPeople) {
  ChooseScripted({"ok", "e7e5"});
  Choose(MenuHumanVsHuman);
  Clicks({"e2", "e4"});
  const auto frames = d.Ui.FrameCount();
  Choose(MenuHint);
  Settle();
  EXPECT_EQ(d.Ui.FrameCount(), frames);
  const auto heard = EngineHeard();
  EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), [](const std::string& l) { return l.rfind("go", 0) == 0; }));
}

// A user's stop while the engine thinks plays nothing, even when the engine fails to answer it.
TEST_F(ExternalEngineTest, StopToAnEngineThatIgnoresItPlaysNothing) {
  ChooseScripted({"hang"});
  d.Engines.GraceMs = 300;
  d.State.LevelMoveTimeMs = 60000;
  When([this] { return d.Game.Phase == GamePhase::Thinking && EngineThinking(); }, [this] { Choose(MenuStop); });
  Clicks({"e2", "e4"});
  Settle();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("„stop“"), std::string::npos) << messages[0];
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(d.Pos->SideToMove, Black);
}

// An engine flooding its output while it analyses: the window still takes the user's uncheck, and
// an engine that then ignores "stop" is given up after the grace, the game untouched.
TEST_F(ExternalEngineTest, FloodingAnalysisStillTakesTheUncheck) {
  ChooseScripted({"endless"});
  d.Engines.GraceMs = 300;
  Choose(MenuHumanVsHuman);
  Choose(MenuAnalysis);
  bool shown = false;
  When([this] { return d.Game.Phase == GamePhase::Analysing && InfoShown(); }, [&] {
    shown = true;
    Choose(MenuAnalysis);
  });
  for (int round = 0; round < 20 && (d.Ui.PendingEvents() > 0 || d.Ui.MenuChecked(MenuAnalysis)); ++round)
    ASSERT_TRUE(RunRound(d));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(d.Ui.MenuChecked(MenuAnalysis));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("„stop“"), std::string::npos) << messages[0];
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(d.External, nullptr);
}

// Engines failing in every way: each says so in German, the program's own engine makes the move
// the engine owed, and after the second failure in a row the own engine plays on.
struct Failure {
  const char* Name;
  std::vector<std::string> Arguments;  // for the scripted engine; empty: a program that is not there
  const char* Says;
  bool Waited;  // the engine is given up after a time
};

class EngineFailureTest : public ExternalEngineTest, public testing::WithParamInterface<Failure> {};

TEST_P(EngineFailureTest, OwnEngineTakesOverAndAfterTheSecondFailurePlaysOn) {
  const Failure& f = GetParam();
  if (f.Arguments.empty()) Choose(Path("no-such-engine"), {}, "Scripted");
  else ChooseScripted(f.Arguments);
  d.Engines.AnswerMs = 1000;
  d.Engines.GraceMs = 300;
  // The window's own events go on while the engine is waited for, a flood of output or not (the
  // own engine's search runs them too: not counted).
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticks += d.Pos->Searching ? 0 : 1; });
  ticker.start(20);

  Clicks({"e2", "e4"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Engine Scripted: ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find(f.Says), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Die eigene Engine übernimmt"), std::string::npos) << messages[0];
  ASSERT_EQ(Entries(), 2);
  EXPECT_EQ(Cell(MoveListGadget, 0, 0), "1)  e2 - e4");
  EXPECT_TRUE(LastMoveByBlack());
  EXPECT_EQ(d.Engines.Failures, 1);
  EXPECT_FALSE(d.Engines.Chosen.Program.empty());
  if (f.Waited) {
    EXPECT_GT(ticks, 0);
  }

  Clicks({"g1", "f3"});
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find(f.Says), std::string::npos) << messages[1];
  EXPECT_NE(messages[1].find("Die eigene Engine spielt von jetzt an."), std::string::npos) << messages[1];
  EXPECT_EQ(Entries(), 4);
  EXPECT_TRUE(LastMoveByBlack());
  EXPECT_TRUE(d.Engines.Chosen.Program.empty());
  EXPECT_EQ(d.External, nullptr);

  // The own engine plays on without another word.
  Clicks({"b1", "c3"});
  EXPECT_EQ(messages.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EngineFailureTest,
    testing::Values(Failure{"Crash", {"crash"}, "abgestürzt", false},
                    Failure{"Hang", {"hang"}, "kein Zug in der Bedenkzeit", true},
                    Failure{"IllegalSquares", {"illegal", "a1a1"}, "ungültigen Zug gesendet: „a1a1“", false},
                    Failure{"OtherSidesMove", {"illegal", "e2e5"}, "ungültigen Zug gesendet: „e2e5“", false},
                    Failure{"NullMove", {"ok"}, "ungültigen Zug gesendet: „0000“", false},
                    Failure{"NoUciOk", {"no-uciok"}, "„uciok“", true},
                    Failure{"EndlessOutput", {"endless"}, "kein Zug in der Bedenkzeit", true},
                    Failure{"Garbage", {"garbage"}, "„uciok“", true},
                    Failure{"NotThere", {}, "lässt sich nicht starten", false}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zf::ui
