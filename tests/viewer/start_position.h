#pragma once
// The program's 12 x 12 board in the start position, as the viewer receives it.

#include <array>
#include <string>
#include <vector>

namespace zf::viewer::testing {

inline std::array<int, 144> StartCells() {
  std::array<int, 144> cells;
  cells.fill(1);
  const int back[8] = {12, 15, 16, 13, 14, 16, 15, 12};
  for (int file = 0; file < 8; ++file) {
    cells[26 + file] = back[file];
    cells[38 + file] = 11;
    for (int rank = 2; rank < 6; ++rank) cells[26 + rank * 12 + file] = 0;
    cells[26 + 72 + file] = -11;
    cells[26 + 84 + file] = -back[file];
  }
  return cells;
}

// The 92 codes of cells 26..117, each followed by a blank, as "brett_neu" sends them.
inline std::string BoardText(const std::array<int, 144>& cells) {
  std::string text;
  for (int cell = 26; cell <= 117; ++cell) text += std::to_string(cells[cell]) + " ";
  return text;
}

// The five data lines of "brett_neu" after 1. e4, the move to be animated.
inline std::vector<std::string> AfterE4() {
  auto cells = StartCells();
  cells[66] = cells[42];
  cells[42] = 0;
  return {BoardText(cells), "42", "66", "0", "0"};
}

}  // namespace zf::viewer::testing
