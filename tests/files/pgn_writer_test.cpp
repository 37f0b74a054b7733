/*
 * Tests the PGN writer. StandardSan and CheckSuffix spell single moves in standard notation, and
 * WritePgnGame turns a start FEN, a move list and tag values into exported text. The last test
 * closes the loop with the reader: it writes random games, scans the text back with PgnScanner and
 * replays it with ReadPgnGame, which must reproduce each move and the final position.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "board/fen.h"
#include "board/game_move.h"
#include "files/pgn_index.h"
#include "files/pgn_reader.h"
#include "files/pgn_writer.h"
#include "random_games.h"
#include "test_util.h"

namespace zf {
namespace {

// Unlike the reader's generated forms, standard SAN counts only legal moves when deciding on
// disambiguation, and it writes "=" before a promotion piece.
TEST(StandardSan, LegalOnlyDisambiguationAndSigns) {
  struct Case {
    const char* Fen;
    const char* Uci;
    const char* San;  // with check sign
  };
  const Case cases[] = {
      {"4k3/8/8/7b/8/5N2/8/1N1K4 w - - 0 1", "b1d2", "Nd2"},  // the other knight is pinned
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/8/8/R7/8/R3K3 w - - 0 1", "a3a2", "R3a2"},
      {"8/7k/8/8/Q1Q5/8/Q7/4K3 w - - 0 1", "a4b3", "Qa4b3"},  // file and rank are both shared
      {"3r2k1/4P3/8/8/8/8/8/R3K2R w KQ - 0 1", "e7d8q", "exd8=Q+"},
      {"3r2k1/4P3/8/8/8/8/8/R3K2R w KQ - 0 1", "e7e8n", "e8=N"},
      {"3r2k1/4P3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "O-O"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "Qxf7#"},
  };
  for (const Case& c : cases) {
    auto pos = testing::FromFen(c.Fen);
    Move m;
    ASSERT_TRUE(ParseUciMove(c.Uci, &m));
    const std::vector<Move> legal = LegalGameMoves(*pos);
    for (const Move& l : legal)
      if (l.From == m.From && l.To == m.To && (l.Kind < KindPromoteQueen || l.Kind == m.Kind)) m = l;
    // The SAN is taken before playing, against the old position's legal list. The check sign needs
    // the position after the move, so it is added once the move is played.
    std::string san = StandardSan(*pos, m, legal);
    ASSERT_TRUE(PlayGameMove(*pos, m)) << c.Fen << " " << c.Uci;
    san += CheckSuffix(*pos, LegalGameMoves(*pos));
    EXPECT_EQ(san, c.San) << c.Fen << " " << c.Uci;
  }
}

TEST(WritePgnGame, ExportFormat) {
  auto pos = Position::Create();
  std::string text, error;
  // Black moves first at move 40, so the text starts "40... Kd7" and White's reply is 41.
  const std::vector<Move> moves = {{SquareFromName("e8"), SquareFromName("d7"), 0},
                                   {SquareFromName("e2"), SquareFromName("e4"), 0}};
  ASSERT_TRUE(WritePgnGame(*pos, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40", moves,
                           {{"White", "Anna \"die Erste\""}, {"Annotator", "Z"}, {"Result", "1/2-1/2"}}, &text,
                           &error))
      << error;
  EXPECT_EQ(text,
            "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
            "[White \"Anna \\\"die Erste\\\"\"]\n[Black \"?\"]\n[Result \"1/2-1/2\"]\n"
            "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n[Annotator \"Z\"]\n\n"
            "40... Kd7 41. e4 1/2-1/2\n\n");
  // A move that is not legal is refused, not written.
  EXPECT_FALSE(WritePgnGame(*pos, std::string(StartFen), {{SquareFromName("e2"), SquareFromName("e5"), 0}}, {},
                            &text, &error));
  // The refusal names the move in UCI form.
  EXPECT_NE(error.find("e2e5"), std::string::npos);
}

// Games written by the writer replay move for move through the reader: every replayed move is the
// one the random player chose among the generator's legal moves.
TEST(WritePgnGame, RandomGamesReplayMoveForMove) {
  auto pos = Position::Create();
  auto scratch = Position::Create();
  uint64_t rng = 12345;
  long plies = 0;
  for (int n = 0; n < 150; ++n) {
    const RandomGame g = PlayRandomGame(*pos, &rng, 240, std::string(StartFen));
    std::string text, error;
    ASSERT_TRUE(WritePgnGame(*scratch, g.StartFen, g.Moves, {{"Result", g.Result}}, &text, &error)) << error;
    // Every exported line stays under 80 characters.
    for (const std::string& line : testing::Lines(text)) ASSERT_LT(line.size(), 80u) << line;
    std::istringstream in(text);
    PgnScanner scanner(in);
    PgnGame game;
    ASSERT_TRUE(scanner.Next(game));
    const PgnReplay r = ReadPgnGame(*pos, game);
    ASSERT_EQ(r.Unmatched, 0) << "game " << n << ": " << r.FirstUnmatched << "\n" << text;
    // Comparing the full move lists, not just the final FEN, catches a different move that reaches
    // the same position.
    ASSERT_EQ(GameMoves(pos->Game), g.Moves) << "game " << n;
    EXPECT_EQ(ToFen(*pos), g.FinalFen);
    EXPECT_EQ(r.PgnResultText, g.Result);
    plies += r.HalfMoves;
  }
  // More than 9000 plies over 150 games shows the games ran long enough to exercise the writer.
  EXPECT_GT(plies, 150 * 60);
}

}  // namespace
}  // namespace zf
