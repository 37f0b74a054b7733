#pragma once
// PGN files: the scan into the game table, tag values, and the texts the game list shows.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zf {

// The tag lines of a game, kept in one piece of text so that tables of many games stay small.
class PgnTagLines {
 public:
  PgnTagLines() = default;
  PgnTagLines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) push_back(line);
  }
  void push_back(std::string_view line) {
    text_.append(line);
    text_ += '\n';
    ++count_;
  }
  void clear() { text_.clear(), count_ = 0; }
  void shrink_to_fit() { text_.shrink_to_fit(); }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  class const_iterator {
   public:
    const_iterator(const std::string* text, size_t at) : text_(text), at_(at) {}
    std::string_view operator*() const {
      return std::string_view(*text_).substr(at_, text_->find('\n', at_) - at_);
    }
    const_iterator& operator++() {
      at_ = text_->find('\n', at_) + 1;
      return *this;
    }
    bool operator!=(const const_iterator& o) const { return at_ != o.at_; }

   private:
    const std::string* text_;
    size_t at_;
  };
  const_iterator begin() const { return {&text_, 0}; }
  const_iterator end() const { return {&text_, text_.size()}; }
  std::string_view operator[](size_t i) const {
    auto it = begin();
    while (i--) ++it;
    return *it;
  }

 private:
  std::string text_;  // each line followed by a line feed
  size_t count_ = 0;
};

// One game as the scan found it.
struct PgnGame {
  PgnTagLines Tags;               // tag lines in file order, as read
  std::string MoveText;           // the other non-empty lines joined, each followed by one blank
  long Line = 0;                  // line of the file where the game starts (1-based)
};

// The game table. Entry 0 is not used; games are numbered from 1 and the table grows as needed.
struct PgnGames {
  std::vector<PgnGame> Games = std::vector<PgnGame>(1);
  int PgnCurrentGame = 0;
  int PgnGameCount = 0;
  int PgnListRow = 0;
};

// Reads a PGN stream game by game, so that files of any size can be walked without holding them.
//
// A game starts at an "[Event " line, and also at any tag line that follows move text (files that
// leave out the Event tag), or at move text when no game has started yet. A game whose move text
// ends with its result ends at the blank line after it, so games without tags are told apart. A
// tag line is a line that starts with "[" outside a brace comment; a "[" inside move text or a
// comment stays move text, and a comment alone is not move text that a tag line would end. ";"
// comments and "%" escape lines are dropped here because the lines get joined.
class PgnScanner {
 public:
  explicit PgnScanner(std::istream& in) : in_(in) {}
  // The next game; false at the end of the input.
  bool Next(PgnGame& game);
  long LinesRead() const { return lineNumber_; }
  long long BytesRead() const { return bytes_; }

 private:
  bool ReadLine(std::string& line);
  void Rewind(PgnGame& game);
  std::istream& in_;
  std::string pending_;  // tag line that opened the next game
  std::string carry_;    // rest of a line after a lone CR
  bool haveCarry_ = false;
  bool havePending_ = false;
  long pendingLine_ = 0;
  long lineNumber_ = 0;
  long long bytes_ = 0;
  int braceDepth_ = 0;  // an open "{" comment spanning lines
  bool hasMoves_ = false;  // the game has move text outside comments

  // An "[Event " line inside a comment stays comment text if the comment closes within
  // LookaheadLines lines; otherwise the comment was never closed, and the scan goes back to let
  // that line start the next game. The lines read meanwhile are kept to be read again.
  static constexpr size_t LookaheadLines = 5000;
  bool lookahead_ = false;
  size_t lookaheadText_ = 0;   // size of the move text before that line
  bool lookaheadMoves_ = false;
  long lookaheadLine_ = 0;     // line number before it
  bool closeAtEvent_ = false;  // after going back: that line ends the comment
  std::vector<std::string> recorded_;
  std::vector<std::string> replay_;
  size_t replayAt_ = 0;
};

// Scans the file at path into games. False with a message when the file cannot be read.
// `progress` (may be empty) is called every few thousand games with the count so far.
bool ScanPgnFile(const std::string& path, PgnGames* games, std::string* error,
                 const std::function<void(int games, long long bytes)>& progress = {});

// A line of a PGN file as UTF-8: kept where it is valid UTF-8, each other byte read as Latin-1
// (PGN's own character set, found in many older collections).
std::string TextAsUtf8(std::string_view bytes);

// Tag pairs of a tag line: name and value ("[White \"Kasparov, G.\"]"). Several pairs on one
// line are all returned. Escaped quotes and backslashes in values are undone.
std::vector<std::pair<std::string, std::string>> ParseTagPairs(std::string_view line);

// Value of the last tag of that name in the game, or "" (found = false).
std::string TagValue(const PgnGame& game, std::string_view name, bool* found = nullptr);

// The list window: its title, its columns with widths, and one row per game.
std::string PgnListTitle(int gameCount);
struct PgnListColumn {
  const char* Name;
  int Width;
};
const std::vector<PgnListColumn>& PgnListColumns();
// Number, Event, Weiss (with Elo), Schwarz (with Elo), Ergebnis.
std::vector<std::string> PgnListRowTexts(const PgnGame& game, int number);

}  // namespace zf
