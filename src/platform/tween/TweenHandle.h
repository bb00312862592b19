// What game code holds of a tween or a sequence: a weak handle that reads and steers it while it runs and
// turns inactive once it ended (completed, killed, or its target gone). Every call on an ended tween is a
// harmless no-op, so a component may keep a handle for as long as it likes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

class Object;
class TweenCore;
class TweenManager;

class TweenRef {
 public:
  TweenRef() = default;
  /// Engine side: names the tween in `slot` of `manager`, as the factories of Tween.h hand it out.
  TweenRef(std::weak_ptr<TweenManager> manager, uint32_t slot, uint32_t generation)
      : manager_(std::move(manager)), slot_(slot), generation_(generation) {}

  /// True until it completed, was killed or lost its target.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

  /// Ends it; with `complete` it first jumps to its end, firing its completion callbacks.
  void Kill(bool complete = false);
  /// Jumps to its end (the end of the loop under way when endless) and ends it, unless its autoKill is
  /// off: then it stays, complete, until restarted or killed.
  void Complete();
  /// Completed and kept (autoKill off).
  bool IsComplete() const;
  void Pause();
  void Play();
  /// Back to its start values and its delay, playing.
  void Restart();
  /// Back to its start values, paused.
  void Rewind();

  /// Seconds of one loop, or of all loops with the delay (one loop when endless).
  float Duration(bool includeLoopsAndDelay = true) const;
  /// Seconds it has played, delay included.
  float Elapsed() const;
  int CompletedLoops() const;

 protected:
  friend class SequenceHandle;
  /// The tween if it still exists (ended or not), with its manager kept alive for the call.
  TweenCore* Core(std::shared_ptr<TweenManager>& keep) const;
  /// The tween if it is still running on its own (not ended and not inside a sequence).
  TweenCore* TopLevel(std::shared_ptr<TweenManager>& keep, const char* what) const;

  std::weak_ptr<TweenManager> manager_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

/// The settings every tween and sequence takes, each returning the handle for chaining:
/// `Tween::Move(t, p, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).SetId(1).OnComplete(fn)`.
/// Settings are read when the tween starts (after its delay); change them in the frame it is created.
template <class Self>
class TweenSettings : public TweenRef {
 public:
  using TweenRef::TweenRef;
  /// Seconds before it starts (its clock: game or real time).
  Self& SetDelay(float seconds);
  Self& SetEase(Ease ease);
  /// A curve of its own (maps 0..1 to the applied fraction, 0 to 0 and 1 to 1).
  Self& SetEase(std::function<float(float)> curve);
  /// `loops` plays in all (-1: endless; 0 counts as 1).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  Self& SetId(int id);
  Self& SetId(std::string id);
  /// The object it animates or belongs to: it dies quietly with it, and `Tween::KillTarget` finds it.
  Self& SetTarget(Object* target);
  /// Real time goes on while the game is paused (time scale 1e-8); game time is the default.
  Self& SetRealTime(bool realTime = true);
  /// The end value counts from the start value (an offset) rather than being absolute.
  Self& SetRelative(bool relative = true);
  /// Plays backwards: from the given end value to the value found when it starts (a fade in from clear).
  /// Values, colours, positions, scales and Fast rotations.
  Self& From(bool isFrom = true);
  /// Fired on its first update after the delay.
  Self& OnStart(std::function<void()> fn);
  /// Fired after every update of its values.
  Self& OnUpdate(std::function<void()> fn);
  /// Fired at the end of each loop.
  Self& OnStepComplete(std::function<void()> fn);
  /// Fired once, when it reaches its end (not when it is killed).
  Self& OnComplete(std::function<void()> fn);
  /// Starts paused: it waits for Play().
  Self& Paused();
  /// Off: it is kept once complete, so Restart() can play it again (designer animations); Kill() ends it.
  Self& SetAutoKill(bool autoKill);

 private:
  template <class Fn>
  Self& Edit(Fn&& fn);
};

class TweenHandle final : public TweenSettings<TweenHandle> {
 public:
  using TweenSettings<TweenHandle>::TweenSettings;
  TweenHandle() = default;
};

/// A timeline of tweens, intervals and callbacks: `Tween::Sequence().AppendInterval(1.5f).AppendCallback(fn)`.
/// Children are taken over by the sequence (control them through it); it is laid out when it first plays
/// and takes no more steps after that. Its default ease is linear.
class SequenceHandle final : public TweenSettings<SequenceHandle> {
 public:
  using TweenSettings<SequenceHandle>::TweenSettings;
  SequenceHandle() = default;
  /// After everything so far.
  SequenceHandle& Append(const TweenRef& tween);
  /// At the same moment as the tween appended, inserted or joined last.
  SequenceHandle& Join(const TweenRef& tween);
  /// At `atSeconds` from the sequence's start.
  SequenceHandle& Insert(float atSeconds, const TweenRef& tween);
  /// Before everything so far, which moves back by its length.
  SequenceHandle& Prepend(const TweenRef& tween);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& PrependInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> fn);
  SequenceHandle& InsertCallback(float atSeconds, std::function<void()> fn);

 private:
  SequenceHandle& AddStep(int op, const TweenRef* child, float seconds, std::function<void()> fn);
};

extern template class TweenSettings<TweenHandle>;
extern template class TweenSettings<SequenceHandle>;
