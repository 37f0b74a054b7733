// The position set-up window "Stellungseingabe": pieces put on and taken off the board with the
// mouse, the board cleared or set to the initial position, turned, and the side to move chosen.
#pragma once

namespace zf::ui {

struct Desktop;

// Gadgets of the set-up window (window 1).
enum : int {
  SetupWhiteKing = 1,  // the white and then the black king, queen, rook, bishop, knight, pawn
  SetupWhiteQueen,
  SetupWhiteRook,
  SetupWhiteBishop,
  SetupWhiteKnight,
  SetupWhitePawn,
  SetupBlackKing,
  SetupBlackQueen,
  SetupBlackRook,
  SetupBlackBishop,
  SetupBlackKnight,
  SetupBlackPawn,
  SetupClearBoard = 13,
  SetupInitialPosition = 14,
  SetupFlipBoard = 15,
  SetupSideText = 16,
  SetupWhiteToMove = 17,
  SetupBlackToMove = 18,
  SetupDone = 30,
  SetupCancel = 31,  // Escape; no button of its own
};

constexpr int SetupWindowWidth = 351, SetupWindowHeight = 270;

// Runs the window until "Fertig" is accepted (true) or Escape puts everything back as it was
// (false). Changes the board, the side to move and BoardFlipped.
bool SetupPosition(Desktop& d);

// "Stellung eingeben": analysis off, the window, then a new game on the position set up.
void SetUpPositionCommand(Desktop& d);

}  // namespace zf::ui
