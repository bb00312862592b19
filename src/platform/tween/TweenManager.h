// Owns every tween and sequence of a run and plays them once per frame (frame step 9). Game code reaches it
// through the static functions of Tween.h; tests and tools may run one of their own with their own clocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/tween/TweenCore.h"

class Object;

class TweenManager {
 public:
  using Clock = double (*)();
  /// `gameClock` and `realClock` give the current game and real seconds; each tween plays by the one it
  /// runs on.
  TweenManager(Clock gameClock, Clock realClock);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Takes a new tween, which starts playing at the next step.
  template <class T>
  T& Add(std::unique_ptr<T> tween) {
    T& ref = *tween;
    Register(std::move(tween));
    return ref;
  }
  /// The tween in `slot` if it is still the one of `generation`. An ended tween stays readable (and
  /// inactive) until no tween code runs any more, then its slot is freed.
  TweenCore* Lookup(uint32_t slot, uint32_t generation) const;
  /// Runs `fn`, which may play tweens and so run callbacks, holding back the freeing of ended tweens
  /// until the outermost such call returns.
  template <class F>
  void Guarded(F&& fn) {
    ++busy_;
    dirty_ = true;  // whatever it runs may end tweens
    fn();
    if (--busy_ == 0) Compact();
  }
  double Now(bool realTime) const { return realTime ? realClock_() : gameClock_(); }

  /// Plays every top-level tween by the time its clock moved since its last step.
  void Step();

  // Control by id, target or kind; each returns how many top-level tweens it reached. Tweens created by
  // callbacks during the call are left alone, and a tween already ending is not ended twice.
  int Kill(int id, bool complete = false);
  int Kill(std::string_view id, bool complete = false);
  int KillTarget(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  int KillAll(TweenKind kind, bool complete = false);
  int Complete(int id);
  int Complete(std::string_view id);
  int Pause(int id);
  int Pause(std::string_view id);
  int Play(int id);
  int Play(std::string_view id);
  /// A scene is about to unload: ends, without callbacks, every tween that has no target. Their callbacks
  /// would reach into the scene being torn down; a tween that must outlive its scene targets an object
  /// that survives the load. Tweens with targets die with them (or live on with them).
  int KillUntargeted();
  bool IsTweening(int id) const;
  bool IsTweening(std::string_view id) const;
  /// Top-level tweens that have not ended (paused ones included).
  int ActiveCount() const;

 private:
  void Register(std::unique_ptr<TweenCore> tween);
  template <class Match>
  std::vector<TweenCore*> Select(Match match) const;
  template <class Match>
  int EndEach(Match match, bool complete, bool kill);
  void StepAll();
  void Compact();
  static bool RootKilled(const TweenCore* tween);

  Clock gameClock_;
  Clock realClock_;
  std::vector<std::unique_ptr<TweenCore>> slots_;
  std::vector<uint32_t> generations_;
  std::vector<uint32_t> freeSlots_;
  std::vector<TweenCore*> order_;  // every live tween in creation order; top-level ones are stepped
  int busy_ = 0;        // depth of calls that run tween code; ended tweens are freed only at 0
  bool dirty_ = false;  // some tween may have ended since the last compaction
};
