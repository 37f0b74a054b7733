/*
 * Defines OpenPgnFile with a body that leaves the desktop and path untouched.
 */
#include "ui/pgn_list.h"

#include "ui/desktop.h"

namespace zf::ui {

void OpenPgnFile(Desktop&, const std::string&) {}

}  // namespace zf::ui
