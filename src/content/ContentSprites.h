// The game's own pictures, drawn in code: the minimap's icons (health, star, package, delivery location,
// workshop) and the three colours of the damage bar. Unlike the interface's white sprites these carry
// their colours, so a widget shows them as they are. Each is drawn once and shared.
#pragma once

#include <memory>

#include "platform/graphics/Sprite.h"

class ContentSprites {
 public:
  static std::shared_ptr<Sprite> Health();            ///< a red cross on a white disc
  static std::shared_ptr<Sprite> Star();              ///< a yellow star
  static std::shared_ptr<Sprite> CheckMark();         ///< a white tick on a green disc
  static std::shared_ptr<Sprite> Package();           ///< a brown parcel with tape
  static std::shared_ptr<Sprite> DeliveryLocation();  ///< a white map pin (blips tint it)
  static std::shared_ptr<Sprite> Workshop();          ///< a white wrench on a blue disc
  /// Rounded bar fills, nine-sliced so they stretch to any length.
  static std::shared_ptr<Sprite> GreenBar();
  static std::shared_ptr<Sprite> YellowBar();
  static std::shared_ptr<Sprite> RedBar();
};
