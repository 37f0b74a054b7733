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

void Push(Mesh& m, V3 p, V3 n) {
  m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

V3 Normalised(V3 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return l > 0 ? V3{v.x / l, v.y / l, v.z / l} : V3{0, 1, 0};
}

// The outward normal of profile segment i in the (radius, height) plane.
std::pair<float, float> SegmentNormal(const Profile& p, size_t i) {
  const float dr = p[i + 1].first - p[i].first, dy = p[i + 1].second - p[i].second;
  const float l = std::sqrt(dr * dr + dy * dy);
  return l > 0 ? std::pair{dy / l, -dr / l} : std::pair{0.f, 1.f};
}

// Smooth across gentle bends, sharp at creases, so that a collar stays a collar.
std::pair<float, float> VertexNormal(const Profile& p, size_t segment, size_t neighbour) {
  auto a = SegmentNormal(p, segment);
  if (neighbour >= p.size() - 1) return a;
  auto b = SegmentNormal(p, neighbour);
  if (a.first * b.first + a.second * b.second < 0.7f) return a;
  const float r = a.first + b.first, y = a.second + b.second, l = std::sqrt(r * r + y * y);
  return {r / l, y / l};
}

// The knight's head seen from the side (x forward, y up); star-shaped around its centre.
const std::vector<std::pair<float, float>> kHeadOutline = {
    {-0.22f, 0.22f}, {0.22f, 0.22f}, {0.18f, 0.38f}, {0.10f, 0.50f}, {0.30f, 0.58f},
    {0.36f, 0.64f},  {0.33f, 0.74f}, {0.14f, 0.86f}, {0.07f, 0.97f}, {-0.01f, 0.90f},
    {-0.06f, 0.99f}, {-0.14f, 0.86f}, {-0.21f, 0.66f}, {-0.25f, 0.44f}};

void Append(Mesh& to, const Mesh& from) {
  to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
}

Mesh KnightHead(float halfWidth) {
  Mesh m;
  const V3 centre{0.f, 0.58f, 0.f};
  const size_t n = kHeadOutline.size();
  for (size_t i = 0; i < n; ++i) {
    const auto [x0, y0] = kHeadOutline[i];
    const auto [x1, y1] = kHeadOutline[(i + 1) % n];
    for (float side : {1.f, -1.f}) {
      const V3 normal{0, 0, side};
      const float z = side * halfWidth;
      Push(m, {centre.x, centre.y, z}, normal);
      // Counter-clockwise seen from the side the face looks to.
      if (side > 0) {
        Push(m, {x0, y0, z}, normal), Push(m, {x1, y1, z}, normal);
      } else {
        Push(m, {x1, y1, z}, normal), Push(m, {x0, y0, z}, normal);
      }
    }
    const V3 wall = Normalised({y1 - y0, -(x1 - x0), 0});
    const V3 a{x0, y0, halfWidth}, b{x1, y1, halfWidth}, c{x1, y1, -halfWidth}, d{x0, y0, -halfWidth};
    for (V3 p : {a, d, c, a, c, b}) Push(m, p, wall);
  }
  return m;
}

Profile BaseProfile(float radius, float top) {
  return {{0.f, 0.f},          {radius, 0.f},        {radius, 0.05f},
          {radius * 0.9f, 0.09f}, {radius * 0.78f, 0.11f}, {radius * 0.74f, top},
          {0.f, top}};
}

}  // namespace

Mesh Lathe(const Profile& profile, int segments) {
  Mesh m;
  const float pi = 3.14159265f;
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    const auto [r0, y0] = profile[i];
    const auto [r1, y1] = profile[i + 1];
    const auto n0 = VertexNormal(profile, i, i == 0 ? profile.size() : i - 1);
    const auto n1 = VertexNormal(profile, i, i + 1);
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * pi * s / segments, b = 2 * pi * (s + 1) / segments;
      const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
      const V3 p00{r0 * ca, y0, r0 * sa}, p01{r0 * cb, y0, r0 * sb};
      const V3 p10{r1 * ca, y1, r1 * sa}, p11{r1 * cb, y1, r1 * sb};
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
    if (std::abs(det) < 1e-9f) continue;
    const Vec3 s = sub(o, a);
    const float u = dot(s, p) / det;
    if (u < -1e-4f || u > 1 + 1e-4f) continue;
    const Vec3 q = cross(s, e1);
    const float w = dot(d, q) / det;
    if (w < -1e-4f || u + w > 1 + 1e-4f) continue;
    const float t = dot(e2, q) / det;
    if (t > 0 && (!nearest || t < *nearest)) nearest = t;
  }
  return nearest;
}

