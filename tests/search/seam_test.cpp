// What front ends rely on: the search's answer as a value, the move with its text, information
// blocks that outlive the call, the game position beside a running search, and the kept line.
#include "board/san.h"
#include "helpers.h"

namespace zf::testing {
namespace {

// One row per scenario: the limits to search with, an optional simulated click, whether two people
// are playing, and what Start must answer: its outcome, how the game ended, and whether a move was
// appended to the game record.
struct OutcomeCase {
  const char* Name;
  const char* Fen;
  SearchLimits Limits;
  int StopAtPoll;  // a user's click at this poll (StopSearch and PendingEvent); 0: none
  int HumanVsHuman;
  SearchOutcome Outcome;
  GameEnd End;
  bool MovePlayed;
};

// Limits for a fixed-depth search whose move time is so large it cannot run out and with the book
// off, so only the depth bounds the search.
SearchLimits Depth(int d) {
  SearchLimits l;
  l.Depth = d;
  l.MoveTimeMs = 1000000000;
  l.Book = false;
  return l;
}

// Takes the limits by value so a case can write With(Depth(3), ...) and get a modified copy.
SearchLimits With(SearchLimits l, bool hint, bool analysis) {
  l.Hint = hint;
  l.Analysis = analysis;
  return l;
}

TEST(SearchResult, SaysWhatTheSearchDecided) {
  const char* const open = "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15";
  const OutcomeCase cases[] = {
      {"played", open, Depth(3), 0, 0, SearchOutcome::Played, GameEnd::None, true},
      {"mate given", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", Depth(3), 0, 0, SearchOutcome::Played,
       GameEnd::BlackMated, true},
      {"hint", open, With(Depth(3), true, false), 0, 0, SearchOutcome::HintFound, GameEnd::None, false},
      {"user's click", open, Depth(30), 2000, 0, SearchOutcome::Stopped, GameEnd::None, false},
      {"mated", "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", Depth(3), 0, 0, SearchOutcome::GameOver,
       GameEnd::BlackMated, false},
      {"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", Depth(3), 0, 0, SearchOutcome::GameOver,
       GameEnd::BlackStalemated, false},
      {"analysis sees the mate", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", With(Depth(0), false, true), 0, 0,
       SearchOutcome::AnalysisEnded, GameEnd::None, false},
      {"two people", open, Depth(3), 0, 1, SearchOutcome::NotSearched, GameEnd::None, false},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh Arena per case, so no game record or table contents carry over from the previous
    // case.
    Arena a(c.Fen);
    a.S->HumanVsHuman = c.HumanVsHuman;
    // Recorder counts the poll before calling OnPoll, so the click lands on the StopAtPoll-th
    // poll. For the Stopped case, the depth-30 search must still be running at poll 2000.
    a.Ui.OnPoll = [&](Search& s) {
      if (c.StopAtPoll != 0 && a.Ui.Polls == c.StopAtPoll) s.StopSearch = s.PendingEvent = 1;
    };
    const SearchResult r = a.S->Start(c.Limits);
    EXPECT_EQ(r.Outcome, c.Outcome);
    EXPECT_EQ(r.End, c.End);
    // GameIndex counts the entries in the game record: a hint, a stop, an analysis or a finished
    // game leaves it at zero.
    EXPECT_EQ(a.Pos->Game.GameIndex > 0, c.MovePlayed);
    if (c.MovePlayed) {
      EXPECT_EQ(r.BestMove, a.LastPlayed());
    }
    // A hint appends nothing to the game record, so its best move is checked only for legality in
    // the game position.
    if (c.Outcome == SearchOutcome::HintFound) {
      EXPECT_TRUE(IsLegalGameMove(*a.Pos, r.BestMove));
    }
  }
}

// Black has a queen against a bare king. Arena turns resigning off, so it is turned back on here.
// A move time of 1 ms lets the time run out almost at once, and exactly one message may be shown.
TEST(SearchResult, ResignsWhenFarBehindOnceTheTimeIsUp) {
  Arena a("3qk3/8/8/8/8/8/8/4K3 w - - 0 1");
  a.S->ResignAllowed = 1;
  SearchLimits l;
  l.MoveTimeMs = 1;
  l.Book = false;
  const SearchResult r = a.S->Start(l);
  EXPECT_EQ(r.Outcome, SearchOutcome::GameOver);
  EXPECT_EQ(r.End, GameEnd::Resigned);
  EXPECT_EQ(a.Ui.Messages, std::vector<std::string>{"Ich gebe auf !!!"});
}

// The Recorder must see exactly one RecordMove per search, matching the game record. The SAN text
// carries the mate sign and the castling form.
TEST(RecordMove, GivesTheMoveAndItsStandardText) {
  const struct {
    const char* Fen;
    const char* San;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "Rd8#"},
      {"8/8/8/N3B3/8/5kNP/3P4/R3K2R w KQ - 0 2", "O-O#"},
      {"4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", "Rxd5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fen);
    Arena a(c.Fen);
    a.ToDepth(3);
    ASSERT_EQ(a.Ui.Recorded.size(), 1u);
    EXPECT_EQ(a.Ui.Recorded[0], a.LastPlayed());
    EXPECT_EQ(a.Ui.Sans[0], c.San);
  }
}

// Keeps every block as handed over, to read them after the search.
struct Keeper : Recorder {
  // Copies of each block taken during the call.
  std::vector<PvBlock> Kept;
  // The line text read while the call runs, to compare later with the kept copy once the search
  // has gone on.
  std::vector<std::string> LinesAtTheTime;
  void AddPvBlock(const PvBlock& b) override {
    Kept.push_back(b);
    LinesAtTheTime.push_back(b.LineText);
  }
};

TEST(PvBlock, StaysValidAfterTheCall) {
  Arena a("r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15");
  Keeper keeper;
  a.S->SetUserInterface(&keeper);
  a.ToDepth(4);
  ASSERT_GT(keeper.Kept.size(), 1u);
  for (size_t k = 0; k < keeper.Kept.size(); ++k) {
    EXPECT_EQ(keeper.Kept[k].LineText, keeper.LinesAtTheTime[k]);
    ASSERT_FALSE(keeper.Kept[k].Line.empty());
    // Dashes may be empty or dashes only; find_first_not_of returns npos in both cases.
    EXPECT_EQ(keeper.Kept[k].Dashes.find_first_not_of('-'), std::string::npos);
  }
  // The last block's line starts with the move that was played.
  EXPECT_EQ(keeper.Kept.back().Line.front(), a.LastPlayed());
}

TEST(DuringASearch, TheGamePositionIsOnTheScratchAndTheClockTicks) {
  Arena a("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const std::vector<Move> legal = LegalGameMoves(*a.Pos);
  int checked = 0;
  a.Ui.OnPoll = [&](Search& s) {
    // Checking only every 500th poll keeps the legal-move generation from slowing the search.
    if (a.Ui.Polls % 500 != 0) return;
    EXPECT_TRUE(a.Pos->Searching);
    EXPECT_EQ(LegalGameMoves(s.Scratch()), legal);
    // Castling is legal here, while e1e2 is not, because a white bishop stands on e2.
    EXPECT_TRUE(IsLegalGameMove(s.Scratch(), M("e1g1")));
    EXPECT_FALSE(IsLegalGameMove(s.Scratch(), M("e1e2")));
    ++checked;
  };
  a.ToDepth(4);
  EXPECT_GT(checked, 0);
  EXPECT_FALSE(a.Pos->Searching);
  EXPECT_EQ(a.Ui.Ticks, a.Ui.Polls) << "the clock goes at the poll's rate";
}

#ifndef NDEBUG
TEST(DuringASearchDeathTest, AGameMoveOnTheSearchingPositionStops) {
  // The threadsafe style re-runs the test binary for the death test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Arena a("r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15");
        a.Ui.OnPoll = [&](Search&) { LegalGameMoves(*a.Pos); };
        a.ToDepth(3);
      },
      "deep in a running search");
}
#endif

TEST(KeptLine, StaysWhenTheGameGoesOnAsPredictedAndGoesOtherwise) {
  Arena a("r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15");
  a.ToDepth(5);
  ASSERT_GE(a.Pos->PvLength, 3);
  // ToDepth has already played Black's move, so KeptMove(2) is the predicted White reply and
  // KeptMove(3) the move after it.
  const Move predicted = a.S->KeptMove(2), after = a.S->KeptMove(3);
  const int length = a.Pos->PvLength;

  // An identical search whose game goes on by a different move.
  Arena other("r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15");
  other.ToDepth(5);

  ASSERT_TRUE(PlayGameMove(*a.Pos, predicted));
  // When the game follows the prediction, the kept line shifts up one place and shortens by one.
  a.S->GameWentOn(predicted);
  EXPECT_EQ(a.S->KeptMove(2), after);
  EXPECT_EQ(a.Pos->PvLength, length - 1);
  EXPECT_EQ(a.S->SearchedBefore, 1);

  const std::vector<Move> replies = LegalGameMoves(*other.Pos);
  // Takes the first legal move unless it is the predicted one, in which case it takes the last.
  const Move elsewhere = replies.front() == predicted ? replies.back() : replies.front();
  other.S->GameWentOn(elsewhere);
  EXPECT_EQ(other.S->KeptMove(2).From, 0);
  EXPECT_EQ(other.S->SearchedBefore, 0);
}

TEST(Extensions, SwitchedOffTheMateBeyondTheDepthIsNotSeen) {
  // Black mates in 3 with checks: at three nominal plies only the check extensions reach it.
  const char* fen = "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1";
  Arena with(fen), without(fen);
  without.S->SearchExtensions = 0;
  with.ToDepth(3);
  without.ToDepth(3);
  // Only the search with extensions reaches the mate, so only its score lies beyond -MateRange.
  EXPECT_LT(with.S->IterationScore, -MateRange);
  EXPECT_GT(without.S->IterationScore, -MateRange);
}

}  // namespace
}  // namespace zf::testing
