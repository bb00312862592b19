// Drives the player's car by itself (--autopilot): picks far points of the road network, follows
// navigation-mesh corners to them, brakes for corners and backs out when stuck. For demos, tests and
// benchmarks, and later the menu's attract mode. In the police run it hunts: it drives at the nearest
// traffic car ahead and rams it, and tours the city only while there is none in reach.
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
  /// Where the cars to ram are (set in the police run, where wrecking traffic is the game); none: trips only.
  std::function<std::vector<glm::vec3>()> listPrey;
  /// Metres within which a car is worth hunting; farther ones wait while the autopilot tours the city.
  float huntMeters = 400.0f;
  /// Seconds between two new paths to the hunted car, which keeps moving.
  float huntReplanSeconds = 0.5f;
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
  /// A path to the car worth ramming, when there is one; false when the autopilot should tour instead.
  bool PlanHunt();

  Ref<VehicleController> controller_;
  AutopilotBrain brain_;
  Rng rng_;
  double nextPlanTime_ = 0.0;
  float tippedFor_ = 0.0f;
  int tripsPlanned_ = 0;
  int resets_ = 0;
  bool hunting_ = false;
  glm::vec3 prey_{0.0f};
  double nextHuntTime_ = 0.0;
};
