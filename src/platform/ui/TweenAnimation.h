// A designer-made animation on a widget or object: move, rotate, scale, punch, fade, colour, fill or resize
// to an end value over a duration, with a delay, an ease and loops, played by the tween system. With
// playOnEnable it plays when its object comes on and again every time the object is switched on later.
// Each play reads its start values on its first update (time counts from the next), so a fade starts from
// the alpha the object was given when it was switched on; an overlay that must fade in every time it is
// shown is a `from` fade (from opaque to the clear it rests at). Switching it or its object off pauses it.
//
// UiTween holds the same tweens for code: `UiTween::Fade(group, 0.0f, 0.5f).OnComplete(fn)`.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/graphics/Color.h"
#include "platform/tween/Tween.h"

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

/// Tweens of widgets; the widget is the target, so each dies quietly with it.
class UiTween {
 public:
  /// The group's alpha (0 clear, 1 opaque).
  static TweenHandle Fade(CanvasGroup& group, float to, float duration);
  /// The alpha of the graphic's colour.
  static TweenHandle Fade(Graphic& graphic, float to, float duration);
  static TweenHandle Color(Graphic& graphic, ::Color to, float duration);
  /// The image's fill amount (0 to 1).
  static TweenHandle Fill(Image& image, float to, float duration);
  /// Width and height (the size beyond the anchors: the plain size for a widget anchored at a point).
  static TweenHandle Size(RectTransform& rect, glm::vec2 to, float duration);
};

class TweenAnimation : public Component {
 public:
  enum class Type {
    Move, LocalMove, Rotate, LocalRotate, Scale, PunchPosition, PunchRotation, PunchScale, Fade, Color, Fill, Size,
  };

  TweenAnimation() = default;
  /// Copies the settings (for Instantiate); the copy plays a tween of its own.
  TweenAnimation(const TweenAnimation& other);
  TweenAnimation& operator=(const TweenAnimation&) = delete;

  using Ease = ::Ease;
  using LoopType = ::LoopType;

  Type type = Type::Fade;
  /// End value: position, Euler degrees, scale or punch; size uses x and y; fade and fill use x.
  glm::vec3 endValue{0.0f};
  ::Color endColor = ::Color::White();
  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = Ease::OutQuad;
  /// Plays in all, as for any tween: 1 once, 2 there and back with Yoyo, -1 for ever.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  /// The end value is an offset from the start value.
  bool relative = false;
  /// Plays from the end value to the value the object has (a fade in from clear, a drop in from above).
  bool from = false;
  /// Rotations given in Euler degrees.
  RotateMode rotateMode = RotateMode::Fast;
  /// Punches: extra swings, and how far each swings back past the start (0 to 1).
  int vibrato = 10;
  float elasticity = 1.0f;
  bool playOnEnable = true;
  /// Real time instead of game time (animations of the pause menu).
  bool ignoreTimeScale = false;
  /// Tween id, so `Tween::Kill(id)`, `Tween::Pause(id)` and the like reach it too; empty: none.
  std::string id;
  std::function<void()> onStart;
  std::function<void()> onComplete;

  /// Plays on from where it paused; once complete (or never played), plays anew like Restart.
  void Play();
  void Pause();
  /// Back to the start values of this play, stopped.
  void Rewind();
  /// Plays anew with the current settings, its start values read on its next update.
  void Restart();
  bool IsPlaying() const { return pending_ || tween_.IsPlaying(); }
  bool IsComplete() const { return !pending_ && tween_.IsComplete(); }
  /// The tween behind it (inactive until it first plays).
  const TweenHandle& tween() const { return tween_; }

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Build();

  TweenHandle tween_;
  bool started_ = false;
  bool pending_ = false;  // a play asked for, made on the next update
};
