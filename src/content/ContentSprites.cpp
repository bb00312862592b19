/*
 * Draws small pictures from signed distance functions. The shape helpers return closures that can
 * be joined or cut, Paint samples them at every pixel and blends the layers, and Icon or Bar wraps
 * the texture in a sprite. Each public method keeps its sprite in a function static, so it is
 * painted on the first call and the same pointer is handed out afterwards.
 */
#include "content/ContentSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace {

using Distance = std::function<float(glm::vec2)>;  // signed distance in pixels, negative inside

// Layers are painted in list order, so the first one lies at the bottom.
struct Layer {
  Distance shape;
  Color color;
};

// Turns distance into coverage over a band one pixel wide: -0.5 gives 1, 0 gives 0.5 and 0.5 gives
// 0.
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Layers painted one over the other, each anti-aliased at its edge.
std::shared_ptr<Texture2D> Paint(const char* name, int size, const std::vector<Layer>& layers) {
  auto t = std::make_shared<Texture2D>(name, size, size);
  t->filterMode = FilterMode::Trilinear;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      Color out(0.0f, 0.0f, 0.0f, 0.0f);
      for (const Layer& l : layers) {
        const float a = Cover(l.shape(p)) * l.color.a;
        const float keep = 1.0f - a;
        const float alpha = a + out.a * keep;
        // Nothing painted here yet, and dividing by a zero alpha below would spoil the pixel.
        if (alpha <= 0.0f) continue;
        // The stored colour is not multiplied by alpha, hence the division. A white edge at half
        // coverage over an empty pixel gives 0.5 / 0.5 = 1, so it stays white and only its alpha
        // drops.
        out = Color((l.color.r * a + out.r * out.a * keep) / alpha, (l.color.g * a + out.g * out.a * keep) / alpha,
                    (l.color.b * a + out.b * out.a * keep) / alpha, alpha);
      }
      t->SetPixel(x, y, out);
    }
  }
  t->Apply();
  return t;
}

Distance Disc(glm::vec2 c, float r) {
  return [=](glm::vec2 p) { return glm::length(p - c) - r; };
}
// The half size includes the rounding: the box is shrunk by it and the distance then grown back.
// Half sizes of 25 by 22 with a rounding of 3 use a core of 22 by 19.
Distance Box(glm::vec2 c, glm::vec2 half, float round = 0.0f) {
  return [=](glm::vec2 p) {
    const glm::vec2 q = glm::abs(p - c) - (half - glm::vec2(round));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
  };
}
Distance Capsule(glm::vec2 a, glm::vec2 b, float r) {
  return [=](glm::vec2 p) {
    const glm::vec2 ab = b - a;
    // Clamping to the segment gives the round ends. The two points must differ, or this divides
    // zero by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - r;
  };
}
// Any simple polygon: distance to its nearest edge, negative inside (even-odd rule).
Distance Polygon(std::vector<glm::vec2> v) {
  return [v](glm::vec2 p) {
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last vertex, which closes the outline.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      const glm::vec2 e = v[i] - v[j], w = p - v[j];
      const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::length(w - e * t));
      // Counts the edges crossed by a ray towards +x. Comparing both ends with the same strict
      // test counts a shared vertex once and skips level edges, so the division never meets a zero
      // height.
      if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
        inside = !inside;
    }
    return inside ? -d : d;
  };
}
Distance Union(Distance a, Distance b) {
  return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}
// Negating b turns its inside into outside, so what remains is the part of a that b does not
// cover.
Distance Cut(Distance a, Distance b) {
  return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

constexpr int kIcon = 64;
constexpr glm::vec2 kMid(32.0f, 32.0f);

std::shared_ptr<Sprite> Icon(const char* name, const std::vector<Layer>& layers) {
  return Sprite::Create(name, Paint(name, kIcon, layers));
}

std::shared_ptr<Sprite> Bar(const char* name, Color color) {
  // A radius of 6 makes a texture of 16 pixels. The box spans 1 to 15, leaving a clear pixel all
  // round for the soft edge, and the borders of 8 contain the whole rounded corner.
  constexpr int radius = 6, size = radius * 2 + 4;
  const float h = size * 0.5f;
  auto tex = Paint(name, size, {{Box({h, h}, {h - 1.0f, h - 1.0f}, radius), color}});
  // Replaces the trilinear filter that Paint sets.
  tex->filterMode = FilterMode::Bilinear;
  const float b = radius + 2.0f;
  auto sprite = Sprite::Create(name, tex, glm::vec4(b, b, b, b));
  sprite->plainCentre = color;  // the box covers all but the texel at the edge and its soft rim
  sprite->plainInset = 2.0f;
  return sprite;
}

}  // namespace

