// The "Spielstufe" dialog: the tree of playing levels.
#pragma once

namespace zf::ui {

struct Desktop;

// Shows the dialog with the item `selected` chosen and waits until it is left. The item selected
// then (a heading too) when "OK", Enter or the close box left it; -1 when Escape cancelled it.
int ChooseLevel(Desktop& d, int selected);
// The menu command: the dialog, then the chosen level stored and applied.
void LevelCommand(Desktop& d);

}  // namespace zf::ui
