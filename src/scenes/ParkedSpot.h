// Parked cars of the driving sandbox: scenery cars with their brakes on, each remembering the spot it was
// put on, so that a run can tell how many the player shoved about.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct VehicleModel;

/// Where a parked car was put.
class ParkedSpot : public Component {
 public:
  glm::vec3 origin{0.0f};
};

/// A car that is only ever scenery: the visual car with its body and wheels but no driver, its brakes on.
/// It is not built from the drivable template, so no game rule can turn it into the player's car.
GameObject* SpawnParkedCar(const std::shared_ptr<const VehicleModel>& model, glm::vec3 position, float yawDegrees,
                           Transform* parent);

struct ParkedCarCount {
  int parked = 0;
  int pushed = 0;  // moved more than a metre across the ground from their spot
};
ParkedCarCount CountParkedCars();
