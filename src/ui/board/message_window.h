// The program's own message window for the end of a game: one line and "OK".
#pragma once

#include <string_view>

namespace zf::ui {

struct Desktop;

// Shows the text until "OK" is pressed, then hands one click to the window under the mouse.
void ShowMessage(Desktop& d, std::string_view text);

}  // namespace zf::ui
