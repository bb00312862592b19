/*
 * Keeps a slider, its text and a stored default in step; the default must be captured before a
 * reset can return to it.
 */
#include "hud/ConfigSlider.h"

#include <cstdio>

#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

void ConfigSlider::UpdateText() {
  if (!mySlider || !currentSliderValue) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(mySlider->value()));
  currentSliderValue->SetText(text);
}

void ConfigSlider::SetDefaultValue() {
  if (mySlider) defaultValue = mySlider->value();
}

// Without a slider, callers that save or apply the setup get defaultValue.
float ConfigSlider::value() const { return mySlider ? mySlider->value() : defaultValue; }

void ConfigSlider::ResetToDefault() {
  if (!mySlider) return;
  Tween::KillTarget(this);  // a second reset starts from where the first one got to
  Ref<Slider> slider = mySlider;
  Tween::To([slider] { return slider ? slider->value() : 0.0f; },
            [slider](float v) {
              // SetValue notifies listeners, and the one added in BuildHud rewrites the text at
              // each step.
              if (slider) slider->SetValue(v);
            },
            defaultValue, kResetSeconds)
      .SetTarget(this);
  UpdateText();
}
