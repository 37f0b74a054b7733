/*
 * Writes one game as export-format PGN by replaying the given moves on a scratch position set from
 * startFen. The tags come first: the roster in fixed order, then SetUp and FEN when needed, then
 * the other tags, followed by a blank line. Next come the numbered SAN moves, wrapped into lines,
 * and the result. Each move's SAN is made from the legal moves before it is played, and its check
 * sign from those after.
 */
#include "files/pgn_writer.h"

#include <cstdlib>

#include "board/fen.h"
#include "board/game_move.h"
#include "board/san.h"

namespace zf {

namespace {

// Quotes and backslashes get a backslash in front, and line breaks become blanks, so the value can
// sit inside "..." on one line.
std::string Escaped(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    // Tag values stay on their line.
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out;
}

std::string MoveProblem(size_t index, const Move& m, const char* what) {
  std::string text = "move ";
  text.append(std::to_string(index + 1)).append(" (").append(UciMoveText(m)).append(") ").append(what);
  return text;
}

}  // namespace

std::vector<Move> GameMoves(const GameRecord& game) {
  std::vector<Move> moves;
  // Entries whose From is not above 0 are skipped, which drops the empty entry before a first
  // black move.
  for (int i = 0; i < game.GameIndex && i < static_cast<int>(game.Entries.size()); ++i)
    if (game[i].From > 0) moves.push_back({game[i].From, game[i].To, game[i].Kind});
  return moves;
}

bool WritePgnGame(Position& scratch, const std::string& startFen, const std::vector<Move>& moves,
                  const std::vector<PgnTag>& tags, std::string* out, std::string* error) {
  if (!SetFromFen(scratch, startFen, error)) return false;
  const std::string setUpFen = ToFen(scratch);
  static const char* const Roster[7] = {"Event", "Site", "Date", "Round", "White", "Black", "Result"};
  std::string rosterValues[7] = {"?", "?", "????.??.??", "?", "?", "?", "*"};
  std::vector<const PgnTag*> others;
  for (const PgnTag& t : tags) {
    bool inRoster = false;
    for (int k = 0; k < 7; ++k)
      if (t.Name == Roster[k]) rosterValues[k] = t.Value, inRoster = true;
    if (!inRoster && t.Name != "SetUp" && t.Name != "FEN") others.push_back(&t);
  }
  std::string text;
  auto tag = [&text](const std::string& name, const std::string& value) {
    text.append("[").append(name).append(" \"").append(Escaped(value)).append("\"]\n");
  };
  for (int k = 0; k < 7; ++k) tag(Roster[k], rosterValues[k]);
  if (!SamePositionFields(setUpFen, StartFen)) tag("SetUp", "1"), tag("FEN", setUpFen);
  for (const PgnTag* t : others) tag(t->Name, t->Value);
  text += '\n';

  std::string line;
  auto put = [&](const std::string& token) {
    // A token starts a new line when a blank plus the token would take the line past 79
    // characters: a 75-character line moves a 5-character token down (75 + 1 + 5 = 81).
    if (!line.empty() && line.size() + 1 + token.size() > 79) text += line + '\n', line.clear();
    if (!line.empty()) line += ' ';
    line += token;
  };
  int number = scratch.FirstMoveNumber;
  std::vector<Move> legal = LegalGameMoves(scratch);
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& wanted = moves[i];
    const Move* move = nullptr;
    // Promotions must match the wanted kind, while other moves match on their squares alone.
    for (const Move& m : legal)
      if (m.From == wanted.From && m.To == wanted.To &&
          (m.Kind < KindPromoteQueen || m.Kind == wanted.Kind))
        move = &m;
    if (!move) {
      *error = MoveProblem(i, wanted, "is not legal");
      return false;
    }
    std::string san = StandardSan(scratch, *move, legal);
    const bool white = scratch.SideToMove == White;
    // A move number comes before each white move; "N..." appears only when the first move is
    // Black's.
    if (white) put(std::to_string(number) + ".");
    else if (i == 0) put(std::to_string(number) + "...");
    if (!PlayGameMove(scratch, *move)) {
      *error = MoveProblem(i, wanted, "could not be played");
      return false;
    }
    legal = LegalGameMoves(scratch);
    put(san + CheckSuffix(scratch, legal));
    if (!white) ++number;
  }
  put(rosterValues[6]);
  text += line + "\n\n";
  *out += text;
  return true;
}

}  // namespace zf
