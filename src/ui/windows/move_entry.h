// Moves typed on the keyboard: the field "Zug:" under the lists, where "e2e4", "Nf3", "O-O" or
// the German "Sf3", "Lb5", "Td1", "Dh5" are played as a clicked move is.
#pragma once

#include "board/position.h"

#include <string>

namespace zf::ui {

struct Desktop;

// What a typed text names in the position: a legal move, or why there is none.
struct TypedMoveResult {
  bool Found = false;
  Move Chosen;                     // for a promotion with its piece, unless AskPromotion
  bool AskPromotion = false;       // "e7e8": the piece is chosen as for a clicked promotion
  std::string Problem;             // the message when nothing was found
};

// German piece letters (S, L, T, D) become the English ones (N, B, R, Q); blanks and check or
// comment signs go.
std::string NormalTypedMove(const std::string& text);

// Reads coordinates ("e2e4", "e2-e4", "e7e8q") or SAN in either language. The position is left
// as it was.
TypedMoveResult ResolveTypedMove(const Position& pos, const std::string& text);

void CreateMoveEntry(Desktop& d);
// Keeps the field under the info list after a size change.
void PlaceMoveEntry(Desktop& d);
void FocusMoveEntry(Desktop& d);

// The field's Enter: the text played, or a message saying why not.
void TypedMove(Desktop& d);

}  // namespace zf::ui
