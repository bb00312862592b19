// The kinds of tween behind the factories of Tween.h: a value reached through a getter and a setter, a
// rotation, a punch. Engine side; game code uses Tween.h.
#pragma once

#include <functional>
#include <utility>

#include "platform/core/Math.h"
#include "platform/tween/TweenCore.h"

namespace tween_detail {

inline float Mix(float from, float change, double s) { return from + change * static_cast<float>(s); }
inline int Mix(int from, int change, double s) {
  // Whole numbers round halves to the even neighbour, like the rest of the game's rounding.
  return Math::RoundHalfEven(static_cast<double>(from) + static_cast<double>(change) * s);
}
template <class V>
V Mix(const V& from, const V& change, double s) { return from + change * static_cast<float>(s); }

}  // namespace tween_detail

/// float, int, glm::vec2, glm::vec3 or glm::vec4 from its start to its end through a setter. The start is
/// read through the getter when the delay is over, unless it was given.
template <class T>
class PropertyTween final : public TweenCore {
 public:
  PropertyTween(TweenKind tweenKind, std::function<T()> getter, std::function<void(const T&)> setter, T to)
      : TweenCore(tweenKind), getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
  void SetFrom(T from) {
    from_ = from;
    hasFrom_ = true;
  }

 protected:
  void Capture() override {
    if (!hasFrom_ && getter_) from_ = getter_();
    T end = relative ? from_ + to_ : to_;
    if (isFrom) std::swap(from_, end);  // from the given value back to where it was
    change_ = end - from_;
  }
  void Apply(float eased, int cycles) override {
    if (setter_) setter_(tween_detail::Mix(from_, change_, static_cast<double>(cycles) + eased));
  }

 private:
  std::function<T()> getter_;
  std::function<void(const T&)> setter_;
  T to_;
  T from_{};
  T change_{};
  bool hasFrom_ = false;
};

/// A rotation (world or local, through getter and setter) by quaternion or Euler degrees.
class RotationTween final : public TweenCore {
 public:
  using Getter = std::function<glm::quat()>;
  using Setter = std::function<void(const glm::quat&)>;
  /// To a rotation, the shortest way.
  RotationTween(TweenKind kind, Getter getter, Setter setter, const glm::quat& to);
  /// By or to Euler degrees, as `mode` says.
  RotationTween(TweenKind kind, Getter getter, Setter setter, glm::vec3 eulerDegrees, RotateMode mode);
  /// The end rotation is worked out when the tween starts (a look-at reads where the object is then).
  void SetEndAtStart(std::function<glm::quat(const glm::quat& from)> fn) { endAtStart_ = std::move(fn); }

 protected:
  void Capture() override;
  void Apply(float eased, int cycles) override;

 private:
  Getter getter_;
  Setter setter_;
  RotateMode mode_ = RotateMode::Fast;
  glm::quat toQuat_{1, 0, 0, 0};
  glm::vec3 euler_{0.0f};
  bool byEuler_ = false;
  std::function<glm::quat(const glm::quat&)> endAtStart_;
  glm::quat from_{1, 0, 0, 0};
  glm::vec3 fromEuler_{0.0f};
  glm::vec3 axis_{0, 1, 0};
  float angleDegrees_ = 0.0f;
};

/// Shakes a vector around its start value and comes back to it: `vibrato` extra swings that die away,
/// each swing back past the start scaled by `elasticity` (0 to 1).
class PunchTween final : public TweenCore {
 public:
  using Getter = std::function<glm::vec3()>;
  using Setter = std::function<void(glm::vec3 start, glm::vec3 offset)>;
  PunchTween(Getter getter, Setter setter, glm::vec3 punch, int vibrato, float elasticity);
  /// Offset fraction (-1 to 1) of the punch at progress `t`: 0 at both ends.
  static float Curve(float t, int vibrato, float elasticity);

 protected:
  void Capture() override;
  void Apply(float eased, int cycles) override;

 private:
  Getter getter_;
  Setter setter_;
  glm::vec3 punch_;
  glm::vec3 from_{0.0f};
  int vibrato_;
  float elasticity_;
};
