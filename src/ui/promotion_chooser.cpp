/*
 * Picks the promotion piece without asking: always the queen.
 */
#include "board/types.h"
#include "ui/board_view.h"
#include "ui/desktop.h"

namespace zf::ui {

int PromotionChooser(Desktop&) { return KindPromoteQueen; }

}  // namespace zf::ui
