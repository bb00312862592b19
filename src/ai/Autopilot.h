// Drives the player's car by itself (--autopilot): picks far points of the road network, follows
// navigation-mesh corners to them, brakes for corners and backs out when stuck. For demos, tests and
// benchmarks, and later the menu's attract mode.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "ai/AutopilotBrain.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"

class VehicleController;

class Autopilot : public Component {
 public:
  /// Corners of a path over the road network from `from` to `to`; false when there is none.
  std::function<bool(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners)> findPath;
  /// A road point to drive to; the autopilot asks again when the path to it is too short.
  std::function<glm::vec3(Rng& rng)> pickDestination;
  float minTripMeters = 150.0f;
  /// Seconds lying on its side or roof before the car is put back on its wheels.
  float uprightAfterSeconds = 3.0f;
  uint64_t seed = 1;

  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;

  int tripsPlanned() const { return tripsPlanned_; }
  int resets() const { return resets_; }

 private:
  void PlanTrip();

  Ref<VehicleController> controller_;
  AutopilotBrain brain_;
  Rng rng_;
  double nextPlanTime_ = 0.0;
  float tippedFor_ = 0.0f;
  int tripsPlanned_ = 0;
  int resets_ = 0;
};
