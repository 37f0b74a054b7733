// The 3D viewer from the program's side: menu item 6 starts and stops it, and once a round what it
// sent passes the input gate and is carried out.
#pragma once

namespace zf::ui {

struct Desktop;

// Menu item 6: starts or stops the viewer and keeps the check mark.
void ToggleViewer(Desktop& d);
// Once a round: its squares into ClickInput, its command carried out, its end noticed.
void ServeViewer(Desktop& d);
// Ends the viewer and the thread.
void StopViewerLink(Desktop& d);

}  // namespace zf::ui
