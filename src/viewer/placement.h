#pragma once
// Where the viewer's window opens: beside the program's main window, not over its board.

#include <QRect>
#include <QSize>

namespace zf::viewer {

// The frame for a window of the given size beside `main` on `screen` (the screen's free area):
// right of it where it fits, else left of it, else on the side with more room, moved into the
// screen and made smaller only where the screen is smaller than it.
QRect PlaceBeside(const QRect& main, QSize size, const QRect& screen);

// "X,Y,W,H" as the program may pass its main window's frame; an empty rectangle when malformed.
QRect ParseRect(const QString& text);

}  // namespace zf::viewer
