// Watches the player's car through a run for the report: distance, top speed, time stuck, rollovers.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/JsonValue.h"

class VehicleController;

class DriveStats : public Component {
 public:
  void Awake() override;
  void FixedUpdate() override;

  double distanceMeters = 0.0;
  float maxSpeedKmh = 0.0f;
  /// Summed length of every spell slower than 1 m/s lasting more than 2 s while throttle was asked for.
  double secondsStuck = 0.0;
  /// Times the car's up direction fell below the horizon.
  int rollovers = 0;

  bool upright() const;
  /// The report's "player" section.
  JsonValue ToJson() const;

 private:
  Ref<VehicleController> controller_;
  glm::vec3 last_{0.0f};
  bool hasLast_ = false;
  double slowSpell_ = 0.0;
  bool upsideDown_ = false;
};
