/*
 * Splits a PGN stream into games, each made of its tag lines and its joined move text. A line
 * reader normalizes line ends, a leading byte order mark and non-UTF-8 bytes. The scanner on top
 * of it tracks brace comments across lines. When a line starting "[Event \"" appears inside an
 * open brace comment, the scanner records lines ahead; if the comment closes within LookaheadLines
 * lines, the event line was comment text, otherwise Rewind replays the recorded lines with
 * closeAtEvent_ set so the comment is closed at that event. ScanPgnFile builds the game table from
 * the scanner, and ParseTagPairs, TagValue and PgnListRowTexts read the tag lines for the game
 * list.
 */
#include "files/pgn_index.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fstream>

namespace zf {

namespace {

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

bool IsBlankLine(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// Well-formed UTF-8 sequences are copied as they are; every other byte is taken as Latin-1 and
// written as two bytes. For example, 0xE4 followed by 'x' looks like the start of a three-byte
// sequence, but 'x' is no continuation byte, so the length drops to 0 and the output is C3 A4.
// Bytes 0x80 to 0xC1 and 0xF5 to 0xFF never start a sequence and always take this path.
std::string TextAsUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The length of a well-formed sequence starting here, 0 when there is none.
    size_t length = 0;
    if (b < 0x80) length = 1;
    else if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) length = 3;
    else if (b >= 0xF0 && b <= 0xF4) length = 4;
    if (length > 1) {
      if (i + length > bytes.size()) length = 0;
      for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) length = 0;
      if (length > 2) {
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        const auto c = static_cast<unsigned char>(bytes[i + 1]);
        // Only the second byte is needed here: E0 80 80 (overlong) and ED A0 80 (surrogate) both
        // fail and fall back to byte-wise conversion.
        if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0) || (b == 0xF0 && c < 0x90) || (b == 0xF4 && c >= 0x90))
          length = 0;
      }
    }
    if (length == 0) {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

// Lines come first from a rewind's replay, then from the remainder left after a lone CR, and only
// then from the stream. Only stream lines add to bytes_ (plus one for the newline getline drops)
// and get the CR, byte order mark and UTF-8 treatment; every delivered line advances lineNumber_,
// which Rewind resets so replayed lines get their old numbers back.
bool PgnScanner::ReadLine(std::string& line) {
  if (replayAt_ < replay_.size()) {
    line = std::move(replay_[replayAt_++]);
    if (replayAt_ == replay_.size()) replay_.clear(), replayAt_ = 0;
  } else if (haveCarry_) {
    line.swap(carry_);
    haveCarry_ = false;
  } else {
    if (!std::getline(in_, line)) return false;
    bytes_ += static_cast<long long>(line.size()) + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The byte order mark is only looked for on the very first line.
    if (lineNumber_ == 0 && StartsWith(line, "\xEF\xBB\xBF")) line.erase(0, 3);
    if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      line = TextAsUtf8(line);
  }
  ++lineNumber_;
  // Lines ended by a lone CR (old Mac files) would otherwise run together into one.
  if (const size_t cr = line.find('\r'); cr != std::string::npos) {
    carry_.assign(line, cr + 1, std::string::npos);
    haveCarry_ = true;
    line.resize(cr);
  }
  // While looking ahead, every delivered line is kept so Rewind can hand it out again.
  if (lookahead_) recorded_.push_back(line);
  return true;
}

// Drops the move text and the hasMoves_ state gained since the event line and sets the line number
// back to just before that line.
void PgnScanner::Rewind(PgnGame& game) {
  game.MoveText.resize(lookaheadText_);
  hasMoves_ = lookaheadMoves_;
  lineNumber_ = lookaheadLine_;
  // The kept lines first, then those still waiting from an earlier rewind.
  for (size_t i = replayAt_; i < replay_.size(); ++i) recorded_.push_back(std::move(replay_[i]));
  replay_.swap(recorded_);
  recorded_.clear();
  replayAt_ = 0;
  lookahead_ = false;
  // With closeAtEvent_ set, the replayed event line closes the open comment instead of starting
  // another lookahead.
  closeAtEvent_ = true;
}

namespace {

// Whether the move text ends with a game termination marker.
bool EndsWithResult(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The last token decides; for "1. e4 e5 1-0  " the trailing spaces go first, and "1-0" is what
  // is compared.
  const size_t blank = text.rfind(' ');
  const std::string_view last = blank == std::string_view::npos ? text : text.substr(blank + 1);
  return last == "1-0" || last == "0-1" || last == "1/2-1/2" || last == "*";
}

}  // namespace

// A tag line held back by the previous call opens this game. A tag line ends the current game once
// moves have been seen, or when it is a second Event tag; it is then held in pending_ for the next
// call.
bool PgnScanner::Next(PgnGame& game) {
  game.Tags.clear();
  game.MoveText.clear();
  game.Line = 0;
  hasMoves_ = false;
  bool started = false, hasEvent = false;
  if (havePending_) {
    havePending_ = false;
    game.Tags.push_back(pending_);
    game.Line = pendingLine_;
    started = true;
    hasEvent = pending_.find("[Event ") != std::string::npos;
  }
  std::string line;
  while (true) {
    if (!ReadLine(line)) {
      if (!lookahead_) break;
      Rewind(game);
      continue;
    }
    // Too many lines have passed without the comment closing, so it is taken as unclosed and cut
    // at the event line.
    if (lookahead_ && recorded_.size() > LookaheadLines) {
      Rewind(game);
      continue;
    }
    const std::string_view trimmed = TrimLeft(line);
    if (braceDepth_ > 0 && StartsWith(trimmed, "[Event \"")) {
      if (closeAtEvent_) {
        closeAtEvent_ = false;
        braceDepth_ = 0;
      } else if (!lookahead_) {
        lookahead_ = true;
        lookaheadText_ = game.MoveText.size();
        lookaheadMoves_ = hasMoves_;
        // ReadLine has already counted this line, hence the minus one.
        lookaheadLine_ = lineNumber_ - 1;
        recorded_.push_back(line);
      }
    }
    if (braceDepth_ == 0) {
      // A "%" escape line counts only at column 0 and outside comments.
      if (StartsWith(line, "%")) continue;
      if (StartsWith(trimmed, "[")) {
        const bool isEvent = StartsWith(trimmed, "[Event ");
        if (started && (hasMoves_ || (isEvent && hasEvent))) {
          pending_ = std::move(line);
          pendingLine_ = lineNumber_;
          havePending_ = true;
          return true;
        }
        if (!started) started = true, game.Line = lineNumber_;
        hasEvent = hasEvent || isEvent;
        game.Tags.push_back(line);
        continue;
      }
    }
    if (IsBlankLine(line)) {
      // A blank line after the result ends the game, even when the next one has no tags.
      if (braceDepth_ == 0 && hasMoves_ && EndsWithResult(game.MoveText)) return true;
      continue;
    }
    // Track comments across lines; a ";" comment runs to the end of its line. memchr-based
    // finds keep this fast on the long runs of plain move text.
    size_t keep = line.size();
    // Inside a comment only '}' matters; outside, the first '{' or ';'. hasMoves_ turns true when
    // non-blank text comes before that opener. Brace comments stay in the text appended below;
    // only a ';' comment is cut off.
    for (size_t i = 0; i < line.size();) {
      if (braceDepth_ > 0) {
        const size_t close = line.find('}', i);
        if (close == std::string::npos) break;
        braceDepth_ = 0;
        // A closing brace ends any lookahead: the event line was comment text, so the recorded
        // lines are dropped.
        if (lookahead_) lookahead_ = false, recorded_.clear();
        i = close + 1;
        continue;
      }
      const size_t open = line.find('{', i);
      const size_t semicolon = line.find(';', i);
      const size_t end = std::min(open, semicolon);
      if (!hasMoves_) {
        const size_t text = line.find_first_not_of(" \t", i);
        hasMoves_ = text != std::string::npos && text < end;
      }
      if (end == std::string::npos) break;
      if (end == semicolon) {
        keep = end;
        break;
      }
      braceDepth_ = 1;
      i = end + 1;
    }
    if (keep == 0 || IsBlankLine(std::string_view(line).substr(0, keep))) continue;
    if (!started) started = true, game.Line = lineNumber_;
    game.MoveText.append(line, 0, keep);
    // The space keeps the last token of one line from running into the first of the next.
    game.MoveText += ' ';
  }
  // A comment after the last game is no game of its own.
  return started && (hasMoves_ || !game.Tags.empty());
}

// The table is built locally and moved into *games only on success, so an open or read error
// leaves *games as it was. Progress is reported every 4096 entries together with the bytes read so
// far.
bool ScanPgnFile(const std::string& path, PgnGames* games, std::string* error,
                 const std::function<void(int, long long)>& progress) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  PgnGames table;
  PgnScanner scanner(in);
  PgnGame game;
  while (scanner.Next(game)) {
    // The table may hold hundreds of thousands of games: no spare capacity.
    game.MoveText.shrink_to_fit();
    game.Tags.shrink_to_fit();
    table.Games.push_back(std::move(game));
    if (progress && table.Games.size() % 4096 == 0)
      progress(static_cast<int>(table.Games.size() - 1), scanner.BytesRead());
  }
  if (in.bad()) {
    *error = "error while reading " + path;
    return false;
  }
  table.PgnGameCount = static_cast<int>(table.Games.size() - 1);
  table.PgnCurrentGame = table.PgnGameCount;
  table.PgnListRow = 0;
  *games = std::move(table);
  return true;
}

