/*
 * Builds tweens and sequences, hands them to the engine's tween manager and returns handles to
 * them. The factories wrap the caller's accessors in a tween core and pass it to Register, which
 * fills in duration and target, moves the core into the manager and makes a handle from the slot
 * and generation it got there. Getters and setters are only stored here; they run later, when the
 * manager moves the play head. An input that is not finite is replaced and logged, so the caller
 * still gets a tween that takes its time and fires its callbacks. The control functions at the end
 * forward to the same manager.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/SequenceCore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweeners.h"

namespace {

// The system is looked up on each call and added to the engine if it is not there yet, so the
// first tween needs no setup call.
TweenSystem& System() { return Engine::GetOrAddSystem<TweenSystem>(); }

// Infinity is turned into 0 as well as negative numbers and NaN, because isfinite rejects both. A
// duration of 0 is valid: TweenCore::Locate then reports the end on the first step after the
// delay.
float SaneDuration(float seconds) {
  if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
  Log::Warning("Tween: a duration that is negative or not a number plays as 0");
  return 0.0f;
}

// One overload for each value type lets the templates below check an end value without knowing its
// type. The int version answers true because an int has no NaN or infinity, and the vec4 version
// checks xyz through the vec3 one and then w.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(int) { return true; }
bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(glm::vec3 v) { return Math::IsFinite(v); }
bool Finite(glm::vec4 v) { return Finite(glm::vec3(v)) && std::isfinite(v.w); }
bool Finite(const glm::quat& q) { return Math::IsFinite(q); }

void WarnNotANumber() { Log::Warning("Tween: an end value that is not a number; the tween holds still"); }

// The last step of the factories that build a core: it takes ownership of the core, completes its
// settings and passes it on to the manager. T is the handle type to return, TweenHandle or
// SequenceHandle.
template <class T>
T Register(std::unique_ptr<TweenCore> core, float duration, Object* target) {
  core->durationSeconds = SaneDuration(duration);
  // hasTarget stays false for a null target. TargetLost() needs it to tell a tween that never had
  // a target, which plays on, from one whose target was destroyed, which must end.
  if (target) {
    core->hasTarget = true;
    core->target = target;
  }
  TweenSystem& system = System();
  // The move leaves `core` empty, so slot and generation have to be read through the reference
  // that Add returns.
  TweenCore& added = system.manager().Add(std::move(core));
  return T(system.shared(), added.slot, added.generation);
}

// Shared by the tweens that run from whatever the getter reports to `to`. The start is not known
// here, so a bad end value cannot simply be replaced by the start; a zero offset has the same
// effect.
template <class V>
TweenHandle Property(TweenKind kind, Object* target, std::function<V()> get, std::function<void(V)> set, V to,
                     float duration) {
  // Calling an empty std::function throws, so a missing setter is skipped on each write and the
  // tween runs on for its callbacks alone.
  auto setter = [set = std::move(set)](const V& v) {
    if (set) set(v);
  };
  bool bad = !Finite(to);
  if (bad) WarnNotANumber();
  auto tween = std::make_unique<PropertyTween<V>>(kind, std::move(get), setter, bad ? V{} : to);
  tween->relative = bad;  // an offset of nothing: it stays where it is, and still completes on time
  return Register<TweenHandle>(std::move(tween), duration, target);
}

// For tweens whose two ends are both given. There is no getter and no target; the values go to
// `onValue`, which may be empty.
template <class V>
TweenHandle FromTo(V from, V to, float duration, std::function<void(V)> onValue) {
  if (!Finite(from) || !Finite(to)) {
    WarnNotANumber();
    // `from` is repaired first so that the next line can rely on it. With from = NaN and to = 5
    // the tween runs from 5 to 5; with from = 2 and to = NaN, from 2 to 2; with both bad, from 0
    // to 0.
    if (!Finite(from)) from = Finite(to) ? to : V{};
    if (!Finite(to)) to = from;
  }
  auto tween = std::make_unique<PropertyTween<V>>(
      TweenKind::Value, nullptr,
      [fn = std::move(onValue)](const V& v) {
        if (fn) fn(v);
      },
      to);
  // With a null getter there is nothing to read a start value from, so it has to be set before the
  // tween is registered.
  tween->SetFrom(from);
  return Register<TweenHandle>(std::move(tween), duration, nullptr);
}

// Transform tweens hold the transform by address: every call checks first that its object (the target)
// still exists, and the object frees its transform only at the end of the frame it was destroyed in.
TweenHandle TransformVec(TweenKind kind, Transform& transform, glm::vec3 to, float duration,
                         glm::vec3 (Transform::*get)() const, void (Transform::*set)(glm::vec3)) {
  // The lambdas copy this pointer and the two member function pointers, so one function serves
  // position, local position and scale.
  Transform* t = &transform;
  bool bad = !Finite(to);
  if (bad) WarnNotANumber();
  auto tween = std::make_unique<PropertyTween<glm::vec3>>(
      kind, [t, get] { return (t->*get)(); }, [t, set](const glm::vec3& v) { (t->*set)(v); },
      bad ? glm::vec3(0.0f) : to);
  // With `relative` set, the zero vector passed above is an offset and not the point (0, 0, 0), so
  // the transform keeps its place.
  tween->relative = bad;
  // The transform's own object becomes the target, and that is what Goto checks before it reaches
  // the getter or the setter.
  return Register<TweenHandle>(std::move(tween), duration, transform.gameObject());
}

// The getter and setter must come from the same space. The world pair goes with Rotate and LookAt,
// the local pair below with RotateLocal.
RotationTween::Getter WorldRotationGetter(Transform* t) {
  return [t] { return t->rotation(); };
}
RotationTween::Setter WorldRotationSetter(Transform* t) {
  return [t](const glm::quat& q) { t->SetRotation(q); };
}
RotationTween::Getter LocalRotationGetter(Transform* t) {
  return [t] { return t->localRotation(); };
}
RotationTween::Setter LocalRotationSetter(Transform* t) {
  return [t](const glm::quat& q) { t->SetLocalRotation(q); };
}

// A rotation to something that is not a number turns by nothing.
std::unique_ptr<RotationTween> MakeRotation(TweenKind kind, RotationTween::Getter get, RotationTween::Setter set,
                                            const glm::quat& to) {
  // A usable quaternion is an orientation to reach. The fallback takes the constructor with angles
  // and a mode instead, because only an added turn of zero degrees leaves the rotation as it is;
  // an identity quaternion would turn the object to identity.
  if (Finite(to)) return std::make_unique<RotationTween>(kind, std::move(get), std::move(set), to);
  WarnNotANumber();
  return std::make_unique<RotationTween>(kind, std::move(get), std::move(set), glm::vec3(0.0f),
                                         RotateMode::WorldAxisAdd);
}
std::unique_ptr<RotationTween> MakeRotation(TweenKind kind, RotationTween::Getter get, RotationTween::Setter set,
                                            glm::vec3 eulerDegrees, RotateMode mode) {
  // Angles and mode are replaced together: zero degrees in the caller's mode could stand for an
  // orientation to turn to, while zero degrees added changes nothing.
  if (!Finite(eulerDegrees)) {
    WarnNotANumber();
    eulerDegrees = glm::vec3(0.0f);
    mode = RotateMode::WorldAxisAdd;
  }
  return std::make_unique<RotationTween>(kind, std::move(get), std::move(set), eulerDegrees, mode);
}

// A punch of zero gives the swings no size, so the tween lasts its full duration without moving
// its object.
glm::vec3 FinitePunch(glm::vec3 punch) {
  if (Finite(punch)) return punch;
  WarnNotANumber();
  return glm::vec3(0.0f);
}

}  // namespace

// Register uses the same system, so tweens made here are the ones this manager steers.
TweenManager& Tween::Manager() { return System().manager(); }

// ---- values ---------------------------------------------------------------------------------------------

TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  return FromTo<float>(from, to, duration, std::move(onValue));
}
// Both ends are finite by definition here, so the repairs in FromTo never apply to whole numbers.
TweenHandle Tween::Value(int from, int to, float duration, std::function<void(int)> onValue) {
  return FromTo<int>(from, to, duration, std::move(onValue));
}
TweenHandle Tween::Value(glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> onValue) {
  return FromTo<glm::vec3>(from, to, duration, std::move(onValue));
}
TweenHandle Tween::Value(glm::vec4 from, glm::vec4 to, float duration, std::function<void(glm::vec4)> onValue) {
  return FromTo<glm::vec4>(from, to, duration, std::move(onValue));
}

// The To overloads pass no target, so nothing ends such a tween when an object captured by its
// getter or setter goes away. Callers who capture an object should give it as the target with
// SetTarget.
TweenHandle Tween::To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  return Property<float>(TweenKind::Value, nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle Tween::To(std::function<int()> get, std::function<void(int)> set, int to, float duration) {
  return Property<int>(TweenKind::Value, nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle Tween::To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to,
                      float duration) {
  return Property<glm::vec2>(TweenKind::Value, nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle Tween::To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to,
                      float duration) {
  return Property<glm::vec3>(TweenKind::Value, nullptr, std::move(get), std::move(set), to, duration);
}
TweenHandle Tween::To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to,
                      float duration) {
  return Property<glm::vec4>(TweenKind::Value, nullptr, std::move(get), std::move(set), to, duration);
}

// Color, Alpha, Fill and Size work like To but add a target and a kind of their own. The target
// ends the tween along with the widget or material it changes, and the kind lets KillAll(kind)
// pick these tweens out.
TweenHandle Tween::Color(Object* target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                         glm::vec4 to, float duration) {
  return Property<glm::vec4>(TweenKind::Color, target, std::move(get), std::move(set), to, duration);
}
TweenHandle Tween::Alpha(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
                         float duration) {
  return Property<float>(TweenKind::Alpha, target, std::move(get), std::move(set), to, duration);
}
TweenHandle Tween::Fill(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
                        float duration) {
  return Property<float>(TweenKind::Fill, target, std::move(get), std::move(set), to, duration);
}
TweenHandle Tween::Size(Object* target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
                        glm::vec2 to, float duration) {
  return Property<glm::vec2>(TweenKind::Size, target, std::move(get), std::move(set), to, duration);
}

// ---- transforms -----------------------------------------------------------------------------------------

TweenHandle Tween::Move(Transform& transform, glm::vec3 to, float duration) {
  return TransformVec(TweenKind::Position, transform, to, duration, &Transform::position, &Transform::SetPosition);
}
TweenHandle Tween::MoveLocal(Transform& transform, glm::vec3 to, float duration) {
  return TransformVec(TweenKind::LocalPosition, transform, to, duration, &Transform::localPosition,
                      &Transform::SetLocalPosition);
}
// Scale works on the local scale, so a scaled parent still multiplies the result.
TweenHandle Tween::Scale(Transform& transform, glm::vec3 to, float duration) {
  return TransformVec(TweenKind::Scale, transform, to, duration, &Transform::localScale, &Transform::SetLocalScale);
}

// The getter and setter are built from a pointer to the transform, and its object is the target
// that guards that pointer.
TweenHandle Tween::Rotate(Transform& transform, const glm::quat& to, float duration) {
  Transform* t = &transform;
  return Register<TweenHandle>(
      MakeRotation(TweenKind::Rotation, WorldRotationGetter(t), WorldRotationSetter(t), to),
      duration, transform.gameObject());
}
TweenHandle Tween::Rotate(Transform& transform, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
  Transform* t = &transform;
  return Register<TweenHandle>(MakeRotation(TweenKind::Rotation, WorldRotationGetter(t), WorldRotationSetter(t),
                                            eulerDegrees, mode),
                               duration, transform.gameObject());
}
TweenHandle Tween::RotateLocal(Transform& transform, const glm::quat& to, float duration) {
  Transform* t = &transform;
  return Register<TweenHandle>(MakeRotation(TweenKind::LocalRotation, LocalRotationGetter(t), LocalRotationSetter(t), to),
                               duration, transform.gameObject());
}
// The angles are read in the parent's space here, since both accessors use the local rotation.
TweenHandle Tween::RotateLocal(Transform& transform, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
  Transform* t = &transform;
  return Register<TweenHandle>(MakeRotation(TweenKind::LocalRotation, LocalRotationGetter(t), LocalRotationSetter(t),
                                            eulerDegrees, mode),
                               duration, transform.gameObject());
}

// The end rotation depends on where the object stands when the tween starts, which may be after a
// delay or far into a sequence. Identity is only there to fill the constructor's end value until
// the function given to SetEndAtStart works out the real one.
TweenHandle Tween::LookAt(Transform& transform, glm::vec3 worldPoint, float duration, AxisConstraint constraint,
                          glm::vec3 up) {
  Transform* t = &transform;
  auto tween = std::make_unique<RotationTween>(TweenKind::LookAt, WorldRotationGetter(t), WorldRotationSetter(t),
                                               Math::kIdentity);
  // `worldPoint` is copied, so the tween does not follow a point that moves later. `from` is the
  // rotation at the start.
  tween->SetEndAtStart([t, worldPoint, constraint, up](const glm::quat& from) {
    glm::vec3 direction = worldPoint - t->position();
    // Dropping one component flattens the direction into the plane across that axis. With Y and a
    // direction of (3, 4, 0) the object faces (3, 0, 0): it turns sideways but does not tilt up.
    switch (constraint) {
      case AxisConstraint::None: break;
      case AxisConstraint::X: direction.x = 0.0f; break;  // turning about x leaves the x component alone
      case AxisConstraint::Y: direction.y = 0.0f; break;
      case AxisConstraint::Z: direction.z = 0.0f; break;
    }
    // The limit is on the squared length, so a point closer than about 0.000001 units counts as
    // the object's own position. A constraint can bring this about too: with Y, a point straight
    // above leaves (0, 0, 0). Returning `from` makes start and end equal, so the object does not
    // turn.
    if (!Math::IsFinite(direction) || Math::SqrMagnitude(direction) < 1e-12f) return from;  // nowhere to look
    return Math::LookRotation(direction, up);
  });
  return Register<TweenHandle>(std::move(tween), duration, transform.gameObject());
}

// The setter gets the start and the current offset apart and writes their sum. Each write begins
// again from the start position, so the swings do not add up, and an offset of zero puts the
// object back exactly.
TweenHandle Tween::PunchPosition(Transform& transform, glm::vec3 punch, float duration, int vibrato,
                                 float elasticity) {
  Transform* t = &transform;
  return Register<TweenHandle>(
      std::make_unique<PunchTween>([t] { return t->localPosition(); },
                                   [t](glm::vec3 start, glm::vec3 offset) { t->SetLocalPosition(start + offset); },
                                   FinitePunch(punch), vibrato, elasticity),
      duration, transform.gameObject());
}
// The offset is added to the scale, not multiplied: a scale of 2 with an offset of 0.5 becomes
// 2.5.
TweenHandle Tween::PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  Transform* t = &transform;
  return Register<TweenHandle>(
      std::make_unique<PunchTween>([t] { return t->localScale(); },
                                   [t](glm::vec3 start, glm::vec3 offset) { t->SetLocalScale(start + offset); },
                                   FinitePunch(punch), vibrato, elasticity),
      duration, transform.gameObject());
}
TweenHandle Tween::PunchRotation(Transform& transform, glm::vec3 punchDegrees, float duration, int vibrato,
                                 float elasticity) {
  Transform* t = &transform;
  return Register<TweenHandle>(
      std::make_unique<PunchTween>([t] { return t->localEulerAngles(); },
                                   [t](glm::vec3 start, glm::vec3 offset) {
                                     // The two rotations are combined as quaternions, since adding
                                     // Euler angles axis by axis would not give the same turn.
                                     // With the offset on the right it turns the object about its
                                     // own axes as they stood at the start.
                                     t->SetLocalRotation(Math::Euler(start) * Math::Euler(offset));
                                   },
                                   FinitePunch(punchDegrees), vibrato, elasticity),
      duration, transform.gameObject());
}

// ---- sequences ------------------------------------------------------------------------------------------

SequenceHandle Tween::Sequence() { return Register<SequenceHandle>(std::make_unique<SequenceCore>(), 0.0f, nullptr); }

// The order of the two steps makes the delay: the callback is appended after the interval and so
// lies at its end. Both calls change the sequence behind the handle, so returning `s` returns the
// finished sequence.
SequenceHandle Tween::DelayedCall(float seconds, std::function<void()> fn) {
  SequenceHandle s = Sequence();
  s.AppendInterval(seconds).AppendCallback(std::move(fn));
  return s;
}

// ---- control --------------------------------------------------------------------------------------------

int Tween::Kill(int id, bool complete) { return Manager().Kill(id, complete); }
// The control functions go through Manager(), so calling one before the first tween creates the
// tween system and then finds nothing to act on.
int Tween::Kill(std::string_view id, bool complete) { return Manager().Kill(id, complete); }
int Tween::KillTarget(const Object* target, bool complete) { return Manager().KillTarget(target, complete); }
int Tween::KillAll(bool complete) { return Manager().KillAll(complete); }
int Tween::KillAll(TweenKind kind, bool complete) { return Manager().KillAll(kind, complete); }
int Tween::Complete(int id) { return Manager().Complete(id); }
int Tween::Complete(std::string_view id) { return Manager().Complete(id); }
int Tween::Pause(int id) { return Manager().Pause(id); }
int Tween::Pause(std::string_view id) { return Manager().Pause(id); }
int Tween::Play(int id) { return Manager().Play(id); }
int Tween::Play(std::string_view id) { return Manager().Play(id); }
bool Tween::IsTweening(int id) { return Manager().IsTweening(id); }
bool Tween::IsTweening(std::string_view id) { return Manager().IsTweening(id); }
int Tween::ActiveCount() { return Manager().ActiveCount(); }
