// One swatch of the paint menu: pressing it paints the chosen slot of the showroom car in the swatch's
// colour at once and saves it with the car. Paint is free. The swatch marked ownPaint gives the slot back
// the car's own paint.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;

class ColorButton : public Component {
 public:
  Ref<Button> button;     // the button of the swatch's own object; its image's colour is the swatch's
  bool ownPaint = false;  // the "Default" swatch: the car's own paint

  /// Whenever the swatch is shown, it binds itself.
  void OnEnable() override;
  /// Takes the button of its own object and binds it.
  void Init();
  /// Paints the selected slot and stores its colour text, then saves the car's profile.
  void OnColorButtonClicked();

  /// How long a part takes to turn to the new colour.
  static constexpr float kPartTweenSeconds = 0.2f;
};
