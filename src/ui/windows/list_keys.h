// Keys on the lists of the program's own windows: Enter chooses the current row as a double
// click does, Escape closes the window as its close box does.
#pragma once

namespace zf::ui {

class Platform;

void UseListKeys(Platform& ui, int window, int gadget);

}  // namespace zf::ui
