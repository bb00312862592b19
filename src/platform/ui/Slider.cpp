/*
 * Keeps a value inside a range and shows it by moving the anchors of the fill and the handle.
 * Pointer presses and drags become a fraction of the slider's width, then a value passed to
 * SetValue, which stores it through SetValueWithoutNotify and raises the event.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

float Slider::Clamped(float v) const {
  // The range may run backwards, while std::clamp needs its bounds in order.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetRange(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  minValue_ = min;
  maxValue_ = max;
  SetValue(value_);
  UpdateVisuals();
}

void Slider::SetValueWithoutNotify(float v) {
  if (!std::isfinite(v)) return;
  value_ = Clamped(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  if (!std::isfinite(v)) return;
  float old = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping and rounding: with whole numbers, dragging from 5.2 to 5.4 stores 5
  // both times and raises nothing.
  if (value_ != old) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  float span = maxValue_ - minValue_;
  return std::abs(span) < 1e-12f ? 0.0f : (value_ - minValue_) / span;
}

void Slider::DragTo(const PointerData& p) {
  if (!interactable || !isActiveAndEnabled()) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt || rt->size().x <= 0.0f) return;
  float t = std::clamp((p.local.x - rt->rect().min.x) / rt->size().x, 0.0f, 1.0f);
  SetValue(minValue_ + (maxValue_ - minValue_) * t);
}

void Slider::UpdateVisuals() {
  float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
  if (fillRect) {
    fillRect->anchorMin = {0.0f, fillRect->anchorMin.y};
    fillRect->anchorMax = {t, fillRect->anchorMax.y};
  }
  if (handleRect) {
    handleRect->anchorMin = {t, handleRect->anchorMin.y};
    handleRect->anchorMax = {t, handleRect->anchorMax.y};
  }
}
