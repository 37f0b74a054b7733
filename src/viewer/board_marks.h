#pragma once
// What the 3D board marks beyond the pieces, worked out without windows: a king in check, and
// whether a move clicked in the viewer was refused by the program.

#include "viewer/viewer_protocol.h"

#include <array>
#include <vector>

namespace zf::viewer {

// The squares of the kings that stand in check.
std::vector<int> KingsInCheck(const std::array<int, 64>& squares);

// Follows the squares clicked in the viewer as the program pairs them into move attempts, and
// tells a refused attempt: the board that follows shows no move from its first square, or shows
// it and then takes it back (an illegal move is shown and withdrawn), or no board comes at all.
// As the program does, a pair that names no move keeps its second square for the next attempt.
class MoveWatch {
 public:
  static constexpr int kBoardWaitMs = 1000;     // an accepted move's board comes well within this
  static constexpr int kTakeBackWaitMs = 1500;  // an illegal move is withdrawn within this

  // A square sent to the program; `shown` is the board on the screen then.
  void Clicked(int square, const BoardState& shown);
  enum class Verdict { None, Refused, Taken };
  // A board arrived: Refused when it shows the pending attempt refused; Taken when it shows, late,
  // an attempt that was taken for refused because no board came in time (the program was busy).
  Verdict OnBoard(const BoardState& board);
  // The program asks for the promotion piece: the attempt was a move.
  void OnPromotion();
  // The wait given by WaitMs ran out; true when that refuses the pending attempt.
  bool OnTimeout();
  // How long to wait for the next board before OnTimeout, or -1 for no waiting.
  int WaitMs() const;

  int Selected() const { return selected_; }  // the first square of the next pair, or -1
  int RefusedSquare() const { return to_; }   // where the refused attempt went

 private:
  enum class State { Idle, Sent, Shown };
  bool Restored(const BoardState& board) const;

  State state_ = State::Idle;
  bool refusedForTime_ = false;  // the last attempt was refused because no board came
  int selected_ = -1;
  int from_ = -1, to_ = -1;
  int pieceFrom_ = 0, pieceTo_ = 0;  // what stood on the two squares when the attempt was made
};

}  // namespace zf::viewer
