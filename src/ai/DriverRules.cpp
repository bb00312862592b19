/*
 * Decides from its arguments alone and keeps no state: the waiting sums belong to the caller, who
 * must hold one per car between steps.
 */
#include "ai/DriverRules.h"

#include <algorithm>
#include <cmath>

float SafeRatio(float value, float divisor) {
  if (!std::isfinite(value) || !std::isfinite(divisor) || divisor <= 0.0f) return 0.0f;
  return value / divisor;
}

namespace DriverRules {

bool StoodLongEnough(float forwardSpeed, bool reversing, float dt, float& standingSeconds, float thresholdSeconds) {
  // The sum is left untouched here even after a true result, so clearing it is up to the caller.
  if (std::abs(forwardSpeed) > kStandingSpeed || reversing) return false;
  standingSeconds += dt;
  return standingSeconds >= thresholdSeconds;
}

Pedals Drive(float targetAngle, float maxSteerAngle, float agentSpeed, float topSpeed, bool reversing) {
  Pedals p;
  p.steer = std::clamp(SafeRatio(targetAngle, maxSteerAngle), -1.0f, 1.0f);
  const float throttle = std::clamp(SafeRatio(agentSpeed, topSpeed), -1.0f, 1.0f);
  p.throttle = reversing ? -1.0f : throttle;
  // An agent at 15 with a top speed of 60 gives throttle 0.25 and brake 0.75; a top speed of 0
  // gives full brake.
  p.brake = reversing ? 0.0f : std::clamp(1.0f - throttle, 0.0f, 1.0f);
  return p;
}

bool LayLongEnough(float rollDegrees, float forwardSpeed, bool resetting, float dt, float& waitedSeconds, float waitSeconds) {
  if (rollDegrees > kOnSideFromDegrees && rollDegrees < kOnSideToDegrees && forwardSpeed <= kOnSideSpeed && !resetting) {
    waitedSeconds += dt;
    return waitedSeconds > waitSeconds;
  }
  waitedSeconds = 0.0f;
  return false;
}

}  // namespace DriverRules