Bounds BoundsOf(const Mesh& mesh) {
  Bounds box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
  for (size_t i = 0; i + 6 <= mesh.vertices.size(); i += 6)
    for (int k = 0; k < 3; ++k) {
      box.low[k] = std::min(box.low[k], mesh.vertices[i + k]);
      box.high[k] = std::max(box.high[k], mesh.vertices[i + k]);
    }
  return box;
}

bool RayMeets(const Bounds& box, Vec3 o, Vec3 d) {
  float enter = 0, leave = 1e30f;
  for (int k = 0; k < 3; ++k) {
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

Mesh PieceMesh(int kind) {
  switch (kind) {
    case kPawn:
      return Lathe({{0.f, 0.f}, {0.28f, 0.f}, {0.28f, 0.05f}, {0.22f, 0.09f}, {0.13f, 0.14f},
                    {0.09f, 0.36f}, {0.15f, 0.39f}, {0.15f, 0.41f}, {0.08f, 0.43f}, {0.14f, 0.50f},
                    {0.15f, 0.56f}, {0.12f, 0.63f}, {0.06f, 0.67f}, {0.f, 0.68f}});
    case kRook:
      return Lathe({{0.f, 0.f}, {0.32f, 0.f}, {0.32f, 0.06f}, {0.26f, 0.11f}, {0.21f, 0.15f},
                    {0.18f, 0.52f}, {0.24f, 0.56f}, {0.25f, 0.72f}, {0.17f, 0.72f}, {0.17f, 0.66f},
                    {0.f, 0.66f}});
    case kBishop:
      return Lathe({{0.f, 0.f}, {0.30f, 0.f}, {0.30f, 0.06f}, {0.23f, 0.11f}, {0.14f, 0.16f},
                    {0.09f, 0.52f}, {0.17f, 0.55f}, {0.17f, 0.58f}, {0.09f, 0.60f}, {0.14f, 0.70f},
                    {0.15f, 0.78f}, {0.10f, 0.90f}, {0.04f, 0.95f}, {0.06f, 0.98f}, {0.04f, 1.01f},
                    {0.f, 1.02f}});
    case kQueen:
      return Lathe({{0.f, 0.f}, {0.33f, 0.f}, {0.33f, 0.06f}, {0.25f, 0.12f}, {0.15f, 0.18f},
                    {0.10f, 0.66f}, {0.19f, 0.70f}, {0.19f, 0.73f}, {0.11f, 0.75f}, {0.20f, 0.96f},
                    {0.16f, 0.98f}, {0.09f, 1.01f}, {0.07f, 1.05f}, {0.09f, 1.08f}, {0.06f, 1.12f},
                    {0.f, 1.13f}});
    case kKing:
      {
        Mesh m = Lathe({{0.f, 0.f}, {0.33f, 0.f}, {0.33f, 0.06f}, {0.25f, 0.12f}, {0.15f, 0.18f},
                        {0.11f, 0.72f}, {0.20f, 0.76f}, {0.20f, 0.79f}, {0.12f, 0.81f}, {0.19f, 1.02f},
                        {0.16f, 1.06f}, {0.f, 1.07f}});
        Mesh upright = Box(0.07f, 0.26f, 0.07f), arm = Box(0.20f, 0.07f, 0.07f);
        for (size_t i = 1; i < upright.vertices.size(); i += 6) upright.vertices[i] += 1.18f;
        for (size_t i = 1; i < arm.vertices.size(); i += 6) arm.vertices[i] += 1.20f;
        Append(m, upright);
        Append(m, arm);
        return m;
      }
    case kKnight:
      {
        Mesh m = Lathe(BaseProfile(0.31f, 0.24f));
        Append(m, KnightHead(0.12f));
        return m;
      }
  }
  return {};
}

}  // namespace zf::viewer
