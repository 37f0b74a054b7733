/*
 * Tests the PGN reader, which splits a game's move text into tokens, matches each token against
 * the legal moves of the current position and replays a scanned game into a Position. While
 * replaying it reports headings, the result and any tokens left unplayed. GenerateSanTexts gives
 * the reader's own move spellings, and PlaySanMove plays one token, leaving the position untouched
 * when it fails. SplitMoveTokens strips move numbers, comments and variations, and ReadPgnGame
 * ties these steps together for one game. Several tests replay games scanned from fixture files.
 * The last one feeds damaged and random text through PgnScanner to check that the counting rules
 * hold on any input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "board/fen.h"
#include "board/game_move.h"
#include "files/pgn_index.h"
#include "files/pgn_reader.h"
#include "test_util.h"

namespace zf {
namespace {

using testing::Fixture;

// Keeps only the text of each generated move, in generation order.
std::vector<std::string> Texts(Position& pos) {
  std::vector<std::string> texts;
  for (const SanMove& m : GenerateSanTexts(pos)) texts.push_back(m.Text);
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

TEST(SanTexts, FollowThePickingOrderAndTheGeneratedForms) {
  auto pos = Position::Create();
  // Generated texts must line up one for one with LegalGameMoves: same length, and the same from,
  // to and kind at each index. That way an index picked in one list names the same move in the
  // other.
  const std::vector<SanMove> start = GenerateSanTexts(*pos);
  const std::vector<Move> legal = LegalGameMoves(*pos);
  ASSERT_EQ(start.size(), legal.size());
  for (size_t i = 0; i < legal.size(); ++i) EXPECT_EQ(Move({start[i].From, start[i].To, start[i].Kind}), legal[i]);

  struct Case {
    const char* Fen;
    std::vector<std::string> Want;
  };
  // Only the presence of each wanted text is checked, not the full list. The reader's own forms
  // name the file for both knights even when one is pinned, and they promote without "=".
  const Case cases[] = {
      // Knights of both files, the f3 one pinned: both still disambiguated by file.
      {"4k3/8/8/7b/8/5N2/8/1N1K4 w - - 0 1", {"Nbd2", "Nfd2", "Ne5"}},
      // Rooks on one file: by rank.
      {"4k3/8/8/8/8/R7/8/R3K3 w - - 0 1", {"R1a2", "R3a2"}},
      // Promotions without "=", captures with the pawn's file, castling, en passant.
      {"3r2k1/4P3/8/8/8/8/8/R3K2R w KQ - 0 1", {"e8Q", "e8N", "exd8Q", "exd8N", "O-O", "O-O-O"}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {"exd6", "e6"}},
  };
  for (const Case& c : cases) {
    pos = testing::FromFen(c.Fen);
    const std::vector<std::string> texts = Texts(*pos);
    for (const std::string& want : c.Want) EXPECT_TRUE(Has(texts, want)) << c.Fen << " lacks " << want;
    // Generating texts must not change the board.
    EXPECT_EQ(ToFen(*pos), std::string(c.Fen)) << "the position must be left as it was";
  }
}

TEST(PlaySan, AcceptsGeneratedAndStandardForms) {
  struct Case {
    const char* Fen;
    const char* Token;
    const char* Played;  // UCI text, "" when nothing may be played
  };
  // A bare pawn move to the last rank promotes to a queen. The forms "=", parentheses, check
  // signs, annotation glyphs, zeros in castling and a from-square with or without a dash are all
  // accepted.
  const Case cases[] = {
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8Q", "e7e8q"},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", "e7e8q"},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8", "e7e8q"},
      {"4k3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", ""},  // blocked by the king
      {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=N", "e7d8n"},
      {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=Q+", "e7d8q"},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=R", "e7e8r"},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8(B)", "e7e8b"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O+", "e1g1"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0", "e1g1"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0-0", "e1c1"},
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "O-O-O", "e8c8"},
      // The f3 knight is pinned by the h5 bishop: standard SAN leaves the file out.
      {"4k3/8/8/7b/8/5N2/8/1N1K4 w - - 0 1", "Nd2", "b1d2"},
      {"4k3/8/8/7b/8/5N2/8/1N1K4 w - - 0 1", "Nbd2", "b1d2"},
      {"4k3/8/8/7b/8/5N2/8/1N1K4 w - - 0 1", "Nfd2", ""},  // pinned: illegal
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", ""},    // two knights can go: ambiguous
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nf3d2", "f3d2"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3!?", "g1f3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4!!", "e2e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Ng1-f3", "g1f3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e5", ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf6", ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Xy9", ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "--", ""},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},
  };
  for (const Case& c : cases) {
    auto pos = testing::FromFen(c.Fen);
    const bool played = PlaySanMove(*pos, c.Token);
    EXPECT_EQ(played, *c.Played != 0) << c.Fen << " " << c.Token;
    if (played && *c.Played) {
      // The played move is the last game entry, at GameIndex - 1. It is compared in UCI form so
      // the promotion piece is checked too.
      const GameEntry& e = pos->Game[pos->Game.GameIndex - 1];
      EXPECT_EQ(UciMoveText({e.From, e.To, e.Kind}), c.Played) << c.Fen << " " << c.Token;
    }
    // A refused token must leave the position exactly as the FEN gave it.
    if (!played) {
      EXPECT_EQ(ToFen(*pos), std::string(c.Fen)) << c.Token;
    }
  }
}

TEST(MoveTokens, CleaningAndSplitting) {
  struct Case {
    const char* Text;
    std::vector<std::string> Tokens;
    const char* Marker;
  };
  // Each case gives the tokens left after cleaning and the termination marker found.
  const Case cases[] = {
      // Comment after white's first move, variation with a black move number, a glyph.
      {"1. e4 {Best} e5 (1... c5 2. Nf3) 2. Nf3 $1 Nc6 *", {"e4", "e5", "Nf3", "Nc6"}, "*"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 1-0", {"e4", "e5", "Nf3", "Nc6", "Bb5"}, "1-0"},
      {"1. e4 {x} 1... e5 2. Nf3 2...Nc6 1/2-1/2", {"e4", "e5", "Nf3", "Nc6"}, "1/2-1/2"},
      {"12...Nf6 13. Qd2 0-1", {"Nf6", "Qd2"}, "0-1"},
      // Nested variations; a comment hides parentheses inside a variation.
      {"1. d4 (1. e4 e5 (1... c5 {a (note}) 2. Nf3) 1... d5 +- 2. c4 !? =", {"d4", "d5", "c4"}, ""},
      {"1. e4e5", {"e4e5"}, ""},
      {"1. e4 e5 1-0 2. Nf3", {"e4", "e5"}, "1-0"},
      {"1. e4$1 d5 2. exd5 e.p. -- 3. Nf3", {"e4", "d5", "exd5", "--", "Nf3"}, ""},
      {"", {}, ""},
  };
  // Tokens after a termination marker are dropped, and "e4e5" without a space stays one token.
  // "e.p." and the glyphs "+-", "!?" and "=" are removed, while "--" is kept for the replay to
  // judge.
  for (const Case& c : cases) {
    // The marker starts as "stale" to prove that SplitMoveTokens writes it even when it finds no
    // marker.
    std::string marker = "stale";
    EXPECT_EQ(SplitMoveTokens(c.Text, &marker), c.Tokens) << c.Text;
    EXPECT_EQ(marker, c.Marker) << c.Text;
  }
  // Each comment or outer variation, with whatever it nests, is replaced by one space, so b, d, e
  // and f vanish and a, c and g end up single-spaced.
  EXPECT_EQ(RemoveCommentsAndVariations("a{b}c(d(e)f)g"), "a c g");
}

// Games with their true moves in a "UciMoves" tag replay to the position those moves reach.
TEST(ReadPgnGame, FixturesReplayToTheirTruePositions) {
  // truth is built separately, from the FEN tag or the start position, by playing the UciMoves
  // tag. pos is built by the reader from the SAN move text.
  auto pos = Position::Create();
  auto truth = Position::Create();
  int checked = 0;
  for (const char* file : {"standard_forms.pgn", "annotated.pgn", "setup.pgn"}) {
    PgnGames games;
    std::string error;
    ASSERT_TRUE(ScanPgnFile(Fixture(file), &games, &error)) << error;
    for (int n = 1; n <= games.PgnGameCount; ++n) {
      const PgnGame& game = games.Games[n];
      bool hasFen = false;
      const std::string fen = TagValue(game, "FEN", &hasFen);
      ASSERT_TRUE(SetFromFen(*truth, hasFen ? fen : std::string(StartFen), &error)) << error;
      std::istringstream moves(TagValue(game, "UciMoves"));
      int count = 0;
      for (std::string text; moves >> text; ++count) {
        Move m;
        ASSERT_TRUE(ParseUciMove(text, &m));
        ASSERT_TRUE(PlayGameMove(*truth, m)) << file << " game " << n << " " << text;
      }
      const PgnReplay r = ReadPgnGame(*pos, game);
      EXPECT_EQ(r.Unmatched, 0) << file << " game " << n << ": " << r.FirstUnmatched;
      // HalfMoves must equal the number of UCI moves, so no SAN token was skipped or doubled.
      EXPECT_EQ(r.HalfMoves, count) << file << " game " << n;
      EXPECT_EQ(ToFen(*pos), ToFen(*truth)) << file << " game " << n;
      EXPECT_EQ(r.FromStartPosition, !hasFen) << file << " game " << n;
      ++checked;
    }
  }
  // The three fixtures hold six such games. A lower count would mean fewer games were scanned and
  // checked.
  EXPECT_EQ(checked, 6);
}

TEST(ReadPgnGame, ResultsHeadingsAndUnplayableGames) {
  auto pos = Position::Create();
  // Builds a game straight from tag lines and move text, without a scan.
  auto game = [](std::vector<std::string> tags, std::string moves) {
    PgnGame g;
    for (const std::string& t : tags) g.Tags.push_back(t);
    g.MoveText = std::move(moves);
    return g;
  };
  PgnReplay r = ReadPgnGame(*pos, game({"[White \"Anna\"]", "[Black \"Bert\"]", "[Result \"1-0\"]"}, "1. e4 1-0 "));
  // Headings put four spaces between name and score, and a 1-0 result gives 1 to White and 0 to
  // Black.
  EXPECT_EQ(r.WhiteHeading, "Anna    [ 1 ]");
  EXPECT_EQ(r.BlackHeading, "Bert    [ 0 ]");
  EXPECT_EQ(r.PgnResultText, "1-0");
  r = ReadPgnGame(*pos, game({"[White \"A\"]", "[Black \"B\"]", "[Result \"1/2-1/2\"]"}, ""));
  EXPECT_EQ(r.WhiteHeading, "A    [ 1/2 ]");
  EXPECT_EQ(r.BlackHeading, "B    [ 1/2 ]");
  r = ReadPgnGame(*pos, game({"[White \"A\"]", "[Black \"B\"]", "[Result \"*\"]"}, ""));
  // An unfinished game shows "*" on White's side and an empty bracket on Black's.
  EXPECT_EQ(r.WhiteHeading, "A    [ * ]");
  EXPECT_EQ(r.BlackHeading, "B    [  ]");
  // Without a Result tag the termination marker counts; without either, the names stay alone.
  r = ReadPgnGame(*pos, game({"[White \"A\"]", "[Black \"B\"]"}, "1. e4 e5 0-1 "));
  EXPECT_EQ(r.PgnResultText, "0-1");
  r = ReadPgnGame(*pos, game({"[White \"A\"]", "[Black \"B\"]"}, "1. e4 e5 "));
  EXPECT_EQ(r.PgnResultText, "");
  EXPECT_EQ(r.WhiteHeading, "A");

  // The first move that fits nothing ends the replay; the rest would be played in a wrong position.
  r = ReadPgnGame(*pos, game({}, "1. e4 e5 2. Nf3 Nf3 3. Bc4 Nc6 * "));
  // After e4, e5 and Nf3 the second Nf3 fails. It and the two tokens after it, Bc4 and Nc6, make 3
  // unmatched, and the game holds 3 entries.
  EXPECT_EQ(r.HalfMoves, 3);
  EXPECT_EQ(r.Unmatched, 3);
  EXPECT_EQ(r.FirstUnmatched, "Nf3");
  EXPECT_EQ(pos->Game.GameIndex, 3);

  // An empty board is refused as a start: Problem is set, nothing is played and the one token
  // counts as unmatched.
  r = ReadPgnGame(*pos, game({"[SetUp \"1\"]", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]"}, "1. e4 * "));
  EXPECT_FALSE(r.Problem.empty());
  EXPECT_FALSE(r.FromStartPosition);
  EXPECT_EQ(r.HalfMoves, 0);
  EXPECT_EQ(r.Unmatched, 1);

  // A FEN tag holding the start position is a game from the start.
  r = ReadPgnGame(*pos, game({"[SetUp \"1\"]", "[FEN \"" + std::string(StartFen) + "\"]"}, "1. e4 * "));
  EXPECT_TRUE(r.FromStartPosition);
  EXPECT_EQ(r.HalfMoves, 1);

  // The game pushed here lands in slot 1, after the table's slot 0, so only PgnCurrentGame 1 finds
  // it and 0 is refused.
  PgnGames table;
  table.Games.push_back(game({}, "1. d4 * "));
  table.PgnCurrentGame = 0;
  EXPECT_FALSE(ReadPgnGame(*pos, table, &r));
  table.PgnCurrentGame = 1;
  ASSERT_TRUE(ReadPgnGame(*pos, table, &r));
  EXPECT_EQ(r.HalfMoves, 1);
}

// Moves the replay cannot play are counted and named, never dropped without a word.
TEST(ReadPgnGame, MovesLeftUnplayedAreReported) {
  struct Case {
    const char* Moves;
    int HalfMoves;
    int Unmatched;
    const char* First;
    const char* Says;
  };
  // Each case gives the half-moves played, the tokens not played, the first of them and a piece of
  // the warning. Cases without warning text must leave Warning empty.
  const Case cases[] = {
      {"1. Pe4 d5 2. Pxd5 Qxd5 3. Pd4 * ", 5, 0, "", ""},
      {"1. e4 (1. d4 d5 2. c4 e5 2. Nf3 Nc6 1-0 ", 1, 6, "(", "\"(\" never closed: 6 move tokens after it not replayed"},
      {"1. e4 e5 2. -- Nc6 3. Nf3 * ", 2, 3, "--", "null move \"--\" after 2 half-moves: the replay stops there"},
      {"1. e4 e5 2. Nf3 Z0 3. Bc4 * ", 3, 2, "Z0", "null move \"Z0\" after 3 half-moves"},
      {"1. e4 e5 2. Nf3 Nf3 3. Bc4 * ", 3, 2, "Nf3", "\"Nf3\" fits no move after 3 half-moves"},
      {"1. e4 e5 2. Nf3 Nf3 (2... Nc6 3. Bc4 * ", 3, 3, "Nf3", "\"(\" never closed: 2 move tokens"},
      {"1. e4 e5 2. Nf3 (2. Bc4 (2. d4) Nc6) Nc6 * ", 4, 0, "", ""},
  };
  // In the unclosed case, e4 is played, and the six tokens after "(" (d4, d5, c4, e5, Nf3 and Nc6)
  // make the 6. In the "--" case, the null move, Nc6 and Nf3 make 3 after 2 half-moves.
  auto pos = Position::Create();
  for (const Case& c : cases) {
    PgnGame game;
    game.MoveText = c.Moves;
    // "Pe4" with a pawn letter plays, and "Z0" is reported as a null move like "--". A bad token
    // before an unclosed "(" counts itself plus the two tokens inside it.
    const PgnReplay r = ReadPgnGame(*pos, game);
    EXPECT_EQ(r.HalfMoves, c.HalfMoves) << c.Moves;
    EXPECT_EQ(r.Unmatched, c.Unmatched) << c.Moves;
    EXPECT_EQ(r.FirstUnmatched, c.First) << c.Moves;
    if (*c.Says)
      EXPECT_NE(r.Warning.find(c.Says), std::string::npos) << c.Moves << ": " << r.Warning;
    else
      EXPECT_EQ(r.Warning, "") << c.Moves;
  }
  PgnGame unclosed;
  unclosed.MoveText = cases[1].Moves;
  EXPECT_EQ(ReadPgnGame(*pos, unclosed).PgnResultText, "1-0") << "the result inside the open variation counts";
}

TEST(ReadPgnGame, LongGamesAndFixtureEdgeCases) {
  auto pos = Position::Create();
  std::string text;
  // Three hundred rounds of four knight moves, out and back, give 1200 half-moves that end on the
  // start placement.
  for (int i = 0; i < 300; ++i) {
    text += std::to_string(2 * i + 1) + ". Nf3 Nf6 " + std::to_string(2 * i + 2) + ". Ng1 Ng8 ";
  }
  PgnGame longGame;
  longGame.MoveText = text + "1/2-1/2 ";
  PgnReplay r = ReadPgnGame(*pos, longGame);
  EXPECT_EQ(r.HalfMoves, 1200);
  EXPECT_EQ(r.Unmatched, 0);
  EXPECT_EQ(pos->Game.GameLength, 1200);
  // Only the first 48 characters are compared, which stops before the move counters that 1200
  // half-moves have changed.
  EXPECT_EQ(ToFen(*pos).substr(0, 48), std::string(StartFen).substr(0, 48));

  struct Case {
    const char* File;
    int Game;
    int HalfMoves;
    int Unmatched;
    const char* Result;
  };
  // Each case gives the game number, half-moves, unmatched tokens and result text. Game 2 of
  // truncated.pgn has one token it cannot play.
  const Case cases[] = {
      {"truncated.pgn", 1, 2, 0, "*"},      {"truncated.pgn", 2, 4, 1, "1-0"},
      {"no_event.pgn", 1, 7, 0, "1-0"},     {"no_event.pgn", 2, 4, 0, "0-1"},
      {"many_tags.pgn", 1, 3, 0, "1/2-1/2"}, {"latin1.pgn", 1, 3, 0, "1-0"},
      {"no_result.pgn", 1, 3, 0, "0-1"},    {"no_result.pgn", 2, 2, 0, ""},
  };
  for (const Case& c : cases) {
    PgnGames games;
    std::string error;
    ASSERT_TRUE(ScanPgnFile(Fixture(c.File), &games, &error)) << error;
    ASSERT_LE(c.Game, games.PgnGameCount) << c.File;
    r = ReadPgnGame(*pos, games.Games[c.Game]);
    EXPECT_EQ(r.HalfMoves, c.HalfMoves) << c.File << " " << c.Game;
    EXPECT_EQ(r.Unmatched, c.Unmatched) << c.File << " " << c.Game;
    EXPECT_EQ(r.PgnResultText, c.Result) << c.File << " " << c.Game;
  }
  // Tags past the 19th are read: names and result of many_tags.pgn sit at 22 to 25.
  PgnGames games;
  std::string error;
  ASSERT_TRUE(ScanPgnFile(Fixture("many_tags.pgn"), &games, &error));
  r = ReadPgnGame(*pos, games.Games[1]);
  EXPECT_EQ(r.WhiteHeading, "Spaet, W.    [ 1/2 ]");
  // The list row reads the same late tags, so both the name and the WhiteElo rating show.
  EXPECT_EQ(PgnListRowTexts(games.Games[1], 1)[2], "Spaet, W.    ( 2300 )");
}

}  // namespace
}  // namespace zf

namespace zf {
namespace {

// Damaged and random input never crashes the scan or the replay, and every move token is either
// played or counted as not played.
TEST(ReadPgnGame, DamagedInputIsHandled) {
  // Odd rounds damage a real file with 12 random byte swaps and cut it to a random length. Even
  // rounds are up to 399 random characters from an alphabet of PGN punctuation, digits, piece
  // letters, whitespace and two high bytes.
  const std::string real = testing::ReadFile(testing::Fixture("standard_forms.pgn"));
  const std::string alphabet = "[]{}()\";%$!?+#=-/0123456789.abcdefghNBRQKOxX \n\r\t\xC3\xBC";
  // A fixed seed and an xorshift step make every run see the same texts, so a failure repeats.
  uint64_t s = 99;
  auto next = [&s] {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return s;
  };
  auto pos = Position::Create();
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    if (round % 2) {
      text = real;
      for (int k = 0; k < 12; ++k) text[next() % text.size()] = alphabet[next() % alphabet.size()];
      text.resize(next() % text.size());
    } else {
      for (int k = next() % 400; k > 0; --k) text += alphabet[next() % alphabet.size()];
    }
    std::istringstream in(text);
    PgnScanner scanner(in);
    PgnGame game;
    // PgnScanner reads games from the stream one at a time. Each is turned into a list row and
    // replayed into the same Position.
    while (scanner.Next(game)) {
      PgnListRowTexts(game, 1);
      const PgnReplay r = ReadPgnGame(*pos, game);
      // hidden counts move tokens left out of the returned list. Adding them makes every token
      // either played or unmatched.
      int hidden = 0;
      const int tokens = static_cast<int>(SplitMoveTokens(game.MoveText, nullptr, &hidden).size());
      ASSERT_EQ(r.HalfMoves + r.Unmatched, tokens + hidden) << text;
      // One more entry only for the empty one before a first black move.
      const int length = pos->Game.GameLength;
      ASSERT_TRUE(length == r.HalfMoves || length == r.HalfMoves + 1) << text;
    }
  }
}

}  // namespace
}  // namespace zf
