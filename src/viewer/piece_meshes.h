#pragma once
// Triangle meshes of the board and the pieces, one square being 1 x 1 and the board top at y = 0.
// Each vertex is six floats: position, then normal.

#include <vector>

namespace zf::viewer {

struct Mesh {
  std::vector<float> vertices;
  int Count() const { return static_cast<int>(vertices.size() / 6); }
};

// A surface of revolution around the y axis from (radius, height) points, bottom to top.
Mesh Lathe(const std::vector<std::pair<float, float>>& profile, int segments = 28);
// An axis-aligned box centred on the origin.
Mesh Box(float sx, float sy, float sz);
// The mesh of a piece from its code's size (11 pawn .. 16 bishop), facing +x.
Mesh PieceMesh(int kind);

}  // namespace zf::viewer
