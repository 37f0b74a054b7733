// The program's main line after start-up: the rounds of the loop and the dispatch of what the
// gate let through to the commands.
#pragma once

namespace zf::ui {

struct Desktop;
struct Event;

// A chosen menu item's command.
void DispatchMenu(Desktop& d, int item);
// An event the gate took: its command.
void Dispatch(Desktop& d, const Event& e);

// One round of the loop: the analysis when it is due, one event (waiting up to 10 ms) and what
// it asks for. False once the close request came.
bool RunRound(Desktop& d);

}  // namespace zf::ui
