// Clips the graphics below it to its own rectangle or to the circle inside it (a round minimap).
#pragma once

#include "platform/core/Component.h"

class Mask : public Component {
 public:
  enum class Shape { Rect, Circle };
  Shape shape = Shape::Rect;
  /// Whether the mask's own graphic is drawn too.
  bool showMaskGraphic = true;
};
