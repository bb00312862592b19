/*
 * Works out rotations and punches in two stages: Capture reads the start value through the getter,
 * and Apply turns eased progress into a value for the setter. Fast and quaternion rotations are
 * reduced in Capture to one axis and angle, while the other Euler modes are computed from the
 * degrees in Apply.
 */
#include "platform/tween/Tweeners.h"

#include <algorithm>
#include <cmath>
#include <utility>

RotationTween::RotationTween(TweenKind tweenKind, Getter getter, Setter setter, const glm::quat& to)
    : TweenCore(tweenKind), getter_(std::move(getter)), setter_(std::move(setter)), toQuat_(to) {}

RotationTween::RotationTween(TweenKind tweenKind, Getter getter, Setter setter, glm::vec3 eulerDegrees,
                             RotateMode mode)
    : TweenCore(tweenKind), getter_(std::move(getter)), setter_(std::move(setter)), mode_(mode), euler_(eulerDegrees),
      byEuler_(true) {}

void RotationTween::Capture() {
  from_ = getter_ ? getter_() : Math::kIdentity;
  fromEuler_ = Math::EulerAngles(from_);
  if (endAtStart_) toQuat_ = endAtStart_(from_);
  // These modes need only from_, fromEuler_ and euler_, so `isFrom` has no effect on them.
  if (byEuler_ && mode_ != RotateMode::Fast) return;
  glm::quat to = byEuler_ ? Math::Euler(euler_) : toQuat_;
  if (relative && !byEuler_) to = to * from_;
  if (relative && byEuler_) to = Math::Euler(fromEuler_ + euler_);
  if (isFrom) {  // from the given rotation back to where it was
    std::swap(from_, to);
    fromEuler_ = Math::EulerAngles(from_);
  }
  // The change as one turn about one axis, the short way round.
  glm::quat delta = glm::normalize(to * glm::inverse(from_));
  // A quaternion and its negative are the same rotation, and a negative w means more than 180
  // degrees. A 270 degree turn about Y has w = -0.707; negated, it becomes 90 degrees about -Y.
  if (delta.w < 0.0f) delta = -delta;
  float w = std::clamp(delta.w, -1.0f, 1.0f);
  angleDegrees_ = 2.0f * std::acos(w) * Math::kRad2Deg;
  glm::vec3 axis(delta.x, delta.y, delta.z);
  float len = glm::length(axis);
  // With almost no turn the axis has no direction, so a fixed one avoids dividing by zero.
  axis_ = len > 1e-7f ? axis / len : glm::vec3(0, 1, 0);
  if (len <= 1e-7f) angleDegrees_ = 0.0f;
}

void RotationTween::Apply(float eased, int cycles) {
  if (!setter_) return;
  // Each whole cycle adds the full change: a 90 degree turn at cycles 2, eased 0.5 stands at 225
  // degrees.
  float s = static_cast<float>(cycles) + eased;
  glm::quat q;
  if (!byEuler_ || mode_ == RotateMode::Fast) {
    q = Math::AngleAxis(angleDegrees_ * s, axis_) * from_;
  } else if (mode_ == RotateMode::FastBeyond360) {
    glm::vec3 end = relative ? fromEuler_ + euler_ : euler_;
    q = Math::Euler(fromEuler_ + (end - fromEuler_) * s);
  } else if (mode_ == RotateMode::WorldAxisAdd) {
    // Multiplying on the left turns about the world axes, on the right (below) about the object's
    // own.
    q = Math::Euler(euler_ * s) * from_;
  } else {
    q = from_ * Math::Euler(euler_ * s);
  }
  setter_(glm::normalize(q));
}

PunchTween::PunchTween(Getter getter, Setter setter, glm::vec3 punch, int vibrato, float elasticity)
    : TweenCore(TweenKind::Punch), getter_(std::move(getter)), setter_(std::move(setter)), punch_(punch),
      vibrato_(std::max(vibrato, 0)), elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}

float PunchTween::Curve(float t, int vibrato, float elasticity) {
  // Also catches NaN and easing that overshoots 0 or 1, giving no offset there.
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  // vibrato + 1 half-swings, the first out along the punch; each is smaller than the one before and
  // those that swing back past the start are scaled by the elasticity.
  int swings = std::max(vibrato, 0) + 1;
  // With vibrato 3, elasticity 0.5 and t = 0.375: phase 1.5, k 1, u 0.5, amplitude 0.75, sign
  // -0.5, so the result is -0.375.
  float phase = t * static_cast<float>(swings);
  int k = std::min(static_cast<int>(phase), swings - 1);
  float u = phase - static_cast<float>(k);
  float amplitude = 1.0f - static_cast<float>(k) / static_cast<float>(swings);
  float sign = (k % 2 == 0) ? 1.0f : -std::clamp(elasticity, 0.0f, 1.0f);
  return std::sin(Math::kPi * u) * amplitude * sign;
}

void PunchTween::Capture() { from_ = getter_ ? getter_() : glm::vec3(0.0f); }

// Cycles are ignored because a punch ends at its start, leaving no change to carry into the next
// loop.
void PunchTween::Apply(float eased, int /*cycles*/) {
  if (setter_) setter_(from_, punch_ * Curve(eased, vibrato_, elasticity_));
}
