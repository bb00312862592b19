// Layers of a car's loose parts by the car's role.
#pragma once

#include "platform/core/Layers.h"
#include "vehicle/VariantType.h"

namespace PanelLayers {
/// The car's own layer: "BodyPlayer" for the player's car, "BodyAi" for traffic and police cars (police
/// cars share the traffic's layer), -1 for the showroom car (it keeps its layers).
inline int ForRole(VariantType role) {
  switch (role) {
    case VariantType::Player: return Layers::NameToLayer("BodyPlayer");
    case VariantType::Ai:
    case VariantType::PoliceAi: return Layers::NameToLayer("BodyAi");
    default: return -1;
  }
}
/// The layer of parts that have left their car.
inline int Loose() { return Layers::NameToLayer("CollidesWithMapOnly"); }
}  // namespace PanelLayers
