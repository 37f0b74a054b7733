/*
 * Builds triangle meshes for the chess pieces and for boxes, stored as flat float lists of six
 * values per vertex (position, then normal) and three vertices per triangle. Most pieces start as
 * a (radius, height) profile lathed round the y axis; parts are then appended: merlons, small
 * spheres, lofted tubes for the knight, a slotted mitre and a box cross. PieceMesh and BoxMesh
 * finish with Orient, so every triangle's winding agrees with its normals. RayHit, BoundsOf and
 * RayMeets serve picking: a box test can rule a mesh out cheaply before the per-triangle ray test.
 */
#include "viewer/piece_meshes.h"

#include "viewer/viewer_protocol.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zf::viewer {

namespace {

using Profile = std::vector<std::pair<float, float>>;

struct V3 {
  float x, y, z;
};

// Each vertex is six floats, so every loop below steps 6 per vertex and 18 per triangle.
void Push(Mesh& m, V3 p, V3 n) {
  m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A zero-length vector yields straight up instead of a division by zero.
V3 Normalised(V3 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return l > 0 ? V3{v.x / l, v.y / l, v.z / l} : V3{0, 1, 0};
}

// The outward normal of profile segment i in the (radius, height) plane.
std::pair<float, float> SegmentNormal(const Profile& p, size_t i) {
  // Turning the segment's direction (dr, dy) a quarter turn gives (dy, -dr). For the base's
  // bottom, from (0,0) to (0.28,0), that is (0,-1): facing down, away from the solid.
  const float dr = p[i + 1].first - p[i].first, dy = p[i + 1].second - p[i].second;
  const float l = std::sqrt(dr * dr + dy * dy);
  // A zero-length segment, from two equal profile points, gets an upward normal.
  return l > 0 ? std::pair{dy / l, -dr / l} : std::pair{0.f, 1.f};
}

// Smooth across gentle bends, sharp at creases, so that a collar stays a collar.
std::pair<float, float> VertexNormal(const Profile& p, size_t segment, size_t neighbour) {
  auto a = SegmentNormal(p, segment);
  // With no segment on that side, as at either end of the profile, the segment's own normal is
  // used.
  if (neighbour >= p.size() - 1) return a;
  auto b = SegmentNormal(p, neighbour);
  // Unit normals whose dot is below 0.7, a bend sharper than about 45 degrees, keep a hard edge.
  if (a.first * b.first + a.second * b.second < 0.7f) return a;
  // With a dot of at least 0.7 the sum of the two unit normals is never near zero, so the division
  // holds.
  const float r = a.first + b.first, y = a.second + b.second, l = std::sqrt(r * r + y * y);
  return {r / l, y / l};
}

void Append(Mesh& to, const Mesh& from) {
  to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
}

V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Scale(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Moves and turns a mesh: turned by angle (radians) around the z axis, then moved by offset.
Mesh Placed(Mesh m, V3 offset, float angle = 0) {
  // Rotation about z is applied to both the position (k = 0) and the normal (k = 3); only the
  // position is then offset.
  const float c = std::cos(angle), s = std::sin(angle);
  for (size_t i = 0; i + 6 <= m.vertices.size(); i += 6) {
    float* v = &m.vertices[i];
    for (int k : {0, 3}) {
      const float x = v[k], y = v[k + 1];
      v[k] = c * x - s * y, v[k + 1] = s * x + c * y;
    }
    v[0] += offset.x, v[1] += offset.y, v[2] += offset.z;
  }
  return m;
}

Mesh Sphere(float radius, V3 centre, int segments = 14) {
  Profile p;
  for (int i = 0; i <= 8; ++i) {
    // Nine points from -90 to +90 degrees; the cosine gives the radius and the sine the height.
    const float a = -1.5707963f + 3.14159265f * i / 8;
    p.emplace_back(radius * std::cos(a), radius * std::sin(a));
  }
  // Puts the poles exactly on the axis, which the float cosine of plus or minus 90 degrees does
  // not quite reach.
  p.front().first = p.back().first = 0;
  return Placed(Lathe(p, segments), centre);
}

// A tube along a curve in the x-y plane with an elliptic cross-section: halfDepth across the curve
// in that plane, halfWidth along z. Both ends closed.
Mesh Loft(const std::vector<std::pair<float, float>>& spine, const std::vector<float>& halfDepth,
          const std::vector<float>& halfWidth, int around = 18) {
  // Needs at least two spine points (the end caps read centres[1] and centres[n - 2]) and one
  // depth and one width per point.
  const size_t n = spine.size();
  std::vector<std::vector<V3>> rings(n);
  std::vector<V3> centres(n);
  for (size_t i = 0; i < n; ++i) {
    // The tangent comes from the neighbouring points, one-sided at the two ends.
    const auto& a = spine[i > 0 ? i - 1 : i];
    const auto& b = spine[i + 1 < n ? i + 1 : i];
    const V3 t = Normalised({b.first - a.first, b.second - a.second, 0});
    // The tangent turned a quarter turn in the x-y plane; the ring spreads along this and along z.
    const V3 across{t.y, -t.x, 0};
    centres[i] = {spine[i].first, spine[i].second, 0};
    for (int k = 0; k < around; ++k) {
      const float angle = 2 * 3.14159265f * k / around;
      rings[i].push_back(Add(centres[i], Add(Scale(across, std::cos(angle) * halfDepth[i]),
                                             V3{0, 0, std::sin(angle) * halfWidth[i]})));
    }
  }
  // Normals from the surface itself, turned outwards from the curve.
  auto normalAt = [&](size_t i, int k) {
    // The surface normal is the cross of the direction to the neighbouring rings and the direction
    // round the ring.
    const V3 along = Sub(rings[i + 1 < n ? i + 1 : i][k], rings[i > 0 ? i - 1 : i][k]);
    const V3 round = Sub(rings[i][(k + 1) % around], rings[i][(k + around - 1) % around]);
    V3 normal = Normalised(Cross(along, round));
    // The cross product's sign depends on the winding, so the normal is flipped whenever it points
    // back towards the spine.
    if (Dot(normal, Sub(rings[i][k], centres[i])) < 0) normal = Scale(normal, -1);
    return normal;
  };
  Mesh m;
  // Each pair of consecutive rings is joined by quads, each split into two triangles.
  for (size_t i = 0; i + 1 < n; ++i)
    for (int k = 0; k < around; ++k) {
      const int l = (k + 1) % around;
      const V3 a = rings[i][k], b = rings[i][l], c = rings[i + 1][l], d = rings[i + 1][k];
      const V3 na = normalAt(i, k), nb = normalAt(i, l), nc = normalAt(i + 1, l), nd = normalAt(i + 1, k);
      Push(m, a, na), Push(m, b, nb), Push(m, c, nc);
      Push(m, a, na), Push(m, c, nc), Push(m, d, nd);
    }
  // Each end is closed by a fan from the spine point, with one flat normal pointing away from the
  // next spine point inwards.
  for (size_t end : {size_t{0}, n - 1}) {
    const V3 outward = Normalised(Sub(centres[end], centres[end == 0 ? 1 : n - 2]));
    for (int k = 0; k < around; ++k)
      Push(m, centres[end], outward), Push(m, rings[end][k], outward), Push(m, rings[end][(k + 1) % around], outward);
  }
  return m;
}

// A block of a ring between two radii, two heights and two angles: a rook's merlon.
Mesh RingBlock(float inner, float outer, float bottom, float top, float from, float to, int steps = 4) {
  Mesh m;
  // Uses the same mapping as Lathe (x = r cos a, z = r sin a), so blocks line up with a lathed
  // tower.
  auto at = [](float r, float y, float a) { return V3{r * std::cos(a), y, r * std::sin(a)}; };
  for (int i = 0; i < steps; ++i) {
    const float a = from + (to - from) * i / steps, b = from + (to - from) * (i + 1) / steps;
    for (float r : {inner, outer}) {
      // The inner wall's normal points towards the axis.
      const float sign = r == outer ? 1.f : -1.f;
      const V3 na{sign * std::cos(a), 0, sign * std::sin(a)}, nb{sign * std::cos(b), 0, sign * std::sin(b)};
      Push(m, at(r, bottom, a), na), Push(m, at(r, top, a), na), Push(m, at(r, top, b), nb);
      Push(m, at(r, bottom, a), na), Push(m, at(r, top, b), nb), Push(m, at(r, bottom, b), nb);
    }
    const V3 up{0, 1, 0};
    Push(m, at(inner, top, a), up), Push(m, at(outer, top, a), up), Push(m, at(outer, top, b), up);
    Push(m, at(inner, top, a), up), Push(m, at(outer, top, b), up), Push(m, at(inner, top, b), up);
  }
  // The two end walls; their normal is the tangent of the circle, negated at the start angle so
  // each faces out of the block. There is no bottom face.
  for (float a : {from, to}) {
    const float sign = a == from ? -1.f : 1.f;
    const V3 side{-sign * std::sin(a), 0, sign * std::cos(a)};
    Push(m, at(inner, bottom, a), side), Push(m, at(outer, bottom, a), side), Push(m, at(outer, top, a), side);
    Push(m, at(inner, bottom, a), side), Push(m, at(outer, top, a), side), Push(m, at(inner, top, a), side);
  }
  return m;
}

struct Vertex {
  V3 p, n;
};

// The part of a convex polygon on the side where dot(normal, p) >= offset.
std::vector<Vertex> Clip(const std::vector<Vertex>& polygon, V3 normal, float offset) {
  // One plane's step of polygon clipping: keep each vertex on the kept side and add a point
  // wherever an edge crosses.
  std::vector<Vertex> kept;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vertex& a = polygon[i];
    const Vertex& b = polygon[(i + 1) % polygon.size()];
    const float da = Dot(normal, a.p) - offset, db = Dot(normal, b.p) - offset;
    if (da >= 0) kept.push_back(a);
    if ((da >= 0) != (db >= 0)) {
      // With da = 0.2 and db = -0.2, t = 0.5: the crossing lies midway, and its normal is the
      // renormalised mix of both.
      const float t = da / (da - db);
      kept.push_back({Add(a.p, Scale(Sub(b.p, a.p), t)), Normalised(Add(a.n, Scale(Sub(b.n, a.n), t)))});
    }
  }
  return kept;
}

// Cuts a slot into a mesh: the slab of the given half thickness around the plane
// dot(normal, p) = offset, on the side x > fromX. Through the open slot one sees the inside.
Mesh Slotted(const Mesh& m, V3 normal, float offset, float halfThickness, float fromX) {
  Mesh out;
  const V3 forward{1, 0, 0}, back{-1, 0, 0};
  // Every triangle is split into three convex parts: all of it with x <= fromX, and, for x >=
  // fromX, the parts beyond the slab on either side. The slab itself is left out.
  for (size_t i = 0; i + 18 <= m.vertices.size(); i += 18) {
    std::vector<Vertex> triangle;
    for (size_t j = i; j < i + 18; j += 6) {
      const float* v = &m.vertices[j];
      triangle.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
    }
    const std::vector<std::vector<Vertex>> parts = {
        Clip(triangle, back, -fromX),
        Clip(Clip(triangle, forward, fromX), normal, offset + halfThickness),
        Clip(Clip(triangle, forward, fromX), Scale(normal, -1), -(offset - halfThickness))};
    // Each clipped polygon is convex, so a fan from its first vertex triangulates it.
    for (const auto& part : parts)
      for (size_t k = 1; k + 1 < part.size(); ++k)
        Push(out, part[0].p, part[0].n), Push(out, part[k].p, part[k].n), Push(out, part[k + 1].p, part[k + 1].n);
  }
  return out;
}

// Every triangle wound counter-clockwise seen from the side its normals face, so that the drawing
// can tell an outer face from an inner one seen through an opening.
void Orient(Mesh& m) {
  float* v = m.vertices.data();
  for (size_t i = 0; i + 18 <= m.vertices.size(); i += 18) {
    const V3 a{v[i], v[i + 1], v[i + 2]}, b{v[i + 6], v[i + 7], v[i + 8]}, c{v[i + 12], v[i + 13], v[i + 14]};
    // The face's geometric normal is compared with the sum of its vertex normals; when they
    // oppose, the second and third vertices (six floats each) are swapped.
    const V3 facing = Cross(Sub(b, a), Sub(c, a));
    const V3 normals{v[i + 3] + v[i + 9] + v[i + 15], v[i + 4] + v[i + 10] + v[i + 16], v[i + 5] + v[i + 11] + v[i + 17]};
    if (Dot(facing, normals) < 0)
      for (int k = 0; k < 6; ++k) std::swap(v[i + 6 + k], v[i + 12 + k]);
  }
}

}  // namespace

Mesh Lathe(const Profile& profile, int segments) {
  Mesh m;
  const float pi = 3.14159265f;
  // Each profile segment becomes a band of quads round the y axis.
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    const auto [r0, y0] = profile[i];
    const auto [r1, y1] = profile[i + 1];
    // The first segment passes profile.size() as its neighbour, so its lower end takes its own
    // normal unblended.
    const auto n0 = VertexNormal(profile, i, i == 0 ? profile.size() : i - 1);
    const auto n1 = VertexNormal(profile, i, i + 1);
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * pi * s / segments, b = 2 * pi * (s + 1) / segments;
      const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
      const V3 p00{r0 * ca, y0, r0 * sa}, p01{r0 * cb, y0, r0 * sb};
      const V3 p10{r1 * ca, y1, r1 * sa}, p11{r1 * cb, y1, r1 * sb};
      // The profile normal (radial, up) is turned to the same angle as the point.
      const V3 q00{n0.first * ca, n0.second, n0.first * sa}, q01{n0.first * cb, n0.second, n0.first * sb};
      const V3 q10{n1.first * ca, n1.second, n1.first * sa}, q11{n1.first * cb, n1.second, n1.first * sb};
      Push(m, p00, q00), Push(m, p10, q10), Push(m, p11, q11);
      Push(m, p00, q00), Push(m, p11, q11), Push(m, p01, q01);
    }
  }
  return m;
}

