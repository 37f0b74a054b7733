/*
 * Fills the search information list from the search's reports: the header is the title of the
 * list's only column, and each PvBlock goes in as three rows above all earlier ones, so the newest
 * block is on top.
 */
#include "ui/board/search_info.h"

#include "search/user_interface.h"
#include "ui/state/desktop.h"

#include <string>

namespace zf::ui {

namespace {

// Unpacks a 0xRRGGBB value into its three bytes; 0x3366CC gives {0x33, 0x66, 0xCC}.
Rgb FromRgbValue(int rgb) { return {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}; }

}  // namespace

void ClearSearchInfo(Desktop& d) { d.Ui.ClearRows(SearchInfoList); }

void SetSearchHeader(Desktop& d, std::string_view text) {
  d.Ui.SetColumnTitle(SearchInfoList, 0, std::string(text));
}

// Inserting at rows 0, 1 and 2 in this order puts the block on top, so rows 1 and 2 are its line
// and score; a colour of -1 keeps the list's own text colour.
void AddPvBlock(Desktop& d, const PvBlock& block) {
  d.Ui.InsertRow(SearchInfoList, 0, {block.Dashes});
  d.Ui.InsertRow(SearchInfoList, 1, {block.LineText});
  d.Ui.InsertRow(SearchInfoList, 2, {block.ScoreText});
  if (block.LineColour != -1) d.Ui.SetCellTextColour(SearchInfoList, 1, 0, FromRgbValue(block.LineColour));
  if (block.ScoreColour != -1) d.Ui.SetCellTextColour(SearchInfoList, 2, 0, FromRgbValue(block.ScoreColour));
}

}  // namespace zf::ui
