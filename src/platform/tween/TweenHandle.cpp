/*
 * Implements the handles game code holds: they find their tween in the manager, steer it, change
 * its settings and add steps to sequences. A handle does not own its tween; it keeps a weak link
 * to the manager plus a slot and generation, and looks the tween up again on each call. When the
 * lookup fails, control and settings calls do nothing and queries return false or 0. Control calls
 * go through TopLevel, which refuses tweens driven by a sequence, while settings go through Edit,
 * which does not.
 */
#include "platform/tween/TweenHandle.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/tween/SequenceCore.h"
#include "platform/tween/TweenManager.h"

// ---- control --------------------------------------------------------------------------------------------

TweenCore* TweenRef::Core(std::shared_ptr<TweenManager>& keep) const {
  // `keep` holds the manager alive for the caller, who must keep it for as long as the returned
  // pointer is in use.
  keep = manager_.lock();
  return keep ? keep->Lookup(slot_, generation_) : nullptr;
}

// An ended tween gives null without a message, since using an old handle is normal. A child of a
// sequence gives null with a warning that names the call in `what`, because its play head belongs
// to the sequence.
TweenCore* TweenRef::TopLevel(std::shared_ptr<TweenManager>& keep, const char* what) const {
  TweenCore* t = Core(keep);
  if (!t || t->killed) return nullptr;
  if (t->parent) {
    Log::Warning(std::string("Tween: ") + what + " of a tween inside a sequence goes through the sequence");
    return nullptr;
  }
  return t;
}

namespace {
// Walks up through the parents, so a child counts as ended when a sequence around it has been
// killed.
bool Ended(const TweenCore* t) {
  for (; t; t = t->parent) {
    if (t->killed) return true;
  }
  return false;
}
}  // namespace

// A tween that completed with autoKill off still counts as active, because it is finished but not
// killed.
bool TweenRef::IsActive() const {
  std::shared_ptr<TweenManager> keep;
  TweenCore* t = Core(keep);
  return t && !Ended(t) && !t->TargetLost();
}

bool TweenRef::IsPlaying() const {
  std::shared_ptr<TweenManager> keep;
  TweenCore* t = Core(keep);
  if (!t || Ended(t) || t->TargetLost()) return false;
  // One paused or finished sequence further up is enough to stop the tween. A tween still waiting
  // out its delay counts as playing.
  for (; t; t = t->parent) {
    if (t->paused || t->finished) return false;
  }
  return true;
}

void TweenRef::Kill(bool complete) {
  std::shared_ptr<TweenManager> keep;
  if (TweenCore* t = TopLevel(keep, "Kill")) {
    // Completing writes values and fires callbacks, and those may create or kill tweens, so the
    // work is handed to the manager's Guarded.
    keep->Guarded([t, complete] {
      if (complete && !t->TargetLost()) t->Complete();
      // Still needed after Complete(): with autoKill off, completing only marks the tween as
      // finished.
      t->Kill();
    });
  }
}

void TweenRef::Complete() {
  std::shared_ptr<TweenManager> keep;
  if (TweenCore* t = TopLevel(keep, "Complete")) {
    keep->Guarded([t] {
      // With its target gone there is nothing to write the end value to, so the tween ends without
      // callbacks.
      if (t->TargetLost()) {
        t->Kill();
      } else {
        t->Complete();
      }
    });
  }
}

// True only with autoKill off. Otherwise completion kills the tween, and this returns false from
// then on.
bool TweenRef::IsComplete() const {
  std::shared_ptr<TweenManager> keep;
  TweenCore* t = Core(keep);
  return t && !t->killed && t->finished;
}

void TweenRef::Pause() {
  std::shared_ptr<TweenManager> keep;
  if (TweenCore* t = TopLevel(keep, "Pause")) t->paused = true;
}

void TweenRef::Play() {
  std::shared_ptr<TweenManager> keep;
  if (TweenCore* t = TopLevel(keep, "Play")) {
    // Paused at clock 10 and resumed at 15, the tween would jump 5 seconds ahead without this. It
    // is done only when paused, because on a running tween it would drop the time since its last
    // step.
    if (t->paused) t->lastClock = keep->Now(t->realTime);  // its time goes on from now
    t->paused = false;
  }
}

