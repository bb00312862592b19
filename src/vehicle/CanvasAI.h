// The small health bar that floats above a traffic or police car. It has no behaviour of its own: the
// car's damage model fills it, and the car's role shows it (computer cars) or hides it (everyone else).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Image;
class Slider;

class CanvasAI : public Component {
 public:
  Ref<Slider> aiSlider;   // health left, 0 .. maxDamage
  Ref<Image> sliderFill;  // the slider's fill: green, yellow or red by the health left
};
