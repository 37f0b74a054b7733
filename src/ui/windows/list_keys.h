// Keys on the lists of the program's own windows: Enter chooses the current row as a double
// click does, Escape closes the window as its close box does.
#pragma once

namespace zf::ui {

class Platform;

void UseListKeys(Platform& ui, int window, int gadget);

// Keys typed on the board while a window of ours had the program's attention are dropped when it
// closes: carried out later they would act on a board the user no longer meant (a "+" typed there
// built the book once more).
void ForgetTypedKeys(Platform& ui);

}  // namespace zf::ui
