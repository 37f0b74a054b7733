#pragma once
// Triangle meshes of the board and the pieces, one square being 1 x 1 and the board top at y = 0.
// Each vertex is six floats: position, then normal. Meshes for drawing are wound counter-clockwise
// seen from outside, so that an inside seen through an opening (the bishop's cut) can be told.

#include <array>
#include <optional>
#include <vector>

namespace zf::viewer {

struct Mesh {
  std::vector<float> vertices;
  int Count() const { return static_cast<int>(vertices.size() / 6); }
};

// A surface of revolution around the y axis from (radius, height) points, bottom to top.
Mesh Lathe(const std::vector<std::pair<float, float>>& profile, int segments = 28);
// An axis-aligned box centred on the origin; BoxMesh is wound for drawing like the pieces.
Mesh Box(float sx, float sy, float sz);
Mesh BoxMesh(float sx, float sy, float sz);
// The mesh of a piece from its code's size (11 pawn .. 16 bishop), facing +x, with `round` steps
// around its axis; a coarse one serves for shadows.
Mesh PieceMesh(int kind, int round = 32);

using Vec3 = std::array<float, 3>;
// How far along the ray (origin + t * direction, t > 0) it first meets a triangle of the mesh.
std::optional<float> RayHit(const Mesh& mesh, Vec3 origin, Vec3 direction);
// The mesh's axis-aligned box, for a cheap test before the triangles.
struct Bounds {
  Vec3 low, high;
};
Bounds BoundsOf(const Mesh& mesh);
bool RayMeets(const Bounds& box, Vec3 origin, Vec3 direction);

}  // namespace zf::viewer