void TweenRef::Restart() {
  std::shared_ptr<TweenManager> keep;
  if (TweenCore* t = TopLevel(keep, "Restart")) {
    // The rewind sets `elapsed` to 0, so the delay is waited out again. For a plain tween
    // `started` stays true: onStart does not fire a second time and the start values are not read
    // again.
    keep->Guarded([t] { t->Rewind(); });
    t->paused = false;
    t->lastClock = keep->Now(t->realTime);  // its time counts from now
  }
}

void TweenRef::Rewind() {
  std::shared_ptr<TweenManager> keep;
  if (TweenCore* t = TopLevel(keep, "Rewind")) {
    keep->Guarded([t] { t->Rewind(); });
    // Unlike Restart, this leaves the tween waiting at its beginning until Play is called.
    t->paused = true;
  }
}

float TweenRef::Duration(bool includeLoopsAndDelay) const {
  std::shared_ptr<TweenManager> keep;
  TweenCore* t = Core(keep);
  if (!t) return 0.0f;
  // With a delay of 0.5, a length of 2 and 3 loops this gives 6.5, or 2 without loops and delay.
  // An endless tween counts one loop, so the same settings give 2.5.
  return static_cast<float>(includeLoopsAndDelay ? t->FullDuration() : t->Length());
}

float TweenRef::Elapsed() const {
  std::shared_ptr<TweenManager> keep;
  TweenCore* t = Core(keep);
  // The play head counts from the creation of the timeline, so the delay is part of the number.
  return t ? static_cast<float>(t->elapsed) : 0.0f;
}

int TweenRef::CompletedLoops() const {
  std::shared_ptr<TweenManager> keep;
  TweenCore* t = Core(keep);
  return t ? t->completedLoops : 0;
}

// ---- settings -------------------------------------------------------------------------------------------

template <class Self>
template <class Fn>
Self& TweenSettings<Self>::Edit(Fn&& fn) {
  // The edit runs before this returns, so the setters below can capture their arguments by
  // reference and move from them. On an ended tween the edit is skipped, but the handle is still
  // returned and a chain of calls goes on.
  std::shared_ptr<TweenManager> keep;
  TweenCore* t = Core(keep);
  if (t && !t->killed) fn(*t, *keep);
  return static_cast<Self&>(*this);
}

namespace {
// Negative numbers, NaN and infinity become 0, here without a warning.
float Sane(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }
}  // namespace

template <class Self>
Self& TweenSettings<Self>::SetDelay(float seconds) {
  return Edit([seconds](TweenCore& t, TweenManager&) { t.delaySeconds = Sane(seconds); });
}
template <class Self>
Self& TweenSettings<Self>::SetEase(Ease ease) {
  return Edit([ease](TweenCore& t, TweenManager&) {
    t.ease = ease;
    // EaseAt prefers the custom curve whenever one is set, so a curve left in place would hide the
    // new ease.
    t.customEase = nullptr;
  });
}
template <class Self>
Self& TweenSettings<Self>::SetEase(std::function<float(float)> curve) {
  return Edit([&curve](TweenCore& t, TweenManager&) { t.customEase = std::move(curve); });
}
template <class Self>
Self& TweenSettings<Self>::SetLoops(int loops, LoopType type) {
  return Edit([loops, type](TweenCore& t, TweenManager&) {
    // For example -5 becomes -1 (endless), 0 becomes 1 and 3 stays 3, so the stored count is never
    // 0.
    t.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    t.loopType = type;
  });
}
template <class Self>
Self& TweenSettings<Self>::SetId(int id) {
  return Edit([id](TweenCore& t, TweenManager&) {
    // The flag is needed because 0 is a valid id. Number and text ids are stored apart, so a tween
    // can have both.
    t.hasIntId = true;
    t.intId = id;
  });
}
template <class Self>
Self& TweenSettings<Self>::SetId(std::string id) {
  return Edit([&id](TweenCore& t, TweenManager&) { t.stringId = std::move(id); });
}
template <class Self>
Self& TweenSettings<Self>::SetTarget(Object* target) {
  return Edit([target](TweenCore& t, TweenManager&) {
    // Passing null removes the target, and the tween then no longer ends with an object.
    t.hasTarget = target != nullptr;
    t.target = target;
  });
}
template <class Self>
Self& TweenSettings<Self>::SetRealTime(bool realTime) {
  return Edit([realTime](TweenCore& t, TweenManager& m) {
    // Leaving early keeps `lastClock` as it is; setting it again on the same clock would lose the
    // time since the last step.
    if (t.realTime == realTime) return;
    t.realTime = realTime;
    t.lastClock = m.Now(realTime);  // its time counts from now on the new clock
  });
}
template <class Self>
Self& TweenSettings<Self>::SetRelative(bool relative) {
  return Edit([relative](TweenCore& t, TweenManager&) { t.relative = relative; });
}
template <class Self>
Self& TweenSettings<Self>::From(bool isFrom) {
  return Edit([isFrom](TweenCore& t, TweenManager&) { t.isFrom = isFrom; });
}
template <class Self>
Self& TweenSettings<Self>::OnStart(std::function<void()> fn) {
  return Edit([&fn](TweenCore& t, TweenManager&) { t.onStart = std::move(fn); });
}
template <class Self>
Self& TweenSettings<Self>::OnUpdate(std::function<void()> fn) {
  return Edit([&fn](TweenCore& t, TweenManager&) { t.onUpdate = std::move(fn); });
}
template <class Self>
Self& TweenSettings<Self>::OnStepComplete(std::function<void()> fn) {
  return Edit([&fn](TweenCore& t, TweenManager&) { t.onStepComplete = std::move(fn); });
}
template <class Self>
Self& TweenSettings<Self>::OnComplete(std::function<void()> fn) {
  return Edit([&fn](TweenCore& t, TweenManager&) { t.onComplete = std::move(fn); });
}
template <class Self>
Self& TweenSettings<Self>::SetAutoKill(bool autoKill) {
  return Edit([autoKill](TweenCore& t, TweenManager&) { t.autoKill = autoKill; });
}
template <class Self>
Self& TweenSettings<Self>::Paused() {
  return Edit([](TweenCore& t, TweenManager&) { t.paused = true; });
}

