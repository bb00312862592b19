// A slider: a value in a range, shown by a fill rectangle and a handle, set by dragging along it.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

class Slider : public Component, public PointerHandler {
 public:
  Slider() = default;
  Slider(const Slider& other)
      : Component(other), interactable(other.interactable), wholeNumbers(other.wholeNumbers),
        minValue_(other.minValue_), maxValue_(other.maxValue_), value_(other.value_) {}

  bool interactable = true;
  bool wholeNumbers = false;
  /// Stretched from the left edge to the value (its anchors are set by the slider).
  Ref<RectTransform> fillRect;
  /// Placed at the value.
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  /// Sets the range; the value is clamped into it (raising onValueChanged if that moved it).
  void SetRange(float min, float max);
  float value() const { return value_; }
  /// Clamped to the range (rounded with whole numbers); raises onValueChanged when it changes. Non-finite
  /// values are ignored.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// 0..1 along the range.
  float normalizedValue() const;

  void OnEnable() override { UpdateVisuals(); }
  void OnPointerDown(const PointerData& p) override { DragTo(p); }
  void OnPointerDrag(const PointerData& p) override { DragTo(p); }

 private:
  void DragTo(const PointerData& p);
  void UpdateVisuals();
  float Clamped(float v) const;
  float minValue_ = 0.0f, maxValue_ = 1.0f, value_ = 0.0f;
};
