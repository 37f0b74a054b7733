// The position as FEN through the clipboard.
#pragma once

#include <string>

namespace zf::ui {

struct Desktop;

// The game position as FEN onto the clipboard.
void CopyFen(Desktop& d);
// A FEN from the clipboard as a new game, with its castling rights and en-passant square; a text
// that is no playable position is refused with a message saying why.
void PasteFen(Desktop& d);
// The same for a FEN text; false (and the message) when refused.
bool NewGameFromFen(Desktop& d, const std::string& fen);

}  // namespace zf::ui
