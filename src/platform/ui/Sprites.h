// Sprites drawn in code for the interface: rounded panels (nine-sliced), discs, rings, a steering wheel,
// arrows. Anti-aliased, white, so widgets tint them with their colour. Cached after the first call.
#pragma once

#include <memory>

#include "platform/graphics/Sprite.h"

class Sprites {
 public:
  /// A rounded rectangle of this corner radius (pixels), sliced so it stretches to any size.
  static std::shared_ptr<Sprite> RoundedRect(int radius = 16);
  static std::shared_ptr<Sprite> Circle();
  /// A ring whose width is `thickness` of the radius.
  static std::shared_ptr<Sprite> Ring(float thickness = 0.18f);
  static std::shared_ptr<Sprite> SteeringWheel();
  /// A solid triangle pointing right.
  static std::shared_ptr<Sprite> Arrow();
};