// The setters are defined in this source file, so other files can link only to the versions
// instantiated here. A new handle type needs a line of its own.
template class TweenSettings<TweenHandle>;
template class TweenSettings<SequenceHandle>;

// ---- sequences ------------------------------------------------------------------------------------------

SequenceHandle& SequenceHandle::AddStep(int op, const TweenRef* child, float seconds, std::function<void()> fn) {
  // `op` is a SequenceCore::Op passed as an int. The cast to SequenceCore further down relies on a
  // SequenceHandle referring only to a sequence, which holds for the ones Tween::Sequence makes.
  std::shared_ptr<TweenManager> keep;
  TweenCore* self = Core(keep);
  if (!self || self->killed) return *this;
  TweenCore* childCore = nullptr;
  if (child) {
    std::shared_ptr<TweenManager> childKeep;
    childCore = child->Core(childKeep);
    // `childKeep` ends with this block, so the child's pointer may be used afterwards only if
    // `keep` holds the same manager.
    if (childKeep != keep) childCore = nullptr;  // another manager's tween cannot join
  }
  static_cast<SequenceCore*>(self)->Add(static_cast<SequenceCore::Op>(op), childCore, seconds, std::move(fn));
  return *this;
}

SequenceHandle& SequenceHandle::Append(const TweenRef& tween) {
  return AddStep(static_cast<int>(SequenceCore::Op::Append), &tween, 0.0f, nullptr);
}
SequenceHandle& SequenceHandle::Join(const TweenRef& tween) {
  return AddStep(static_cast<int>(SequenceCore::Op::Join), &tween, 0.0f, nullptr);
}
SequenceHandle& SequenceHandle::Insert(float atSeconds, const TweenRef& tween) {
  return AddStep(static_cast<int>(SequenceCore::Op::Insert), &tween, atSeconds, nullptr);
}
SequenceHandle& SequenceHandle::Prepend(const TweenRef& tween) {
  return AddStep(static_cast<int>(SequenceCore::Op::Prepend), &tween, 0.0f, nullptr);
}
// Intervals and callbacks pass a null child, so AddStep skips the lookup for them.
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  return AddStep(static_cast<int>(SequenceCore::Op::AppendInterval), nullptr, seconds, nullptr);
}
SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
  return AddStep(static_cast<int>(SequenceCore::Op::PrependInterval), nullptr, seconds, nullptr);
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
  return AddStep(static_cast<int>(SequenceCore::Op::AppendCallback), nullptr, 0.0f, std::move(fn));
}
SequenceHandle& SequenceHandle::InsertCallback(float atSeconds, std::function<void()> fn) {
  return AddStep(static_cast<int>(SequenceCore::Op::InsertCallback), nullptr, atSeconds, std::move(fn));
}
