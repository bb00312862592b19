/*
 * Validates time scale changes and restores the clock's starting state.
 */
#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/Log.h"

void Time::SetTimeScale(float scale) {
  // NaN fails every ordered comparison, so the sign test alone would let it through.
  if (!std::isfinite(scale) || scale < 0.0f) {
    Log::Error("Time scale must be a finite number of at least 0");
    return;
  }
  timeScale_ = scale;
}

void Time::Reset() {
  deltaTime_ = 0.0f;
  unscaledDeltaTime_ = 0.0f;
  time_ = 0.0;
  fixedTime_ = 0.0;
  unscaledTime_ = 0.0;
  timeScale_ = 1.0f;
  frameCount_ = 0;
  inFixedStep_ = false;
  held_ = false;
}
