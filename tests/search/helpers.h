#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/search.h"
#include "zf_test.h"

namespace zf::testing {

// Records every call of the core into the user interface.
struct Recorder : UserInterface {
  struct Block {
    std::string Line, Score;
    int LineColour, ScoreColour, Depth, Value;
    Move First;
  };
  std::vector<std::string> Messages;
  std::vector<std::string> Headers;
  std::vector<Block> Blocks;
  int Records = 0, Draws = 0, Polls = 0, Unchecked = 0, Ticks = 0;
  std::vector<Move> Recorded;
  std::vector<std::string> Sans;
  std::function<void(Search&)> OnPoll;

  void EventPoll(Search& s) override {
    ++Polls;
    if (OnPoll) OnPoll(s);
  }
  void RecordMove(const Move& m, std::string_view san) override {
    ++Records;
    Recorded.push_back(m);
    Sans.emplace_back(san);
  }
  void DrawBoard() override { ++Draws; }
  void TickClock() override { ++Ticks; }
  void ShowMessage(std::string_view text) override { Messages.emplace_back(text); }
  void AnalysisUnchecked() override { ++Unchecked; }
  void SetSearchHeader(std::string_view text) override { Headers.emplace_back(text); }
  void AddPvBlock(const PvBlock& b) override {
    Blocks.push_back({std::string(b.LineText), std::string(b.ScoreText), b.LineColour, b.ScoreColour, b.Depth,
                      b.Score, b.Line.empty() ? Move{} : b.Line.front()});
  }
};

// A game position with its own search, small tables, no book, and a recorder as its window.
struct Arena {
  std::unique_ptr<Position> Pos;
  std::unique_ptr<Search> S;
  Recorder Ui;

  explicit Arena(const std::string& fen, const std::vector<std::string>& moves = {}) : Pos(AfterMoves(moves, fen)) {
    S = std::make_unique<Search>(*Pos, 1 << 16);
    S->SetUserInterface(&Ui);
    S->UseBook = 0;
    S->ResignAllowed = 0;
    S->PollInterval = 1;
  }

  // A search to a fixed depth (nominal plies), without a time limit.
  SearchResult ToDepth(int depth) {
    S->DepthLimit = depth + 1;
    S->MoveTimeLimit = 1000000000;
    return S->ComputerMove();
  }

  // The last move of the game record, or 0-0-0 when none.
  Move LastPlayed() const {
    if (Pos->Game.GameIndex == 0) return {};
    const GameEntry& e = Pos->Game[Pos->Game.GameIndex - 1];
    return {e.From, e.To, e.Kind};
  }
};

inline std::string Text(const Move& m) { return m.From ? UciMoveText(m) : "(none)"; }

}  // namespace zf::testing
