/*
 * Replays PGN games onto a Position. RemoveCommentsAndVariations and SplitMoveTokens reduce the
 * move text to SAN tokens and a termination marker. PlaySanMove matches each token first against
 * the texts SanTextsTo builds from the generated moves, then against PlayStandardSan's looser
 * reading of standard SAN. ReadPgnGame drives both after reading the White, Black, Result, FEN and
 * SetUp tags; it stops at the first token no move fits and counts every token left unplayed.
 */
#include "files/pgn_reader.h"

#include <cctype>
#include <cstdlib>

#include "board/fen.h"
#include "board/game_move.h"
#include "board/words.h"

namespace zf {

namespace {

// Gives the piece letter of a board code of either colour. Pawns and other codes give 0, so a pawn
// move's text starts with a square.
char PieceLetter(int code) {
  switch (std::abs(code)) {
    case WhiteKing: return 'K';
    case WhiteQueen: return 'Q';
    case WhiteRook: return 'R';
    case WhiteBishop: return 'B';
    case WhiteKnight: return 'N';
    default: return 0;
  }
}

// Only capital letters name pieces, so a lowercase "b" stays a file: "bxc3" is a pawn capture,
// while "Bxc3" is a bishop's.
int PieceOfLetter(char c) {
  switch (c) {
    case 'K': return WhiteKing;
    case 'Q': return WhiteQueen;
    case 'R': return WhiteRook;
    case 'B': return WhiteBishop;
    case 'N': return WhiteKnight;
    default: return 0;
  }
}

// Both cases are accepted, so "e8q" promotes as well as "e8Q".
int PromotionKindOf(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'Q': return KindPromoteQueen;
    case 'R': return KindPromoteRook;
    case 'B': return KindPromoteBishop;
    case 'N': return KindPromoteKnight;
    default: return 0;
  }
}

bool IsCastlingLetter(char c) { return c == 'O' || c == '0' || c == 'o'; }

// "1/2" alone is also taken as a draw marker; SplitMoveTokens reports it as "1/2-1/2".
bool IsResultMarker(std::string_view t) {
  return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*" || t == "1/2" || t == "\xC2\xBD-\xC2\xBD";
}

// Tokens without any letter or digit are glyphs such as "!?" or "+-", which SplitMoveTokens drops.
bool HasAlphanumeric(std::string_view t) {
  for (char c : t)
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return false;
}

// Standard SAN and its common variants, matched against the legal moves: the token must name
// exactly one of them.
bool PlayStandardSan(Position& pos, std::string_view token) {
  std::string s(token);
  // Castling, also written with digits or small letters.
  if (s.size() >= 3 && IsCastlingLetter(s[0]) && s[1] == '-' && IsCastlingLetter(s[2])) {
    int kind = 0;
    // Three characters ("O-O", "0-0", "o-o") mean short castling and five mean long castling; any
    // other length is refused.
    if (s.size() == 3) kind = KindCastleShort;
    else if (s.size() == 5 && s[3] == '-' && IsCastlingLetter(s[4])) kind = KindCastleLong;
    if (!kind) return false;
    for (const Move& m : LegalGameMoves(pos))
      if (m.Kind == kind) return PlayGameMove(pos, m);
    return false;
  }
  size_t i = 0;
  int piece = WhitePawn;
  // A leading piece letter sets the piece. Otherwise the token is a pawn move, with an optional
  // "P" skipped only when at least two characters follow it.
  if (!s.empty() && PieceOfLetter(s[0])) piece = PieceOfLetter(s[0]), i = 1;
  else if (s.size() >= 3 && s[0] == 'P') i = 1;  // "Pe4", "Pxd5": the pawn named
  int promotion = 0;
  // For "exd8=Q" the check below sees "=" before the "Q", records a queen and drops the "Q", and
  // then the "=" is dropped, leaving "exd8". "e8(Q)", "e8/Q" and "e8Q" end the same way.
  if (piece == WhitePawn) {
    if (s.size() >= 3 && s.back() == ')' && s[s.size() - 3] == '(') {
      promotion = PromotionKindOf(s[s.size() - 2]);
      if (!promotion) return false;
      s.resize(s.size() - 3);
    } else if (s.size() >= 3 && PromotionKindOf(s.back()) &&
               (std::isdigit(static_cast<unsigned char>(s[s.size() - 2])) || s[s.size() - 2] == '=' ||
                s[s.size() - 2] == '/')) {
      promotion = PromotionKindOf(s.back());
      s.pop_back();
    }
    if (promotion && !s.empty() && (s.back() == '=' || s.back() == '/')) s.pop_back();
  }
  // Capture and dash marks are dropped, so "exd8" becomes "ed8". The last two characters name the
  // destination, and up to two before them restrict the origin file or rank, as in "Nbd2", "R1e2"
  // or "Qh4e1".
  std::string squares;
  for (; i < s.size(); ++i)
    if (s[i] != 'x' && s[i] != ':' && s[i] != '-') squares += s[i];
  if (squares.size() < 2 || squares.size() > 4) return false;
  const int to = SquareFromName(squares.substr(squares.size() - 2));
  if (!to) return false;
  int fromFile = -1, fromRank = -1;
  for (size_t k = 0; k + 2 < squares.size(); ++k) {
    const char c = squares[k];
    if (c >= 'a' && c <= 'h') fromFile = c - 'a';
    else if (c >= '1' && c <= '8') fromRank = c - '1';
    else return false;
  }
  Move found;
  int count = 0;
  // Each legal move of the named piece to the destination that fits the origin hints is counted. A
  // token naming none, or several ("Nd2" with knights on b1 and f3), is refused.
  for (const Move& m : LegalGameMoves(pos)) {
    if (m.To != to || std::abs(pos.Board[m.From]) != piece) continue;
    if (fromFile >= 0 && FileOf(m.From) != fromFile) continue;
    if (fromRank >= 0 && RankOf(m.From) != fromRank) continue;
    if (m.Kind >= KindPromoteQueen) {
      // A promotion written without its piece is taken as a queen.
      if (m.Kind != (promotion ? promotion : KindPromoteQueen)) continue;
    } else if (promotion) {
      continue;
    }
    found = m;
    ++count;
  }
  return count == 1 && PlayGameMove(pos, found);
}

// Gets one side's score from a result. Part 0 is the text before the first "-", and part 1 the
// text between it and the next "-". "1-0" gives "1" and "0", "1/2-1/2" gives "1/2" twice, and "*"
// gives "*" and "".
std::string ResultPart(const std::string& result, int part) {
  const size_t first = result.find('-');
  if (part == 0) return result.substr(0, first);
  if (first == std::string::npos) return {};
  const size_t second = result.find('-', first + 1);
  return result.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// The texts of the generated moves; with `onlyTo` set, only those of the moves to that square.
// Equal texts always share their destination, so leaving the others out changes no text.
std::vector<SanMove> SanTextsTo(Position& pos, int onlyTo) {
  const PositionSave saved(pos, PositionSave::MoveFields);
  // Moves are generated at ply 1 and read from the ply-1 tables one PickNextMove at a time, so the
  // texts come out in picking order.
  pos.SetPly(1);
  pos.SideToMove == White ? pos.GenerateWhiteMoves() : pos.GenerateBlackMoves();
  pos.WhiteKingCapture = pos.BlackKingCapture = 0;
  const int count = pos.PlyMoveCount[1];
  std::vector<SanMove> moves;
  moves.reserve(count);
  for (int i = 0; i < count; ++i) {
    pos.PickNextMove();
    if (onlyTo && pos.PlyTo[1] != onlyTo) continue;
    SanMove m;
    m.From = pos.PlyFrom[1];
    m.To = pos.PlyTo[1];
    m.Kind = pos.PlyKind[1];
    m.Captured = pos.PlyCaptured[1];
    const int piece = pos.Board[m.From];
    const char letter = PieceLetter(piece);
    if (letter) m.Text += letter;
    // A move onto an occupied square, or en passant, is a capture. A pawn then gets its file
    // letter ("exd5"), while a knight writes "Nxd5".
    if (pos.Board[m.To] != Empty || m.Kind == KindEnPassant) {
      if (!letter) m.Text += SquareName(m.From)[0];
      m.Text += 'x';
    }
    m.Text += SquareName(m.To);
    // A king moving two files from e1 or e8 gets castling notation in place of its square text.
    if (std::abs(piece) == WhiteKing && (m.From == E1 || m.From == E8) && m.To == m.From + 2) m.Text = "O-O";
    if (std::abs(piece) == WhiteKing && (m.From == E1 || m.From == E8) && m.To == m.From - 2) m.Text = "O-O-O";
    // The promotion letter follows the square directly, without "=": "e8Q".
    if (m.Kind >= KindPromoteQueen) m.Text += "QRBN"[m.Kind - KindPromoteQueen];
    // When an earlier move has the same text, both get a mark after the first character: the
    // origin file if the files differ, else the origin rank. Rooks on a1 and h1 going to d1 give
    // "Rad1" and "Rhd1"; rooks on d1 and d8 going to d5 give "R1d5" and "R8d5".
    for (SanMove& earlier : moves) {
      if (earlier.Text != m.Text) continue;
      const char mark = FileOf(earlier.From) != FileOf(m.From) ? 0 : 1;
      earlier.Text.insert(1, 1, mark ? SquareName(earlier.From)[1] : SquareName(earlier.From)[0]);
      m.Text.insert(1, 1, mark ? SquareName(m.From)[1] : SquareName(m.From)[0]);
    }
    moves.push_back(std::move(m));
  }
  return moves;
}

// The last square named in a token ("Nbd2" d2, "exd8Q" d8), 0 for none ("O-O").
int LastSquareOf(std::string_view token) {
  // Scanning from the end finds the destination behind hints or a promotion letter. PlaySanMove
  // uses it to generate texts only for moves to that square, and 0 means all moves are generated.
  for (size_t i = token.size(); i-- > 1;)
    if (token[i] >= '1' && token[i] <= '8' && token[i - 1] >= 'a' && token[i - 1] <= 'h')
      return SquareFromName(token.substr(i - 1, 2));
  return 0;
}

}  // namespace

std::vector<SanMove> GenerateSanTexts(Position& pos) { return SanTextsTo(pos, 0); }

// A blank replaces each top-level comment or variation so the words on either side stay apart:
// "e4(d4)e5" becomes "e4 e5".
std::string RemoveCommentsAndVariations(std::string_view text, size_t* unclosedAt) {
  std::string out;
  out.reserve(text.size());
  int depth = 0;
  size_t opened = 0;
  bool inComment = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inComment) {
      if (c == '}') inComment = false;
      continue;
    }
    if (c == '{') {
      // A comment also hides parentheses, inside a variation too.
      inComment = true;
      if (depth == 0) out += ' ';
    } else if (c == '(') {
      // Only the "(" that opens a top-level variation is recorded. After "e4 (d4 (c4) " the offset
      // is that of the first "(".
      if (depth++ == 0) out += ' ', opened = i;
    } else if (c == ')') {
      // A ")" with no open variation is simply dropped.
      if (depth > 0) --depth;
    } else if (depth == 0) {
      out += c;
    }
  }
  if (unclosedAt) *unclosedAt = depth > 0 ? opened : std::string_view::npos;
  return out;
}

