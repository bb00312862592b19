// One row of the car setup panel: the slider of one handling value, the text showing it and the car's own
// value the reset slides back to. Moving the slider changes only the text; the car takes the value when
// the player leaves the panel.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "vehicle/ConfigType.h"

class Slider;
class Text;

class ConfigSlider : public Component {
 public:
  ConfigType type = ConfigType::TireFriction;
  Ref<Slider> mySlider;
  Ref<Text> currentSliderValue;
  float defaultValue = 0.0f;  // the car's own value, captured when the game starts

  /// Seconds the reset takes to slide the value back.
  static constexpr float kResetSeconds = 0.25f;

  /// The text shows the slider's value with two decimals.
  void UpdateText();
  void OnConfigSliderValueChange() { UpdateText(); }
  /// defaultValue = the slider's value now.
  void SetDefaultValue();
  /// Slides the value to defaultValue over kResetSeconds of game time; the text follows.
  void ResetToDefault();
  float value() const;
};
