// A designer-made animation on a widget or object: move, rotate, scale, fade, colour or resize to an end
// value over a duration, with a delay, an ease and loops. With playOnEnable it starts every time its
// object is switched on, from the values the object has at its first update after that (so a fade
// starts from the alpha it was given on activation).
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/graphics/Color.h"

class TweenAnimation : public Component {
 public:
  enum class Type { LocalMove, LocalRotate, Scale, Fade, Color, Size };
  enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InOutSine };
  enum class LoopType { Restart, Yoyo, Incremental };

  Type type = Type::Fade;
  /// End value: position, Euler degrees, scale, size (x, y); fade uses x; colour uses endColor.
  glm::vec3 endValue{0.0f};
  ::Color endColor = ::Color::White();
  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = Ease::OutQuad;
  /// Extra cycles after the first: 0 plays once, -1 loops for ever.
  int loops = 0;
  LoopType loopType = LoopType::Restart;
  bool playOnEnable = true;
  /// Real time instead of game time (animations of the pause menu).
  bool ignoreTimeScale = false;

  void Play();
  void Pause() { playing_ = false; }
  /// Back to the start values, stopped.
  void Rewind();
  /// From the start values again, playing.
  void Restart();
  bool IsPlaying() const { return playing_; }
  bool IsComplete() const { return complete_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Capture();
  void ApplyAt(float t);
  static float Evaluate(Ease e, float t);

  bool playing_ = false, complete_ = false, captured_ = false, pendingCapture_ = false;
  float elapsed_ = 0.0f;
  int cycle_ = 0;
  glm::vec3 start_{0.0f}, end_{0.0f};
  ::Color startColor_;
};
