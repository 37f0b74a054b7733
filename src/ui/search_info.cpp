/*
 * Search reports reach the desktop only by emptying its search info list.
 */
#include "ui/search_info.h"

#include "search/user_interface.h"
#include "ui/desktop.h"

namespace zf::ui {

void ClearSearchInfo(Desktop& d) { d.Ui.ClearRows(SearchInfoList); }
// Headers and PV blocks are dropped unshown.
void SetSearchHeader(Desktop&, std::string_view) {}
void AddPvBlock(Desktop&, const PvBlock&) {}

}  // namespace zf::ui
