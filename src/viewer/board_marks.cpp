#include "viewer/board_marks.h"

#include <cstdlib>

namespace zf::viewer {

namespace {

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Whether a piece of the side `by` (+1 white, -1 black) attacks the square.
bool Attacked(const std::array<int, 64>& squares, int square, int by) {
  const int file = square % 8, rank = square / 8;
  auto piece = [&](int f, int r) { return OnBoard(f, r) ? squares[r * 8 + f] * by : 0; };
  // A white pawn takes towards higher ranks, so it stands one rank lower than what it attacks.
  for (int df : {-1, 1})
    if (piece(file + df, rank - by) == kPawn) return true;
  static constexpr int kJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (const auto& j : kJumps)
    if (piece(file + j[0], rank + j[1]) == kKnight) return true;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (df == 0 && dr == 0) continue;
      if (piece(file + df, rank + dr) == kKing) return true;
      const int slider = df != 0 && dr != 0 ? kBishop : kRook;
      for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
        const int p = piece(f, r);
        if (p == slider || p == kQueen) return true;
        if (squares[r * 8 + f] != 0) break;
      }
    }
  return false;
}

}  // namespace

std::vector<int> KingsInCheck(const std::array<int, 64>& squares) {
  std::vector<int> kings;
  for (int square = 0; square < 64; ++square)
    if (std::abs(squares[square]) == kKing && Attacked(squares, square, squares[square] > 0 ? -1 : 1))
      kings.push_back(square);
  return kings;
}

void MoveWatch::Clicked(int square, const BoardState& shown) {
  if (selected_ < 0) {
    selected_ = square;
    state_ = State::Idle;
    refusedForTime_ = false;
    return;
  }
  from_ = selected_, to_ = square;
  pieceFrom_ = shown.squares[from_], pieceTo_ = shown.squares[to_];
  selected_ = -1;
  state_ = State::Sent;
  refusedForTime_ = false;
}

bool MoveWatch::Restored(const BoardState& board) const {
  return board.squares[from_] == pieceFrom_ && board.squares[to_] == pieceTo_;
}

MoveWatch::Verdict MoveWatch::OnBoard(const BoardState& board) {
  // A new game forgets the squares clicked before it.
  if (board.from < 0 && board.to < 0) selected_ = -1;
  if (refusedForTime_ && state_ == State::Idle && board.from == from_ && board.to == to_ && !Restored(board)) {
    refusedForTime_ = false;
    if (selected_ == to_) selected_ = -1;
    return Verdict::Taken;
  }
  switch (state_) {
    case State::Idle:
      return Verdict::None;
    case State::Sent:
      state_ = Restored(board) ? State::Idle : State::Shown;
      return state_ == State::Idle ? Verdict::Refused : Verdict::None;
    case State::Shown:
      if (!Restored(board)) return Verdict::None;
      state_ = State::Idle;
      return Verdict::Refused;
  }
  return Verdict::None;
}

void MoveWatch::OnPromotion() {
  if (state_ != State::Idle) state_ = State::Idle;
}

bool MoveWatch::OnTimeout() {
  const bool refused = state_ == State::Sent;
  // No board at all: the pair named no move, and the program starts the next one at its end.
  if (refused) selected_ = to_;
  refusedForTime_ = refused;
  state_ = State::Idle;
  return refused;
}

int MoveWatch::WaitMs() const {
  switch (state_) {
    case State::Sent: return kBoardWaitMs;
    case State::Shown: return kTakeBackWaitMs;
    default: return -1;
  }
}

}  // namespace zf::viewer
