// An external engine's search information in the search information list, in the list's own
// format: the header with depth and nodes, and a block of the line and its score.
#pragma once

namespace zf::ui {

struct Desktop;
struct UciInfo;

// The header always; the block with the line and its score when `block` (a new depth or a new
// first move: the list grows as the program's own search makes it grow).
void ShowExternalInfo(Desktop& d, const UciInfo& info, bool block);

}  // namespace zf::ui