std::vector<std::string> SplitMoveTokens(std::string_view moveText, std::string* terminationMarker,
                                         int* unclosedTokens) {
  if (terminationMarker) terminationMarker->clear();
  if (unclosedTokens) *unclosedTokens = 0;
  size_t unclosedAt = std::string_view::npos;
  const std::string text = RemoveCommentsAndVariations(moveText, &unclosedAt);
  std::vector<std::string> tokens;
  bool ended = false;
  size_t at = 0;
  for (std::string_view tok; !(tok = NextWord(text, at)).empty();) {
    // A NAG is cut off: "e4$1" becomes "e4". "$1" alone becomes empty and is skipped as a bare
    // number below.
    if (const size_t nag = tok.find('$'); nag != std::string_view::npos) tok = tok.substr(0, nag);
    // Reading stops at the first result marker, even when more moves follow it.
    if (IsResultMarker(tok)) {
      if (terminationMarker) *terminationMarker = tok == "1/2" ? "1/2-1/2" : std::string(tok);
      ended = true;
      break;
    }
    // Move numbers, also written against the move: "12.", "12...", "1.e4", "12...Nf6".
    size_t k = 0;
    while (k < tok.size() && std::isdigit(static_cast<unsigned char>(tok[k]))) ++k;
    // All digits means a bare move number. Only digits followed by dots form a number prefix, so
    // "0-0" and "0-0-0" stay whole.
    if (k == tok.size()) continue;
    if (tok[k] == '.') {
      while (k < tok.size() && tok[k] == '.') ++k;
      tok.remove_prefix(k);
    }
    // "exd6e.p." becomes "exd6".
    if (tok.size() > 4 && tok.substr(tok.size() - 4) == "e.p.") tok.remove_suffix(4);
    if (tok.empty() || tok == "ep" || tok == "e.p.") continue;
    // Evaluation glyphs ("!?", "+-", "="); a null move "--" stays, as it cannot be replayed.
    if (!HasAlphanumeric(tok) && tok != "--") continue;
    tokens.emplace_back(tok);
  }
  if (!ended && unclosedAt != std::string_view::npos) {
    // The text after the "(" may be the variation and the rest of the game run together: its
    // tokens are what was lost.
    std::string marker;
    int deeper = 0;
    // The hidden part is split again on its own. A further unclosed "(" inside it adds its count
    // through `deeper`, and a marker found there becomes the game's marker.
    const size_t hidden = SplitMoveTokens(moveText.substr(unclosedAt + 1), &marker, &deeper).size();
    if (unclosedTokens) *unclosedTokens = static_cast<int>(hidden) + deeper;
    if (terminationMarker) *terminationMarker = marker;
  }
  return tokens;
}