std::shared_ptr<Sprite> ContentSprites::Health() {
  static const auto s = Icon("HealthIcon", {{Disc(kMid, 30.0f), Color(0.97f, 0.97f, 0.97f)},
                                            {Union(Box(kMid, {6.5f, 19.0f}, 1.5f), Box(kMid, {19.0f, 6.5f}, 1.5f)),
                                             Color(0.88f, 0.1f, 0.12f)}});
  return s;
}

std::shared_ptr<Sprite> ContentSprites::Star() {
  static const auto s = [] {
    std::vector<glm::vec2> points;
    // Even steps are tips at radius 30, odd ones notches at 12.5, 36 degrees apart from straight
    // up. Five points reach higher than they hang low, so the star moves down 1.5: its top lands
    // at 60.5 and its lowest tips near 6.2.
    for (int i = 0; i < 10; ++i) {
      const float a = glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / 5.0f;
      const float r = i % 2 == 0 ? 30.0f : 12.5f;
      points.push_back(kMid + glm::vec2(std::cos(a), std::sin(a)) * r + glm::vec2(0.0f, -1.5f));
    }
    return Icon("StarIcon", {{Polygon(points), Color(1.0f, 0.84f, 0.15f)}});
  }();
  return s;
}

std::shared_ptr<Sprite> ContentSprites::CheckMark() {
  // A tick: a short stroke down to the right, a long one up to the right (y up in the icon).
  static const auto s = Icon("CheckMarkIcon", {{Disc(kMid, 30.0f), Color(0.18f, 0.78f, 0.32f)},
                                               {Union(Capsule({18.0f, 33.0f}, {28.0f, 22.0f}, 4.5f),
                                                      Capsule({28.0f, 22.0f}, {47.0f, 43.0f}, 4.5f)),
                                                Color::White()}});
  return s;
}

std::shared_ptr<Sprite> ContentSprites::Package() {
  static const auto s = Icon("PackageIcon", {{Box(kMid, {25.0f, 22.0f}, 3.0f), Color(0.72f, 0.5f, 0.28f)},
                                             {Box(kMid, {4.5f, 22.0f}), Color(0.93f, 0.83f, 0.6f)},
                                             {Box(kMid + glm::vec2(0.0f, 14.0f), {25.0f, 1.5f}), Color(0.55f, 0.37f, 0.2f)}});
  return s;
}

std::shared_ptr<Sprite> ContentSprites::DeliveryLocation() {
  // A pin: a round head over a point, with a hole through the head.
  const Distance pin = Union(Disc({32.0f, 40.0f}, 19.0f), Polygon({{15.5f, 34.0f}, {48.5f, 34.0f}, {32.0f, 3.0f}}));
  // The hole is cut from the shape rather than painted over it, so it stays transparent whatever
  // tint the pin gets.
  static const auto s = Icon("DeliveryLocationIcon", {{Cut(pin, Disc({32.0f, 40.0f}, 7.5f)), Color::White()}});
  return s;
}

std::shared_ptr<Sprite> ContentSprites::Workshop() {
  // A wrench across the disc: a handle, and an open jaw at its upper end.
  const Distance head = Cut(Disc({42.0f, 42.0f}, 11.0f), Box({47.0f, 47.0f}, {5.0f, 5.0f}));
  const Distance wrench = Union(Capsule({18.0f, 18.0f}, {40.0f, 40.0f}, 4.5f), head);
  // The jaw is cut from the head before the handle is joined on, so the notch takes nothing from
  // the handle.
  static const auto s = Icon("WorkshopIcon", {{Disc(kMid, 30.0f), Color(0.16f, 0.38f, 0.78f)}, {wrench, Color::White()}});
  return s;
}

std::shared_ptr<Sprite> ContentSprites::GreenBar() {
  static const auto s = Bar("GreenBar", Color(0.26f, 0.78f, 0.35f));
  return s;
}

std::shared_ptr<Sprite> ContentSprites::YellowBar() {
  static const auto s = Bar("YellowBar", Color(0.98f, 0.8f, 0.2f));
  return s;
}

std::shared_ptr<Sprite> ContentSprites::RedBar() {
  static const auto s = Bar("RedBar", Color(0.9f, 0.2f, 0.18f));
  return s;
}
