// Tweens: values, colours, transforms and UI properties that run from where they are to where they should
// be over a few seconds, and sequences of them with intervals and callbacks. They play at frame step 9
// (after routines and timers, before LateUpdate), in game time unless set to real time.
//
//   Tween::Move(transform, target, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).SetId(1).OnComplete(fn);
//   Tween::Sequence().AppendInterval(1.5f).AppendCallback(fn);
//   Tween::Kill(1);                       // ends every tween with id 1, no callbacks
//
// A tween starts on its first update after its delay (onStart fires then and its start value is read
// then), applies an out-quad ease unless told otherwise, and is gone once it completes. A tween with a
// target (the transform's object for transform tweens, the object given otherwise) dies quietly when that
// target is destroyed. Callbacks may kill, complete or create tweens, their own included.
//
// A scene load ends every tween without a target (quietly): their callbacks would reach into the scene
// being torn down. Give a tween that must outlive its scene a target that survives the load, for example
// the persistent manager that started it: `.SetTarget(this)`.
#pragma once

#include <functional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/tween/TweenHandle.h"

class Object;
class Transform;
class TweenManager;

class Tween {
 public:
  // ---- values through a callback ----
  static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
  /// Whole numbers, rounded halves to even (a countdown from 60 to 0, a cash counter).
  static TweenHandle Value(int from, int to, float duration, std::function<void(int)> onValue);
  static TweenHandle Value(glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> onValue);
  static TweenHandle Value(glm::vec4 from, glm::vec4 to, float duration, std::function<void(glm::vec4)> onValue);

  // ---- properties through a getter and a setter (start read when the tween starts) ----
  static TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
  static TweenHandle To(std::function<int()> get, std::function<void(int)> set, int to, float duration);
  static TweenHandle To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to,
                        float duration);
  static TweenHandle To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to,
                        float duration);
  static TweenHandle To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to,
                        float duration);

  // ---- colours and UI, through the widget's or material's own accessors; `target` owns them ----
  /// Red, green, blue, alpha from 0 to 1.
  static TweenHandle Color(Object* target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                           glm::vec4 to, float duration);
  /// A group's or graphic's transparency (0 clear, 1 opaque).
  static TweenHandle Alpha(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
                           float duration);
  /// An image's fill amount (0 to 1).
  static TweenHandle Fill(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
                          float duration);
  /// A widget's width and height.
  static TweenHandle Size(Object* target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
                          glm::vec2 to, float duration);

  // ---- transforms (the target is the transform's object) ----
  static TweenHandle Move(Transform& transform, glm::vec3 to, float duration);
  static TweenHandle MoveLocal(Transform& transform, glm::vec3 to, float duration);
  /// World rotation to `to`, the shortest way.
  static TweenHandle Rotate(Transform& transform, const glm::quat& to, float duration);
  /// World rotation by Euler degrees; with incremental endless loops and RotateMode::Fast, (0, 100, 0)
  /// over 1 s turns 100 degrees a second about the vertical for ever.
  static TweenHandle Rotate(Transform& transform, glm::vec3 eulerDegrees, float duration,
                            RotateMode mode = RotateMode::Fast);
  static TweenHandle RotateLocal(Transform& transform, const glm::quat& to, float duration);
  static TweenHandle RotateLocal(Transform& transform, glm::vec3 eulerDegrees, float duration,
                                 RotateMode mode = RotateMode::Fast);
  static TweenHandle Scale(Transform& transform, glm::vec3 to, float duration);
  static TweenHandle Scale(Transform& transform, float to, float duration) {
    return Scale(transform, glm::vec3(to), duration);
  }
  /// Turns the object to face `worldPoint` (where it stands when the tween starts decides the end).
  static TweenHandle LookAt(Transform& transform, glm::vec3 worldPoint, float duration,
                            AxisConstraint constraint = AxisConstraint::None, glm::vec3 up = Math::kUp);
  /// Shakes the local position by up to `punch` and comes back: `vibrato` extra swings, `elasticity`
  /// (0 to 1) how far each swings back past the start.
  static TweenHandle PunchPosition(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                                   float elasticity = 1.0f);
  static TweenHandle PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                                float elasticity = 1.0f);
  /// Punch of the local rotation, in Euler degrees.
  static TweenHandle PunchRotation(Transform& transform, glm::vec3 punchDegrees, float duration, int vibrato = 10,
                                   float elasticity = 1.0f);

  // ---- sequences and timers ----
  static SequenceHandle Sequence();
  /// `fn` after `seconds`: a sequence of one interval and one callback.
  static SequenceHandle DelayedCall(float seconds, std::function<void()> fn);

  // ---- control; each returns how many tweens it reached. Tweens inside a sequence are steered through
  // their sequence, so these reach top-level tweens and sequences only. ----
  /// Ends every tween with this id; with `complete` each first jumps to its end (callbacks fire).
  static int Kill(int id, bool complete = false);
  static int Kill(std::string_view id, bool complete = false);
  /// Ends every tween whose target is `target`.
  static int KillTarget(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  /// Ends every tween of one kind (`TweenKind::Value`: every value tween).
  static int KillAll(TweenKind kind, bool complete = false);
  /// Jumps every tween with this id to its end and ends it.
  static int Complete(int id);
  static int Complete(std::string_view id);
  static int Pause(int id);
  static int Pause(std::string_view id);
  static int Play(int id);
  static int Play(std::string_view id);
  static bool IsTweening(int id);
  static bool IsTweening(std::string_view id);
  /// Tweens and sequences running on their own (paused ones included).
  static int ActiveCount();

  /// The engine's tween manager (created with the engine's tween system on first use).
  static TweenManager& Manager();
};
