// An impact event of a car's controller, as a crash would raise it, for tests of what the game makes of
// impacts (damage, crash cash).
#pragma once

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/PlayerManager.h"

namespace fixtures {

/// One impact at the car's nose with a squared speed of `s` m²/s².
inline void ImpactOfSquaredSpeed(PlayerManager& car, float s) {
  VehicleImpact impact;
  impact.localPosition = {0.0f, 0.5f, 2.0f};
  impact.position = car.transform().TransformPoint(impact.localPosition);
  impact.localVelocity = {0.0f, 0.0f, std::sqrt(s)};
  car.driveController->onImpact.Invoke(impact);
}

}  // namespace fixtures
