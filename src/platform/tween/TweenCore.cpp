#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

double TweenCore::FullDuration() {
  double loopsCounted = endless() ? 1.0 : static_cast<double>(loops);
  return delaySeconds + Length() * loopsCounted;
}

void TweenCore::Fire(std::function<void()>& callback) {
  if (!callback) return;
  // Moved out while it runs: a callback that sets a new callback, or completes this tween and so would
  // fire itself again, stays safe.
  std::function<void()> fn = std::move(callback);
  callback = nullptr;
  fn();
  if (!callback) callback = std::move(fn);
}

void TweenCore::Locate(double p, int& loopIndex, double& fraction, bool& done) {
  double length = Length();
  done = false;
  if (length <= 0.0) {
    // A zero-length tween is at its end as soon as it starts; an endless one passes one loop per step.
    done = !endless();
    loopIndex = endless() ? completedLoops : std::max(loops, 1) - 1;
    fraction = 1.0;
    return;
  }
  if (!endless() && p >= length * loops) {
    done = true;
    loopIndex = std::max(loops, 1) - 1;
    fraction = 1.0;
    return;
  }
  double index = std::floor(std::max(p, 0.0) / length);
  index = std::min(index, static_cast<double>(std::numeric_limits<int>::max() - 1));
  loopIndex = static_cast<int>(index);
  fraction = std::clamp((p - index * length) / length, 0.0, 1.0);
}

void TweenCore::ApplyAt(int loopIndex, double fraction) {
  bool backward = loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
  float f = static_cast<float>(backward ? 1.0 - fraction : fraction);
  int cycles = loopType == LoopType::Incremental ? loopIndex : 0;
  Apply(EaseAt(f), cycles);
}

void TweenCore::Goto(double t) {
  if (killed) return;
  if (TargetLost()) {
    Kill();
    return;
  }
  if (t < delaySeconds) {
    // Only a sequence playing backwards moves a started tween before its delay again.
    if (started && parent) {
      ApplyAt(0, 0.0);
      completedLoops = 0;
      completeFired = false;
    }
    return;
  }
  if (!started) {
    started = true;
    Fire(onStart);
    if (killed) return;
    if (TargetLost()) {  // the start callback may have destroyed it
      Kill();
      return;
    }
    Capture();
  }

  int loopIndex = 0;
  double fraction = 0.0;
  bool done = false;
  Locate(t - delaySeconds, loopIndex, fraction, done);
  ApplyAt(loopIndex, fraction);
  Fire(onUpdate);
  if (killed || finished) return;  // the callback may have completed it

  bool zeroLengthEndless = endless() && Length() <= 0.0;
  int reached = done ? std::max(loops, 1) : (zeroLengthEndless ? completedLoops + 1 : loopIndex);
  if (reached < completedLoops) {  // a sequence playing backwards
    completedLoops = reached;
    completeFired = false;
  }
  int crossings = std::min(reached - completedLoops, kMaxLoopCallbacksPerStep);
  completedLoops = reached;
  for (int i = 0; i < crossings; ++i) {
    Fire(onStepComplete);
    if (killed || finished) return;
  }
  if (done && !completeFired) {
    completeFired = true;
    if (!parent) {
      if (autoKill) {
        Kill();  // a finished top-level tween is gone: its completion callback sees it inactive
      } else {
        finished = true;
      }
    }
    Fire(onComplete);
  }
}

void TweenCore::Rewind() {
  if (killed) return;
  if (started && !TargetLost()) ApplyAt(0, 0.0);
  completedLoops = 0;
  completeFired = false;
  finished = false;
  elapsed = 0.0;
}

void TweenCore::Complete() {
  if (killed || finished) return;
  if (endless()) loops = completedLoops + 1;  // end with the loop under way
  double end = FullDuration();
  elapsed = end;
  Goto(end);
}

void TweenCore::Kill() { killed = true; }
