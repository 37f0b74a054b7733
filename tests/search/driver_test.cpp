// The computer move driver: mates, the end of the game, stops, the book at the root, hints.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "helpers.h"

namespace zf::testing {
namespace {

struct MateCase {
  const char* Fen;
  const char* Move;  // the one mating move, or "" when there are several
  int Score;         // white-positive
  const char* Shown;
};

TEST(ComputerMove, FindsAndPlaysMates) {
  const MateCase cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 16000, "Matt in 0"},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "d5f6", 15998, "Matt in 2"},
      {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "g2g1", -15998, "Matt in 2"},
      {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "f6a6", 15996, "Matt in 4"},
      {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", "", -15996, "Matt in 4"},
  };
  for (const MateCase& c : cases) {
    SCOPED_TRACE(c.Fen);
    Arena a(c.Fen);
    const int side = a.Pos->SideToMove;
    a.ToDepth(8);
    EXPECT_EQ(a.S->IterationScore, c.Score);
    ASSERT_EQ(a.Pos->Game.GameIndex - (side == Black ? 1 : 0), 1) << "one move played";
    if (*c.Move) {
      EXPECT_EQ(Text(a.LastPlayed()), c.Move);
    }
    EXPECT_NE(a.Pos->SideToMove, side);
    EXPECT_EQ(a.Ui.Records, 1);
    ASSERT_FALSE(a.Ui.Blocks.empty());
    EXPECT_NE(a.Ui.Blocks.back().Score.find(std::string("Bewertung-> ") + c.Shown + "     Zeit->"), std::string::npos)
        << a.Ui.Blocks.back().Score;
    // The mover's mate is marked in the line; only a mate by the move itself is announced after it.
    EXPECT_EQ(a.Ui.Blocks.back().Line.substr(a.Ui.Blocks.back().Line.size() - 2), "++");
    const std::vector<std::string> announced =
        c.Score == 16000 || c.Score == -16000 ? std::vector<std::string>{"Schachmatt !!!"} : std::vector<std::string>{};
    EXPECT_EQ(a.Ui.Messages, announced);
    // The moves of the game after the mate leave the loser no legal move (mate in 1 only).
    if (announced.size()) {
      EXPECT_TRUE(LegalGameMoves(*a.Pos).empty());
    }
  }
}