bool PlaySanMove(Position& pos, std::string_view token) {
  // Trailing check, mate and annotation signs are cut, so "Nf3+!" becomes "Nf3", because generated
  // texts carry none of them.
  while (!token.empty() && std::string_view("+#!?").find(token.back()) != std::string_view::npos)
    token.remove_suffix(1);
  if (token.empty()) return false;
  // A text match that PlayGameMove refuses lets the loop go on to later equal texts; if none
  // plays, the standard reading gets the token.
  for (const SanMove& m : SanTextsTo(pos, LastSquareOf(token)))
    if (m.Text == token && PlayGameMove(pos, {m.From, m.To, m.Kind})) return true;
  return PlayStandardSan(pos, token);
}

PgnReplay ReadPgnGame(Position& pos, const PgnGame& game) {
  PgnReplay r;
  bool haveFen = false, haveResult = false;
  std::string fen, setUp;
  // A repeated tag ends with its last value, because each later pair overwrites the earlier one.
  for (std::string_view line : game.Tags) {
    for (auto& [name, value] : ParseTagPairs(line)) {
      if (name == "White") r.WhiteHeading = value;
      else if (name == "Black") r.BlackHeading = value;
      else if (name == "Result") r.PgnResultText = value, haveResult = true;
      else if (name == "FEN") fen = value, haveFen = true;
      else if (name == "SetUp") setUp = value;
    }
  }
  std::string marker;
  int hidden = 0;
  const std::vector<std::string> tokens = SplitMoveTokens(game.MoveText, &marker, &hidden);
  // Without a Result tag, the marker taken from the move text is used.
  if (!haveResult) r.PgnResultText = marker;
  if (!r.PgnResultText.empty()) {
    // Each heading gets its side's score: with "1-0" they end in "    [ 1 ]" and "    [ 0 ]".
    r.WhiteHeading += "    [ " + ResultPart(r.PgnResultText, 0) + " ]";
    r.BlackHeading += "    [ " + ResultPart(r.PgnResultText, 1) + " ]";
  }
  auto unclosedWarning = [&] {
    return "\"(\" never closed: " + std::to_string(hidden) + " move tokens after it not replayed";
  };

  // The board is reset before any FEN is read, so a game without a FEN tag, or with SetUp "0",
  // starts from the start position.
  pos.SetUpStartPosition();
  pos.SideToMove = White;
  pos.NewGameState();
  if (haveFen && setUp != "0") {
    std::string error;
    // On a bad FEN nothing is replayed. Every token, plus those hidden behind an unclosed "(",
    // counts as unmatched.
    if (!SetFromFen(pos, fen, &error)) {
      r.Problem = "FEN tag: " + error;
      r.FromStartPosition = false;
      r.Unmatched = static_cast<int>(tokens.size()) + hidden;
      if (!tokens.empty()) r.FirstUnmatched = tokens.front();
      else if (hidden) r.FirstUnmatched = "(";
      return r;
    }
    r.FromStartPosition = SamePositionFields(ToFen(pos), StartFen);
  }
  for (size_t k = 0; k < tokens.size(); ++k) {
    // Null moves, "--" or "Z0", are never played; the replay stops at them just as at a token no
    // move fits.
    const bool nullMove = tokens[k] == "--" || tokens[k] == "Z0";
    if (nullMove || !PlaySanMove(pos, tokens[k])) {
      // Anything after a move that fits nothing would be replayed in the wrong position.
      r.Unmatched = static_cast<int>(tokens.size() - k);
      r.FirstUnmatched = tokens[k];
      r.Warning = (nullMove ? "null move \"" + tokens[k] + "\"" : "\"" + tokens[k] + "\" fits no move") +
                  " after " + std::to_string(r.HalfMoves) + " half-moves";
      if (nullMove)
        r.Warning += ": the replay stops there, " + std::to_string(r.Unmatched) + " move tokens not replayed";
      break;
    }
    ++r.HalfMoves;
  }
  // Hidden tokens are added after the stop. FirstUnmatched becomes "(" only when every visible
  // token was played.
  if (hidden) {
    if (r.Unmatched == 0) r.FirstUnmatched = "(";
    r.Unmatched += hidden;
    r.Warning += (r.Warning.empty() ? "" : "; ") + unclosedWarning();
  }
  return r;
}

bool ReadPgnGame(Position& pos, const PgnGames& games, PgnReplay* replay) {
  const int n = games.PgnCurrentGame;
  // Entry 0 of the table is unused, so valid numbers run from 1 to size - 1, and *replay is
  // written only for those.
  if (n <= 0 || n >= static_cast<int>(games.Games.size())) return false;
  *replay = ReadPgnGame(pos, games.Games[n]);
  return true;
}

}  // namespace zf
