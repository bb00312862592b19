/*
 * Samples the car once per physics step into running totals, comparing each step with the state
 * the last one left, and turns them into rounded report values on request.
 */
#include "session/DriveStats.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/vehicle/VehicleController.h"

void DriveStats::Awake() { controller_ = GetComponent<VehicleController>(); }

void DriveStats::FixedUpdate() {
  const Transform& t = transform();
  glm::vec3 p = t.position();
  if (hasLast_) {
    glm::vec3 d = p - last_;
    float step = std::sqrt(d.x * d.x + d.z * d.z);
    if (step < 5.0f) distanceMeters += step;  // a reset or teleport is no distance driven
  }
  last_ = p;
  hasLast_ = true;

  float dt = Time::fixedDeltaTime();
  float speed = controller_ ? std::abs(controller_->speed()) : 0.0f;
  maxSpeedKmh = std::max(maxSpeedKmh, speed * 3.6f);
  bool throttle = controller_ && std::abs(controller_->throttleInput) > 0.05f;
  if (speed < 1.0f && throttle) {
    slowSpell_ += dt;
  } else {
    // A spell is added only when it ends, and then in full: 3.5 s adds 3.5, 1.5 s adds nothing.
    if (slowSpell_ > 2.0) secondsStuck += slowSpell_;
    slowSpell_ = 0.0;
  }

  bool below = t.up().y < 0.0f;
  // Counted on the crossing, so a car left on its roof adds one.
  if (below && !upsideDown_) ++rollovers;
  upsideDown_ = below;
}

bool DriveStats::upright() const { return transform().up().y > 0.7f; }

JsonValue DriveStats::ToJson() const {
  // A spell still running is added here without closing it.
  double stuck = secondsStuck + (slowSpell_ > 2.0 ? slowSpell_ : 0.0);
  return {{"distanceMeters", std::round(distanceMeters * 10.0) / 10.0},
          {"maxSpeedKmh", std::round(maxSpeedKmh * 10.0f) / 10.0f},
          {"secondsStuck", std::round(stuck * 100.0) / 100.0},
          {"rollovers", rollovers},
          {"upright", upright()}};
}
