// The piece a promoting pawn becomes: asked in a running 3D viewer first, then in the program's own
// chooser beside the pointer; whichever answers first counts. Menus and other input wait meanwhile.
#pragma once

namespace zf::ui {

struct Desktop;

// The piece for a promotion of the side to move: the move kind 4 (queen) to 7 (knight).
int PromotionChooser(Desktop& d);

}  // namespace zf::ui
