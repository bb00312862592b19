/*
 * Converts between screen pixels and canvas units, and keeps the canvas registered with the
 * UiSystem while it is enabled.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/graphics/Graphics.h"
#include "platform/ui/UiSystem.h"

float Canvas::scaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
  float lw = std::log2(static_cast<float>(Screen::width()) / rw);
  float lh = std::log2(static_cast<float>(Screen::height()) / rh);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending in log space lets opposite ratios cancel: a screen twice as wide and half as high as
  // the reference gives lw 1, lh -1 and, at match 0.5, a scale of 1.
  return std::exp2(lw + (lh - lw) * m);
}

glm::vec2 Canvas::size() const {
  if (renderMode == RenderMode::WorldSpace) return worldSize;
  float s = scaleFactor();
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const {
  float s = scaleFactor();
  return (screen - glm::vec2(Screen::width(), Screen::height()) * 0.5f) / s;
}

void Canvas::OnEnable() { UiSystem::Get().AddCanvas(this); }
void Canvas::OnDisable() {
  if (auto* ui = Engine::GetSystem<UiSystem>()) ui->RemoveCanvas(this);
}
