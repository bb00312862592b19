// Colours of materials, lights, particles and widgets: linear RGBA floats, 0..1 per channel.
#pragma once

#include <glm/vec4.hpp>

// A plain value type of four floats that is opaque white by default. Its operations return new
// colours and can run at compile time. Only Lerp's t is clamped: channels may leave 0..1 through
// the constructors or the products, so intensities above 1 survive.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
  explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

  constexpr glm::vec4 vec4() const { return {r, g, b, a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  /// Straight interpolation of every channel, t clamped to 0..1.
  static constexpr Color Lerp(const Color& from, const Color& to, float t) {
    // Clamping t prevents extrapolation: from 0.2 to 0.6, t = 0.5 gives 0.4 and t = 3 gives 0.6.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
  /// 0xRRGGBB, opaque.
  static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
    // Bytes are only divided by 255, with no gamma conversion: 0xFF8000 becomes 1, about 0.502, 0.
    // Bits above the lowest 24 are ignored.
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
  }

  friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  // Alpha is scaled too, so White() * 0.5f is also half transparent; follow with WithAlpha to dim
  // the colour alone.
  friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  // Compares the floats exactly, so colours that differ by rounding are unequal.
  friend constexpr bool operator==(const Color&, const Color&) = default;

  // the pure colours the game names
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 1, 0, 1}; }
  static constexpr Color Magenta() { return {1, 0, 1, 1}; }
  static constexpr Color Cyan() { return {0, 1, 1, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};
