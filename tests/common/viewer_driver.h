#pragma once
// The 3D viewer driven from outside as a user would: its report file says what it shows and where
// (ZF_VIEWER_REPORT), and xdotool clicks and moves windows through the X server. Free of the test
// framework, so that the benchmarks use it too.

#include "viewer/viewer_protocol.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <cstdio>
#include <string>
#include <utility>

namespace zf::testing {

struct ViewerShows {
  using Point = std::pair<int, int>;
  int64_t shownNs = 0;  // steady clock when the latest board reached the screen
  int boards = 0;       // boards shown, the start position included
  std::array<int, 64> board{};
  int from = -1, to = -1, redraw = 1;
  bool animating = false;
  int animationFrames = 0, animationMs = 0;
  bool promotion = false;
  std::map<std::string, Point> squares, buttons;  // screen coordinates

  // The report as last written; nothing while the viewer has not written one.
  static std::optional<ViewerShows> Read(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    ViewerShows v;
    bool complete = false;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string key;
      words >> key;
      if (key == "shown") words >> v.shownNs;
      else if (key == "boards") words >> v.boards;
      else if (key == "board") for (int& code : v.board) words >> code;
      else if (key == "last_move") words >> v.from >> v.to >> v.redraw;
      else if (key == "animating") words >> v.animating;
      else if (key == "animation") words >> v.animationFrames >> v.animationMs;
      else if (key == "promotion") words >> v.promotion;
      else if (key == "square") {
        std::string name;
        Point at;
        words >> name >> at.first >> at.second;
        v.squares[name] = at;
        complete = true;
      } else if (key == "button") {
        Point at;
        std::string text;
        words >> at.first >> at.second >> std::ws;
        std::getline(words, text);
        v.buttons[text] = at;
      }
    }
    if (!complete) return std::nullopt;
    return v;
  }
};

// The program's 144-cell board as the viewer's squares a1..h8, to compare with what it shows.
inline std::array<int, 64> SquaresOfBoard(const int* cells) {
  std::array<int, 64> squares{};
  for (int cell = 0; cell < 144; ++cell)
    if (const int square = zf::viewer::SquareOfCell(cell); square >= 0) squares[square] = cells[cell];
  return squares;
}

// A left click at a point of the screen, as the mouse would make it.
inline bool XClick(ViewerShows::Point at) {
  const std::string command = "xdotool mousemove --sync " + std::to_string(at.first) + " " +
                              std::to_string(at.second) + " click 1";
  return std::system(command.c_str()) == 0;
}

// Moves the windows titled exactly so; false when there is none.
inline bool XMoveWindow(const std::string& title, int x, int y) {
  const std::string command = "xdotool search --name '^" + title + "$' windowmove " + std::to_string(x) + " " +
                              std::to_string(y) + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

// The size of the window titled exactly so, as "WxH"; empty when there is none.
inline std::string XWindowSize(const std::string& title) {
  const std::string command = "xdotool search --name '^" + title + "$' getwindowgeometry 2>/dev/null";
  std::string size;
  if (std::FILE* out = popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, out))
      if (std::sscanf(line, " Geometry: %255s", line) == 1) size = line;
    pclose(out);
  }
  return size;
}

inline bool HaveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

}  // namespace zf::testing
