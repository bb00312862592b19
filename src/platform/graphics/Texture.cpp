/*
 * Stores CPU pixels as four bytes each and converts them to and from float colours, with sizes
 * clamped before storage is allocated. Writing a pixel does not raise the version, so a caller
 * changing a texture already drawn must call Apply afterwards.
 */
#include "platform/graphics/Texture.h"

#include <algorithm>
#include <cmath>

namespace {
int ClampSize(int v) { return std::clamp(v, 1, 8192); }
// Rounds to nearest: 0.5 gives 127.5, stored as 128, and reads back as about 0.502.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture2D::Texture2D(std::string name, int width, int height)
    : Texture(std::move(name), ClampSize(width), ClampSize(height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

std::shared_ptr<Texture2D> Texture2D::Solid(std::string name, Color color, int size) {
  auto t = std::make_shared<Texture2D>(std::move(name), size, size);
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, color);
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::White() {
  static const std::shared_ptr<Texture2D> white = Solid("White", Color::White());
  return white;
}

// Writes outside the picture are dropped, whereas GetPixel clamps to the nearest edge pixel.
void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Depth bits round up to a supported size: 1 becomes 16, 20 becomes 24, and anything above 24 is
// held at 24.
RenderTexture::RenderTexture(std::string name, int width, int height, int depthBits)
    : Texture(std::move(name), ClampSize(width), ClampSize(height)),
      depthBits_(depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24)) {}
