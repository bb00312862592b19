// The control rules the traffic driver and the chase driver share, one physics step at a time: when a car
// standing still has stood long enough to back out, the pedals and the steering it gets from its aim and
// its riding agent, and when a car lying on its side has waited long enough to be put back on its wheels.
// Each driver keeps its own state and routines; these only decide.
#pragma once

/// value / divisor, or 0 when the divisor is 0 or below or either is not a number: a car tuned with no
/// top speed or no steering lock gets no throttle or steering from its driver, never a NaN.
float SafeRatio(float value, float divisor);

namespace DriverRules {

/// m/s: a car this slow or slower stands still for the stuck rule.
constexpr float kStandingSpeed = 1.0f;
/// Degrees of roll (0 to 360) between which a car lies on its side, and the m/s it may still roll at.
constexpr float kOnSideFromDegrees = 60.0f;
constexpr float kOnSideToDegrees = 300.0f;
constexpr float kOnSideSpeed = 5.0f;

/// The stuck rule: standing still (not while backing out) adds `dt` to `standingSeconds`; true once the
/// sum reaches `thresholdSeconds`, and the driver backs out. Moving again does not clear the sum.
bool StoodLongEnough(float forwardSpeed, bool reversing, float dt, float& standingSeconds, float thresholdSeconds);

struct Pedals {
  float steer = 0.0f;     // -1 … 1
  float throttle = 0.0f;  // -1 … 1
  float brake = 0.0f;     // 0 … 1
};

/// Steering at `targetAngle` (degrees) over the steering lock; throttle the agent's speed over `topSpeed`
/// and brake 1 - throttle; backing out, full reverse and no brake (a brake of 1 - throttle would cancel
/// the very reverse it asks for).
Pedals Drive(float targetAngle, float maxSteerAngle, float agentSpeed, float topSpeed, bool reversing);

/// The roll-over rule: lying on its side at walking pace with no uprighting pending adds `dt` to
/// `waitedSeconds` (anything else clears it); true once the sum exceeds `waitSeconds`.
bool LayLongEnough(float rollDegrees, float forwardSpeed, bool resetting, float dt, float& waitedSeconds, float waitSeconds);

}  // namespace DriverRules