Mesh Box(float sx, float sy, float sz) {
  Mesh m;
  // Centred on the origin; the arguments are the full extents.
  const float x = sx / 2, y = sy / 2, z = sz / 2;
  auto face = [&](V3 n, V3 a, V3 b, V3 c, V3 d) {
    for (V3 p : {a, b, c, a, c, d}) Push(m, p, n);
  };
  face({0, 1, 0}, {-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z});
  face({0, -1, 0}, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z});
  face({1, 0, 0}, {x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z});
  face({-1, 0, 0}, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z});
  face({0, 0, 1}, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z});
  face({0, 0, -1}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z});
  return m;
}

std::optional<float> RayHit(const Mesh& mesh, Vec3 o, Vec3 d) {
  auto sub = [](Vec3 a, Vec3 b) { return Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](Vec3 a, Vec3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  std::optional<float> nearest;
  const float* v = mesh.vertices.data();
  // Moller-Trumbore, both faces: a ray through a gap between triangles must not fall through.
  for (size_t i = 0; i + 18 <= mesh.vertices.size(); i += 18) {
    const Vec3 a{v[i], v[i + 1], v[i + 2]}, b{v[i + 6], v[i + 7], v[i + 8]}, c{v[i + 12], v[i + 13], v[i + 14]};
    const Vec3 e1 = sub(b, a), e2 = sub(c, a), p = cross(d, e2);
    const float det = dot(e1, p);
    // A near-zero determinant means the ray runs parallel to the triangle's plane.
    if (std::abs(det) < 1e-9f) continue;
    const Vec3 s = sub(o, a);
    const float u = dot(s, p) / det;
    // The 1e-4 slack on the barycentric limits lets a ray along a shared edge count as a hit on a
    // neighbouring triangle.
    if (u < -1e-4f || u > 1 + 1e-4f) continue;
    const Vec3 q = cross(s, e1);
    const float w = dot(d, q) / det;
    if (w < -1e-4f || u + w > 1 + 1e-4f) continue;
    const float t = dot(e2, q) / det;
    // Only hits in front of o count; the result is the t with o + t*d on the surface, in units of
    // d's length, and empty when nothing is hit.
    if (t > 0 && (!nearest || t < *nearest)) nearest = t;
  }
  return nearest;
}

Bounds BoundsOf(const Mesh& mesh) {
  // Starts inverted so the first vertex sets both corners; an empty mesh leaves low above high.
  Bounds box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
  for (size_t i = 0; i + 6 <= mesh.vertices.size(); i += 6)
    for (int k = 0; k < 3; ++k) {
      box.low[k] = std::min(box.low[k], mesh.vertices[i + k]);
      box.high[k] = std::max(box.high[k], mesh.vertices[i + k]);
    }
  return box;
}

bool RayMeets(const Bounds& box, Vec3 o, Vec3 d) {
  // The slab test; enter starts at 0, so a box wholly behind o is missed and a box containing o
  // counts.
  float enter = 0, leave = 1e30f;
  for (int k = 0; k < 3; ++k) {
    // A ray parallel to an axis meets the box only if o already lies within that axis's range.
    if (std::abs(d[k]) < 1e-12f) {
      if (o[k] < box.low[k] || o[k] > box.high[k]) return false;
      continue;
    }
    float a = (box.low[k] - o[k]) / d[k], b = (box.high[k] - o[k]) / d[k];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a), leave = std::min(leave, b);
  }
  return enter <= leave;
}

