#include "platform/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include <glm/geometric.hpp>

namespace {

// Coverage of a signed distance (negative inside) for one pixel.
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

std::shared_ptr<Texture2D> Paint(const char* name, int size, const std::function<float(float, float)>& distance) {
  auto t = std::make_shared<Texture2D>(name, size, size);
  t->filterMode = FilterMode::Trilinear;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float a = Cover(distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
      t->SetPixel(x, y, Color(1, 1, 1, a));
    }
  }
  t->Apply();
  return t;
}

// Texels beyond a shape's painted edge that its pixels may still take some alpha from: the edge's own
// half-texel ramp, the bilinear filter's texel and, on a screen a little smaller than the canvas's
// reference, the next mip level's blur.
constexpr float kShapeReach = 3.0f;

glm::vec2 Unit(glm::vec2 texel, int size) { return glm::clamp(texel / static_cast<float>(size), glm::vec2(0.0f), glm::vec2(1.0f)); }

/// A convex polygon (corners counter-clockwise, texels) grown by `reach` on every side, as a fan of
/// triangles in the texture's unit square.
std::vector<glm::vec2> GrownPolygon(const std::vector<glm::vec2>& corners, float reach, int size) {
  const size_t n = corners.size();
  std::vector<glm::vec2> grown(n);
  for (size_t i = 0; i < n; ++i) {
    // The corner moves out along both its edges' normals to where the moved edges meet.
    const glm::vec2 prev = corners[(i + n - 1) % n], here = corners[i], next = corners[(i + 1) % n];
    const glm::vec2 e0 = glm::normalize(here - prev), e1 = glm::normalize(next - here);
    const glm::vec2 n0(e0.y, -e0.x), n1(e1.y, -e1.x);
    const glm::vec2 bisector = glm::normalize(n0 + n1);
    grown[i] = here + bisector * (reach / glm::dot(bisector, n0));
  }
  std::vector<glm::vec2> triangles;
  for (size_t i = 1; i + 1 < n; ++i) {
    for (glm::vec2 p : {grown[0], grown[i], grown[i + 1]}) triangles.push_back(Unit(p, size));
  }
  return triangles;
}

/// The band between two circles about the texture's centre (radii in texels): the outer one's polygon
/// lies outside it, the inner one's inside it, as triangles in the texture's unit square.
std::vector<glm::vec2> Band(float inner, float outer, int size) {
  constexpr int kSides = 24;
  const float half = static_cast<float>(size) * 0.5f;
  const float out = outer / std::cos(3.14159265f / kSides);
  std::vector<glm::vec2> triangles;
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 2.0f * 3.14159265f * i / kSides, a1 = 2.0f * 3.14159265f * (i + 1) / kSides;
    const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    const glm::vec2 i0 = Unit(glm::vec2(half) + d0 * inner, size), i1 = Unit(glm::vec2(half) + d1 * inner, size);
    const glm::vec2 o0 = Unit(glm::vec2(half) + d0 * out, size), o1 = Unit(glm::vec2(half) + d1 * out, size);
    triangles.insert(triangles.end(), {i0, o0, o1, i0, o1, i1});
  }
  return triangles;
}

}  // namespace

std::shared_ptr<Sprite> Sprites::RoundedRect(int radius) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  radius = std::clamp(radius, 1, 128);
  auto& s = cache[radius];
  if (s) return s;
  int size = radius * 2 + 4;
  float r = static_cast<float>(radius), c = static_cast<float>(size) * 0.5f, h = c - 1.0f;
  auto tex = Paint("RoundedRect", size, [&](float x, float y) {
    float qx = std::abs(x - c) - (h - r), qy = std::abs(y - c) - (h - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
  });
  tex->filterMode = FilterMode::Bilinear;
  float b = static_cast<float>(radius + 2);
  s = Sprite::Create("RoundedRect", tex, glm::vec4(b, b, b, b));
  // Wholly covered two texels inside the rim, which lies a texel in from the texture's edge.
  s->plainCentre = Color::White();
  s->plainInset = 2.0f;
  return s;
}

std::shared_ptr<Sprite> Sprites::Circle() {
  static std::shared_ptr<Sprite> s;
  if (!s) s = Sprite::Create("Circle", Paint("Circle", 128, [](float x, float y) { return std::hypot(x - 64, y - 64) - 62; }));
  return s;
}

std::shared_ptr<Sprite> Sprites::Ring(float thickness) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  int key = static_cast<int>(std::lround(std::clamp(thickness, 0.02f, 1.0f) * 100));
  auto& s = cache[key];
  if (s) return s;
  float w = 62.0f * static_cast<float>(key) / 100.0f;
  s = Sprite::Create("Ring", Paint("Ring", 128, [w](float x, float y) { return std::abs(std::hypot(x - 64, y - 64) - (62 - w * 0.5f)) - w * 0.5f; }));
  // A ring too thin to have a clear middle wider than the filter's reach keeps its square.
  if (62.0f - w - kShapeReach > 4.0f) s->shape = Band(62.0f - w - kShapeReach, 62.0f + kShapeReach, 128);
  return s;
}

std::shared_ptr<Sprite> Sprites::SteeringWheel() {
  static std::shared_ptr<Sprite> s;
  if (s) return s;
  s = Sprite::Create("SteeringWheel", Paint("SteeringWheel", 256, [](float x, float y) {
    float dx = x - 128, dy = y - 128, r = std::hypot(dx, dy);
    float rim = std::abs(r - 108) - 16;
    float hub = r - 30;
    // three spokes: left, right and down
    float spokeH = std::max(std::abs(dy) - 9, std::abs(dx) - 108);
    float spokeV = std::max(std::abs(dx) - 9, std::max(dy, -108 - dy));
    float spokes = std::min(spokeH, dy < 0 ? spokeV : 1e9f);
    return std::min({rim, hub, spokes});
  }));
  return s;
}

std::shared_ptr<Sprite> Sprites::Arrow() {
  static std::shared_ptr<Sprite> s;
  if (s) return s;
  s = Sprite::Create("Arrow", Paint("Arrow", 128, [](float x, float y) {
    // a triangle: left edge at x = 24, tip at x = 108
    float d1 = 24 - x;
    float d2 = (std::abs(y - 64) * 84.0f / 44.0f + (x - 108)) / std::hypot(1.0f, 84.0f / 44.0f);
    return std::max(d1, d2);
  }));
  s->shape = GrownPolygon({{24, 20}, {108, 64}, {24, 108}}, kShapeReach, 128);
  return s;
}
