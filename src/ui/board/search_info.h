// The search information list below the board: a status header and a log of lines.
#pragma once

#include <string_view>

namespace zf {
struct PvBlock;
}

namespace zf::ui {

struct Desktop;

void ClearSearchInfo(Desktop& d);
void SetSearchHeader(Desktop& d, std::string_view text);
// Three rows on top: the dashes, the line (in its colour) and the score line.
void AddPvBlock(Desktop& d, const PvBlock& block);

}  // namespace zf::ui