namespace {

// A shared pedestal: flat bottom, short rim, a bevel inwards, then straight up to top and across
// to the axis.
Profile BaseProfile(float radius, float top) {
  return {{0.f, 0.f},           {radius, 0.f},          {radius, 0.05f},
          {radius * 0.9f, 0.09f}, {radius * 0.78f, 0.11f}, {radius * 0.74f, top},
          {0.f, top}};
}

// A horse's head on an arched neck, facing +x: the neck and the head are two tubes that meet at
// the poll, with ears, a mane along the neck's back and the eyes' brows.
Mesh Knight(int round) {
  // For round = 32 the neck and head get 32 * 9 / 16 = 18 points per ring.
  Mesh m = Lathe(BaseProfile(0.31f, 0.22f), round);
  const std::vector<std::pair<float, float>> neck = {
      {-0.06f, 0.14f}, {-0.05f, 0.30f}, {-0.03f, 0.46f}, {0.f, 0.61f}, {0.03f, 0.73f}, {0.04f, 0.80f}};
  const std::vector<float> neckDepth = {0.21f, 0.20f, 0.175f, 0.15f, 0.13f, 0.11f};
  Append(m, Loft(neck, neckDepth, {0.15f, 0.135f, 0.12f, 0.11f, 0.105f, 0.10f}, round * 9 / 16));
  Append(m, Loft({{-0.07f, 0.86f}, {0.03f, 0.84f}, {0.14f, 0.78f}, {0.25f, 0.70f}, {0.32f, 0.645f}, {0.355f, 0.62f}},
                 {0.11f, 0.125f, 0.115f, 0.095f, 0.08f, 0.06f}, {0.10f, 0.105f, 0.095f, 0.08f, 0.07f, 0.055f}, round * 9 / 16));
  // The mane rides on the back of the neck, from the withers up between the ears.
  std::vector<std::pair<float, float>> mane;
  // The mane's spine lies behind the neck (negative x, as the head faces +x) by 0.9 of the neck's
  // depth; the extra point makes seven, matching the seven depths and widths.
  for (size_t i = 0; i < neck.size(); ++i) mane.emplace_back(neck[i].first - neckDepth[i] * 0.9f, neck[i].second);
  mane.emplace_back(-0.10f, 0.93f);
  Append(m, Loft(mane, {0.05f, 0.055f, 0.055f, 0.05f, 0.045f, 0.04f, 0.03f}, {0.03f, 0.035f, 0.035f, 0.03f, 0.03f, 0.025f, 0.02f}, round / 3));
  const Profile ear = {{0.f, 0.f}, {0.035f, 0.f}, {0.03f, 0.05f}, {0.f, 0.12f}};
  // Two ears tilted by 0.35 radians about z, and brow spheres set wider, at z = 0.05 * 1.55 =
  // 0.0775 either side.
  for (float z : {-0.05f, 0.05f}) {
    Append(m, Placed(Lathe(ear, round / 3), {-0.03f, 0.89f, z}, 0.35f));
    Append(m, Sphere(0.028f, {0.10f, 0.85f, z * 1.55f}, round / 3));
  }
  return m;
}

Mesh PieceShape(int kind, int round) {
  switch (kind) {
    case kPawn:
      return Lathe({{0.f, 0.f}, {0.28f, 0.f}, {0.28f, 0.05f}, {0.22f, 0.09f}, {0.13f, 0.14f},
                    {0.09f, 0.36f}, {0.15f, 0.39f}, {0.15f, 0.41f}, {0.08f, 0.43f}, {0.14f, 0.50f},
                    {0.15f, 0.56f}, {0.12f, 0.63f}, {0.06f, 0.67f}, {0.f, 0.68f}}, round);
    case kRook:
      {
        // A tower with a walk inside its battlements.
        Mesh m = Lathe({{0.f, 0.f}, {0.32f, 0.f}, {0.32f, 0.06f}, {0.26f, 0.11f}, {0.21f, 0.15f},
                        {0.185f, 0.50f}, {0.245f, 0.55f}, {0.25f, 0.66f}, {0.17f, 0.66f}, {0.17f, 0.62f},
                        {0.f, 0.62f}}, round);
        // Six merlons, each a 60 degree sector less 0.2 radians at both ends, leaving 0.4 radian
        // gaps; their bottom at 0.655 sits just inside the rim's top at 0.66.
        const float step = 2 * 3.14159265f / 6, gap = 0.2f;
        for (int i = 0; i < 6; ++i) Append(m, RingBlock(0.17f, 0.25f, 0.655f, 0.77f, i * step + gap, (i + 1) * step - gap, round / 8));
        return m;
      }
    case kBishop:
      {
        Mesh m = Lathe({{0.f, 0.f}, {0.30f, 0.f}, {0.30f, 0.06f}, {0.23f, 0.11f}, {0.14f, 0.16f},
                        {0.09f, 0.52f}, {0.17f, 0.55f}, {0.17f, 0.58f}, {0.09f, 0.60f}, {0.f, 0.60f}}, round);
        // The mitre with its slanted cut, open to the front.
        const Mesh head = Lathe({{0.f, 0.59f}, {0.085f, 0.60f}, {0.125f, 0.65f}, {0.15f, 0.72f}, {0.155f, 0.78f},
                                 {0.14f, 0.85f}, {0.11f, 0.92f}, {0.07f, 0.97f}, {0.03f, 0.995f}, {0.f, 1.0f}}, round + 4);
        // The cut's plane is tilted in the x-y plane and offset so it passes through (0, 0.83, 0);
        // the slot is 0.044 thick and cut only where x > -0.03.
        const V3 across = Normalised({0.62f, 0.78f, 0.f});
        Append(m, Slotted(head, across, Dot(across, {0.f, 0.83f, 0.f}), 0.022f, -0.03f));
        Append(m, Sphere(0.045f, {0.f, 1.03f, 0.f}, round / 2));
        return m;
      }
    case kQueen:
      {
        Mesh m = Lathe({{0.f, 0.f}, {0.33f, 0.f}, {0.33f, 0.06f}, {0.25f, 0.12f}, {0.15f, 0.18f},
                        {0.10f, 0.66f}, {0.19f, 0.70f}, {0.19f, 0.73f}, {0.11f, 0.75f}, {0.20f, 0.96f},
                        {0.20f, 0.985f}, {0.15f, 0.985f}, {0.10f, 1.02f}, {0.08f, 1.07f}, {0.f, 1.08f}}, round);
        // The coronet's points and the ball on top.
        for (int i = 0; i < 9; ++i) {
          // Nine balls on a ring of radius 0.19 at height 1.0, just inside the coronet's 0.20 rim.
          const float a = 2 * 3.14159265f * i / 9;
          Append(m, Sphere(0.035f, {0.19f * std::cos(a), 1.0f, 0.19f * std::sin(a)}, round / 3));
        }
        Append(m, Sphere(0.055f, {0.f, 1.11f, 0.f}, round / 2));
        return m;
      }
    case kKing:
      {
        Mesh m = Lathe({{0.f, 0.f}, {0.33f, 0.f}, {0.33f, 0.06f}, {0.25f, 0.12f}, {0.15f, 0.18f},
                        {0.11f, 0.72f}, {0.20f, 0.76f}, {0.20f, 0.79f}, {0.12f, 0.81f}, {0.20f, 1.01f},
                        {0.20f, 1.03f}, {0.15f, 1.05f}, {0.08f, 1.08f}, {0.06f, 1.12f}, {0.f, 1.13f}}, round);
        // A cross that reads from afar, its face to the sides the piece does not face.
        Mesh upright = Box(0.09f, 0.36f, 0.09f), arm = Box(0.30f, 0.09f, 0.09f);
        // The upright, 0.36 tall, spans heights 1.10 to 1.46; the arm, 0.30 long along x, crosses
        // it at 1.33.
        Append(m, Placed(upright, {0.f, 1.28f, 0.f}));
        Append(m, Placed(arm, {0.f, 1.33f, 0.f}));
        return m;
      }
    case kKnight:
      return Knight(round);
  }
  // An unknown kind yields an empty mesh.
  return {};
}

}  // namespace

Mesh PieceMesh(int kind, int round) {
  Mesh m = PieceShape(kind, round);
  // Orient runs last, after every appended part, so that lathed, lofted, slotted and box parts all
  // wind alike.
  Orient(m);
  return m;
}

Mesh BoxMesh(float sx, float sy, float sz) {
  Mesh m = Box(sx, sy, sz);
  Orient(m);
  return m;
}

}  // namespace zf::viewer
