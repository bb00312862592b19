#include "platform/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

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
  return s;
}