// Every tag on the line is returned, in order. A backslash escapes a quote or a backslash, so
// [White "A \"B\""] gives ("White", A "B"). A tag with no name, no quote, or a ']' before its
// quote is skipped up to its ']'; with no ']' left, parsing stops.
std::vector<std::pair<std::string, std::string>> ParseTagPairs(std::string_view line) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t i = 0;
  while (true) {
    i = line.find('[', i);
    if (i == std::string_view::npos) break;
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t nameStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != ']') ++i;
    std::string name(line.substr(nameStart, i - nameStart));
    const size_t quote = line.find('"', i);
    const size_t close = line.find(']', i);
    if (name.empty() || quote == std::string_view::npos || (close != std::string_view::npos && close < quote)) {
      if (close == std::string_view::npos) break;
      i = close + 1;
      continue;
    }
    std::string value;
    for (i = quote + 1; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
      value += line[i];
    }
    pairs.emplace_back(std::move(name), std::move(value));
    const size_t end = line.find(']', i);
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  return pairs;
}

// When a tag appears more than once, the last value wins. found tells a missing tag apart from an
// empty value.
std::string TagValue(const PgnGame& game, std::string_view name, bool* found) {
  std::string value;
  bool seen = false;
  for (std::string_view line : game.Tags)
    for (auto& [n, v] : ParseTagPairs(line))
      if (n == name) value = v, seen = true;
  if (found) *found = seen;
  return value;
}

std::string PgnListTitle(int gameCount) { return "PGN " + std::to_string(gameCount) + " Partien"; }

const std::vector<PgnListColumn>& PgnListColumns() {
  static const std::vector<PgnListColumn> columns = {
      {"NR.", 50}, {"Event", 200}, {"Weiss", 225}, {"Schwarz", 225}, {"Ergebnis", 100}};
  return columns;
}

// The columns follow the order of PgnListColumns. An Elo is appended to the name column, so White
// "A" followed by WhiteElo "2400" gives "A    ( 2400 )".
std::vector<std::string> PgnListRowTexts(const PgnGame& game, int number) {
  std::vector<std::string> row(5);
  row[0] = std::to_string(number);
  for (std::string_view line : game.Tags) {
    for (auto& [name, value] : ParseTagPairs(line)) {
      if (name == "Event") row[1] = value;
      else if (name == "White") row[2] = value;
      else if (name == "Black") row[3] = value;
      else if (name == "Result") row[4] = value;
      else if (name == "WhiteElo") row[2] += "    ( " + value + " )";
      else if (name == "BlackElo") row[3] += "    ( " + value + " )";
    }
  }
  return row;
}

}  // namespace zf