TEST(ComputerMove, MatesByCastlingAndEnPassantAreNotTakenForStalemate) {
  // The mated side has no legal move and is in check by the castling rook, or by the line the
  // pawn taken en passant opened.
  const struct {
    const char* Fen;
    const char* Move;
  } cases[] = {
      {"8/8/8/N3B3/8/5kNP/3P4/R3K2R w KQ - 0 2", "e1g1"},
      {"8/8/8/N3B3/8/3k2NP/5P2/R3K2R w KQ - 0 2", "e1c1"},
      {"6k1/6pp/6N1/3pP3/8/8/B7/1K6 w - d6 0 2", "e5d6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fen);
    Arena a(c.Fen);
    a.ToDepth(2);
    EXPECT_EQ(a.S->IterationScore, MateScore);
    EXPECT_EQ(Text(a.LastPlayed()), c.Move);
    EXPECT_EQ(a.Ui.Messages, std::vector<std::string>{"Schachmatt !!!"});
  }
}

TEST(ComputerMove, AnnouncesTheEndOfTheGameWithoutMoving) {
  const struct {
    const char* Fen;
    const char* Message;
  } cases[] = {
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "Schwarz ist Patt !!! "},
      {"8/8/8/8/8/6k1/5q2/7K w - - 0 1", "Weis ist Patt !!! "},
      {"R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "Schwarz ist Schachmatt !!!"},
      {"6k1/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", "Weis ist Schachmatt !!!"},
      // checked by a pawn, with the right to castle: castling is no way out
      {"k7/8/8/8/8/2pp2p1/2pp2p1/4K2R w K - 0 1", "Weis ist Schachmatt !!!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fen);
    Arena a(c.Fen);
    a.S->AnalysisOn = 0;
    a.ToDepth(4);
    EXPECT_EQ(a.Ui.Messages, std::vector<std::string>{c.Message});
    EXPECT_EQ(a.Pos->Game.GameLength, 0) << "no move played";
    EXPECT_EQ(ToFen(*a.Pos), std::string(c.Fen));
    EXPECT_EQ(a.Ui.Unchecked, 1);
    EXPECT_EQ(a.S->StalemateFound, std::string(c.Message).find("Patt") != std::string::npos ? 1 : 0);
  }
}

TEST(ComputerMove, EndOfGameIsFoundEvenWhenTheTimeIsGoneAtOnce) {
  // A zero time limit ends the first iteration before its re-search: the game end must still be
  // seen, and no move made up.
  Arena a("R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
  a.S->MoveTimeLimit = 0;
  a.S->DepthLimit = 0;
  a.S->ComputerMove();
  EXPECT_EQ(a.Ui.Messages, std::vector<std::string>{"Schwarz ist Schachmatt !!!"});
  EXPECT_EQ(a.Ui.Records, 0);
}

// Start is the one way in: its limits hold for that search alone, and a game time limit reports
// what it has left.
TEST(ComputerMove, StartLeavesTheLimitFieldsAsItFoundThem) {
  Arena a("4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1");
  a.S->MoveTimeLimit = 777;
  a.S->DepthLimit = 5;
  a.S->GameTimeLeft = 0;
  a.S->UseBook = 1;
  SearchLimits limits;
  limits.MoveTimeMs = 50;
  limits.GameTimeMs = 3000;
  limits.Book = false;
  const SearchResult r = a.S->Start(limits);
  EXPECT_EQ(r.Outcome, SearchOutcome::Played);
  EXPECT_GT(r.GameTimeLeft, 0);
  EXPECT_LE(r.GameTimeLeft, 3000);
  EXPECT_EQ(a.S->MoveTimeLimit, 777);
  EXPECT_EQ(a.S->DepthLimit, 5);
  EXPECT_EQ(a.S->GameTimeLeft, 0);
  EXPECT_EQ(a.S->UseBook, 1);
  EXPECT_EQ(a.S->HintMode, 0);
  limits.Hint = true;
  EXPECT_EQ(a.S->Start(limits).Outcome, SearchOutcome::HintFound);
  EXPECT_EQ(a.S->HintMode, 0);
}

TEST(ComputerMove, RepetitionOfTheGameScoresZero) {
  // Black is a queen down; its knight can go back to f6 for the third time.
  const std::string fen = "4k1n1/8/8/8/8/8/8/3QK1N1 w - - 0 1";
  const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3"};
  Arena repeated(fen, shuffle);
  repeated.ToDepth(4);
  EXPECT_EQ(repeated.S->IterationScore, 0);
  EXPECT_EQ(Text(repeated.LastPlayed()), "g8f6");

  // The same position without that history is simply lost for black.
  Arena fresh("4k1n1/8/8/8/8/5N2/8/3QK3 b - - 0 1");
  fresh.ToDepth(4);
  EXPECT_GT(fresh.S->IterationScore, 500);
}

TEST(ComputerMove, OneRepetitionIsADraw) {
  // Black, a queen down, can bring its knight back to f6 once more: the position after that
  // stood in the game before, with white to move, and so scores as a draw.
  const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"};
  Arena a("4k1n1/8/8/8/8/8/8/3QK1N1 w - - 0 1", shuffle);
  a.ToDepth(4);
  EXPECT_EQ(a.S->IterationScore, 0);
  EXPECT_EQ(Text(a.LastPlayed()), "g8f6");

  // White, a queen up, does not walk into that repetition: any other move keeps the advantage.
  Arena ahead("4k1n1/8/8/8/8/8/8/3QK1N1 w - - 0 1", {"g1f3", "g8f6", "f3g1", "f6g8"});
  ahead.ToDepth(4);
  EXPECT_GT(ahead.S->IterationScore, 500);
  EXPECT_NE(Text(ahead.LastPlayed()), "g1f3");
}

TEST(ComputerMove, AGameFromAFreshPositionKnowsItsFirstPosition) {
  // No set-up before the moves: the start position still counts for repetitions.
  auto pos = Position::Create();
  std::string error;
  ASSERT_TRUE(PlayUciMoves(*pos, "g1f3 g8f6 f3g1", &error)) << error;
  Search s(*pos, 1 << 16);
  s.UseBook = 0;
  s.DepthLimit = 2;
  s.MoveTimeLimit = 1000000000;
  s.ComputerMove();
  ASSERT_EQ(s.GameKeyCount, 4);
  EXPECT_EQ(s.GameKeys[3], pos->StartKey);
}

TEST(ComputerMove, HintLeavesTheGameAsItWas) {
  // After d7-d5 beside the pawn on e5, e5xd6 stays legal after a hint search.
  Arena a("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", {"d7d5"});
  const std::string before = ToFen(*a.Pos);
  a.S->HintMode = 1;
  const SearchResult hint = a.ToDepth(3);
  EXPECT_EQ(hint.Outcome, SearchOutcome::HintFound);
  EXPECT_EQ(a.Pos->Game.GameIndex, 2) << "a hint plays nothing";
  EXPECT_TRUE(IsLegalGameMove(*a.Pos, hint.BestMove)) << Text(hint.BestMove);
  EXPECT_EQ(ToFen(*a.Pos), before);
  EXPECT_TRUE(PlayGameMove(*a.Pos, M("e5d6")));
}

TEST(ComputerMove, AspirationWindowIsSearchedAgainWhenTheScoreJumps) {
  // White wins the queen (fail high); black wins the queen (fail low, seen from white).
  const struct {
    const char* Fen;
    const char* Move;
    int Sign;
  } cases[] = {
      {"4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", "d2d5", 1},
      {"4k3/3r4/8/8/3Q4/8/8/4K3 b - - 0 1", "d7d4", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fen);
    Arena a(c.Fen);
    a.ToDepth(1);
    EXPECT_EQ(a.S->AspirationResearches, 1);
    EXPECT_EQ(Text(a.LastPlayed()), c.Move);
    EXPECT_GT(c.Sign * (a.S->IterationScore - a.S->RootEval), 700);
    EXPECT_EQ(a.S->LastScore, a.S->IterationScore);
  }
}

constexpr const char* Middlegame = "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15";

TEST(ComputerMove, TimeStopPlaysTheLastCompleteLine) {
  Arena a(Middlegame);
  a.S->PollInterval = 1024;
  a.S->MoveTimeLimit = 60;
  a.S->ComputerMove();
  ASSERT_FALSE(a.Ui.Blocks.empty());
  EXPECT_EQ(Text(a.LastPlayed()), Text(a.Ui.Blocks.back().First));
}

TEST(ComputerMove, StopWithoutPendingEventPlaysTheLineShownLast) {
  // A stop that comes in the middle of an iteration must not let a half-searched root move in.
  Arena a(Middlegame);
  size_t blocksAtStop = 0;
  a.Ui.OnPoll = [&](Search& s) {
    if (blocksAtStop == 0 && s.Pos.SearchDepth >= 5 && a.Ui.Polls % 5000 == 0) {
      s.StopSearch = 1;
      blocksAtStop = a.Ui.Blocks.size();
    }
  };
  a.ToDepth(20);
  ASSERT_GT(blocksAtStop, 0u);
  EXPECT_EQ(a.Ui.Blocks.size(), blocksAtStop) << "nothing shown after the stop";
  EXPECT_EQ(Text(a.LastPlayed()), Text(a.Ui.Blocks.back().First));
}

TEST(ComputerMove, UserInputStopsTheSearchWithoutAMove) {
  // Whatever the search did with castling, en passant and promotions, the game stands as before.
  for (const char* fen : {Middlegame, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r3k2r/1P4P1/8/3q4/3Q4/8/1p4p1/R3K2R b KQkq - 0 1", "8/8/3k4/8/2Pp4/8/8/3RK3 b - c3 0 1"}) {
    SCOPED_TRACE(fen);
    Arena a(fen);
    const std::string before = ToFen(*a.Pos);
    std::vector<int> pieces(a.Pos->PieceList, a.Pos->PieceList + PieceListSize);
    a.Ui.OnPoll = [&](Search& s) {
      if (a.Ui.Polls == 3000) s.StopSearch = s.PendingEvent = 1;
    };
    a.ToDepth(20);
    EXPECT_EQ(a.Pos->Game.GameLength, 0);
    EXPECT_EQ(ToFen(*a.Pos), before);
    EXPECT_EQ(std::vector<int>(a.Pos->PieceList, a.Pos->PieceList + PieceListSize), pieces);
    EXPECT_EQ(a.Ui.Records, 0);
    EXPECT_EQ(a.S->StopSearch, 0);
    EXPECT_EQ(a.S->PendingEvent, 1) << "left for the event loop";
  }
}

TEST(ComputerMove, AnalysisNeverPlaysAndEndsOnStop) {
  Arena a(Middlegame);
  a.S->AnalysisOn = 1;
  a.S->MoveTimeLimit = 2000000000;
  a.Ui.OnPoll = [&](Search& s) {
    if (a.Ui.Polls == 20000) s.StopSearch = 1;
  };
  a.S->ComputerMove();
  EXPECT_EQ(a.Ui.Records, 0);
  EXPECT_EQ(a.S->StopSearch, 0);
  EXPECT_TRUE(IsLegalGameMove(*a.Pos, a.S->KeptMove(2)));
}

// A book that always offers one move.
BookProbeResult Offer(int from, int to, int* probes) {
  ++*probes;
  BookProbeResult r;
  r.Candidates.push_back({from, to, 1, 0, 0});
  r.BookFrom = from;
  r.BookTo = to;
  r.Opened = true;
  return r;
}

TEST(ComputerMove, BookMovesArePlayedOnlyWhenLegalAndNeverAsAHint) {
  const struct {
    const char* Fen;
    const char* Offered;
    bool Hint;
    bool Played;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "b1c3", false, true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "b1c3", true, false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e5", false, false},  // not a move
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", false, false},  // the knight is pinned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Fen) + " " + c.Offered + (c.Hint ? " hint" : ""));
    Arena a(c.Fen);
    const Move offered = M(c.Offered);
    int probes = 0;
    a.S->UseBook = 1;
    a.S->ProbeBook = [&](Search&) { return Offer(offered.From, offered.To, &probes); };
    a.S->HintMode = c.Hint ? 1 : 0;
    a.S->MoveTimeLimit = 50;
    const SearchResult result = a.S->ComputerMove();
    EXPECT_EQ(probes, 1);
    if (c.Played) {
      EXPECT_EQ(Text(a.LastPlayed()), c.Offered);
      EXPECT_EQ(a.S->NodeCount, 0) << "played without a search";
    } else if (c.Hint) {
      EXPECT_EQ(a.Pos->Game.GameIndex, 0) << "a hint plays nothing";
      EXPECT_TRUE(IsLegalGameMove(*a.Pos, result.BestMove));
      EXPECT_GT(a.S->NodeCount, 0) << "the hint comes from the search";
    } else {
      ASSERT_EQ(a.Pos->Game.GameIndex, 1);
      EXPECT_NE(Text(a.LastPlayed()), c.Offered);
    }
  }
}

TEST(ComputerMove, TheBookReadCountsAgainstTheMoveTime) {
  // A slow book read leaves less time to think, or the clock runs out on a large book.
  Arena a{std::string(StartFen)};
  int probes = 0;
  a.S->UseBook = 1;
  a.S->ProbeBook = [&](Search&) {
    ++probes;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return BookProbeResult{};
  };
  a.S->MoveTimeLimit = 100;
  a.S->ComputerMove();
  ASSERT_GE(probes, 1);
  ASSERT_EQ(a.Pos->Game.GameIndex, 1);
  EXPECT_GE(a.S->Elapsed, 300);
}

TEST(ComputerMove, ANewGameIndexesTheBookBeforeTheClockRuns) {
  const std::string book = ::testing::TempDir() + "zf-driver-buch-" + std::to_string(getpid());
  std::remove(book.c_str());
  auto game = Position::Create();
  std::string error;
  ASSERT_TRUE(PlayUciMoves(*game, "g1f3 d7d5", &error)) << error;
  ASSERT_TRUE(AppendToBook(book, EncodeBookRecord(game->Game, "1-0"), &error)) << error;

  Arena a{std::string(StartFen)};
  a.S->BookPath = book;
  a.S->UseBook = 1;
  a.S->NewGame();
  EXPECT_EQ(a.S->Book.Records(), 1);
  a.S->MoveTimeLimit = 50;
  a.S->ComputerMove();
  EXPECT_EQ(Text(a.LastPlayed()), "g1f3");
  std::remove(book.c_str());
}

TEST(ComputerMove, BookIsLeftAloneFromTheTwentiethHalfMove) {
  std::vector<std::string> moves;
  for (int k = 0; k < 5; ++k)
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) moves.push_back(m);
  Arena a{std::string(StartFen), moves};
  int probes = 0;
  a.S->UseBook = 1;
  a.S->ProbeBook = [&](Search&) { return Offer(SquareFromName("e2"), SquareFromName("e4"), &probes); };
  a.ToDepth(2);
  EXPECT_EQ(probes, 0);
}

TEST(ComputerMove, KeptLineThatDoesNotFitIsNotPlayed) {
  // A kept root move from another game must never be played, even when time is up at once.
  Arena a(Middlegame);
  a.Pos->PvFrom[2] = SquareFromName("e2");
  a.Pos->PvTo[2] = SquareFromName("e4");
  a.Pos->PvLength = 2;
  a.S->SearchedBefore = 1;
  a.S->MoveTimeLimit = 0;
  a.S->ComputerMove();
  ASSERT_EQ(a.Pos->Game.GameIndex, 2);
  Arena check(Middlegame);
  EXPECT_TRUE(IsLegalGameMove(*check.Pos, a.LastPlayed())) << Text(a.LastPlayed());
  // With no root move known the time limit waits for the first iteration's line.
  ASSERT_FALSE(a.Ui.Blocks.empty());
  EXPECT_EQ(Text(a.LastPlayed()), Text(a.Ui.Blocks.back().First));
}

TEST(ComputerMove, LaterSearchesStartFromTheKeptLine) {
  // After a move of its own the engine starts one ply past the length of the line it kept
  // (at most 8); after a new game at one ply.
  Arena a(Middlegame);
  a.ToDepth(5);
  ASSERT_EQ(a.S->SearchedBefore, 1);
  const int kept = std::clamp(a.Pos->PvLength, 1, 8);
  ASSERT_GT(kept, 1) << "a line to keep";
  a.Ui.Headers.clear();
  // Only the first header matters: the search stops once it is shown.
  a.Ui.OnPoll = [&](Search& s) {
    if (!a.Ui.Headers.empty()) s.StopSearch = 1;
  };
  a.ToDepth(9);
  a.Ui.OnPoll = nullptr;
  ASSERT_FALSE(a.Ui.Headers.empty());
  EXPECT_EQ(a.Ui.Headers.front().substr(0, 10), "Tiefe-> " + std::to_string(kept) + "/");

  a.S->NewGame();
  a.Ui.Headers.clear();
  a.ToDepth(2);
  EXPECT_EQ(a.Ui.Headers.front().substr(0, 10), "Tiefe-> 1/");
}

TEST(ComputerMove, DepthCapEndsTheIterations) {
  // Bare kings: nothing ends the deepening but the cap of 49.
  Arena a("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  a.S->PollInterval = 1024;
  a.ToDepth(60);
  ASSERT_EQ(a.Pos->Game.GameIndex, 1);
  EXPECT_EQ(a.Pos->SearchDepth, 49);
  EXPECT_EQ(a.Pos->Ply, 1);
}

}  // namespace
}  // namespace zf::testing
