// The engine side of one tween: its settings, its play head and the rule that turns "time since it began"
// into values and callbacks. Game code never sees this; it holds a TweenHandle or a SequenceHandle.
//
// Timeline of a tween: `delaySeconds`, then `loops` loops of `Length()` seconds each (endless when loops
// is negative). Goto(t) moves the play head to t seconds since the tween began and fires, in this order,
// onStart (the first time the delay is over), onUpdate, onStepComplete for every loop end passed, then
// onComplete. Every callback may kill, complete or create tweens, this one included: after each callback
// the tween looks at its own state again before doing anything more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

class SequenceCore;

class TweenCore {
 public:
  explicit TweenCore(TweenKind tweenKind) : kind(tweenKind) {}
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // settings
  TweenKind kind;
  float delaySeconds = 0.0f;
  float durationSeconds = 0.0f;                 // one loop
  int loops = 1;                                // negative: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  std::function<float(float)> customEase;       // replaces `ease` when set
  bool realTime = false;                        // runs on unscaled time (goes on while the game is paused)
  bool relative = false;                        // the end value is an offset from the start value
  bool isFrom = false;                          // plays from the given value to the one it finds at its start
  bool autoKill = true;                         // ends when it completes; otherwise it waits, replayable
  bool hasIntId = false;
  int intId = 0;
  std::string stringId;
  bool hasTarget = false;
  Ref<Object> target;                           // the tween dies quietly once this is destroyed
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

  // state
  bool started = false;                         // its delay is over and its start values are read
  bool paused = false;
  bool finished = false;                        // completed and kept (autoKill off): waits for a restart
  bool killed = false;                          // ended: killed, completed, or its target lost
  bool completeFired = false;
  int completedLoops = 0;
  double elapsed = 0.0;                         // a top-level tween's play head, delay included
  double lastClock = 0.0;                       // clock reading at its last step, in its own clock
  SequenceCore* parent = nullptr;               // the sequence that drives it, if any
  uint32_t slot = 0;
  uint32_t generation = 0;

  bool endless() const { return loops < 0; }
  /// Seconds of one loop.
  virtual double Length() { return durationSeconds; }
  /// Delay plus every loop; for an endless tween, delay plus one loop.
  double FullDuration();

  /// Moves the play head to `t` seconds since the tween began (delay included).
  virtual void Goto(double t);
  /// Puts the start values back (when it has started) and the play head at its beginning.
  virtual void Rewind();
  /// Jumps to the end of its last loop (of the loop under way when endless), firing what it passes; it
  /// then ends unless autoKill is off.
  void Complete();
  /// Ends it without another callback; a sequence takes its children with it.
  virtual void Kill();
  /// True when its target was set and is gone or being destroyed.
  bool TargetLost() const { return hasTarget && !target.alive(); }

 protected:
  /// Reads the start values, once, when the delay is over.
  virtual void Capture() {}
  /// Writes the value for the eased fraction of one loop; `cycles` loops of change lie before it
  /// (incremental loops only).
  virtual void Apply(float eased, int cycles) = 0;
  /// Calls a callback safely: the callback may replace itself or end this tween.
  void Fire(std::function<void()>& callback);
  float EaseAt(float fraction) const { return customEase ? customEase(fraction) : Easing::Evaluate(ease, fraction); }
  /// Splits a play head inside the loops (delay already taken off) into loop index and fraction.
  void Locate(double p, int& loopIndex, double& fraction, bool& done);
  static constexpr int kMaxLoopCallbacksPerStep = 1000;  // a safety valve for absurd loop counts

 private:
  void ApplyAt(int loopIndex, double fraction);
};
