#include "viewer/wood_grain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zf::viewer {

namespace {

float Hash(int x, int y, unsigned seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.f;
}

// Smooth value noise on a lattice that repeats every periodX by periodY cells, so the picture tiles.
float Noise(float x, float y, int periodX, int periodY, unsigned seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto at = [&](int cx, int cy) {
    return Hash(((cx % periodX) + periodX) % periodX, ((cy % periodY) + periodY) % periodY, seed);
  };
  const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Octaves of noise over the unit square (u, v), periodX by periodY cells at the first octave.
float Fractal(float u, float v, int periodX, int periodY, unsigned seed, int octaves) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * Noise(u * periodX, v * periodY, periodX, periodY, seed + o * 31u);
    total += weight;
    periodX *= 2, periodY *= 2, weight *= 0.5f;
  }
  return sum / total;
}

}  // namespace

std::vector<unsigned char> WoodGrain(int size, unsigned seed) {
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size);
  constexpr int kRings = 15;  // growth rings across the plank
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
      // The rings run along u and waver slowly; stretched noise keeps the waves long.
      const float warp = Fractal(u, v, 1, 2, seed, 4) * 1.4f + Fractal(u, v, 4, 6, seed + 99u, 3) * 0.25f;
      const float ring = v * kRings + warp;
      const float phase = ring - std::floor(ring);
      // Light early wood, then a darker late band that ends sharply at the next year's start.
      // Some years grew more late wood than others.
      const int year = static_cast<int>(std::floor(ring));
      const float strength = 0.55f + 0.45f * Hash(((year % kRings) + kRings) % kRings, 0, seed + 3u);
      const float late = strength * std::clamp((phase - 0.68f) / 0.22f, 0.f, 1.f) * std::clamp((1.f - phase) / 0.06f, 0.f, 1.f);
      const float fibres = Fractal(u, v, 3, 160, seed + 7u, 2);
      const float pores = Noise(u * 64, v * 256, 64, 256, seed + 13u);
      float value = 0.70f - 0.30f * late + 0.12f * (fibres - 0.5f);
      if (pores > 0.8f) value -= 0.10f * late * (pores - 0.8f) * 5;
      value += 0.06f * (Fractal(u, v, 1, 2, seed + 5u, 2) - 0.5f);  // the board's slow shading
      pixels[static_cast<size_t>(y) * size + x] = static_cast<unsigned char>(std::clamp(value, 0.f, 1.f) * 255);
    }
  return pixels;
}

}  // namespace zf::viewer
