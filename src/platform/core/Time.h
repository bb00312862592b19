// Game time and real time of the current frame. Game time is real time scaled by the time scale (1.1 in
// play, 1e-8 paused); physics runs in fixed steps of 0.02 s of game time.
#pragma once

#include <cstdint>

class Time {
 public:
  /// Game seconds of this frame: real frame time, capped at 1/3 s, times the time scale. Inside a physics
  /// step it is the fixed step.
  static float deltaTime() { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  /// Real seconds of this frame.
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float fixedDeltaTime() { return kFixedDeltaTime; }
  /// Game seconds since start; inside a physics step, the time of that step.
  static double time() { return inFixedStep_ ? fixedTime_ : time_; }
  static double fixedTime() { return fixedTime_; }
  /// Real seconds since start at the beginning of this frame.
  static double unscaledTime() { return unscaledTime_; }
  static double realtimeSinceStartup() { return unscaledTime_; }
  static float timeScale() { return timeScale_; }
  /// Global; survives scene loads. Negative or non-finite values are refused.
  static void SetTimeScale(float scale);
  /// While held (a full-screen ad in front, as when a phone puts the game in the background), game time
  /// stands still whatever the time scale; real time goes on. Survives scene loads.
  static void SetHeld(bool held) { held_ = held; }
  static bool isHeld() { return held_; }
  static uint64_t frameCount() { return frameCount_; }
  static bool inFixedTimeStep() { return inFixedStep_; }

  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr double kMaxFrameSeconds = 1.0 / 3.0;

 private:
  friend class Engine;
  friend class EngineInternal;
  static void Reset();
  static inline float deltaTime_ = 0.0f;
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline double time_ = 0.0;
  static inline double fixedTime_ = 0.0;
  static inline double unscaledTime_ = 0.0;
  static inline float timeScale_ = 1.0f;
  static inline uint64_t frameCount_ = 0;
  static inline bool inFixedStep_ = false;
  static inline bool held_ = false;
};

class Application {
 public:
  /// Frames per second the runner paces to: 30 in the gameplay scene, 60 elsewhere.
  static inline int targetFrameRate = 60;
  /// True when nothing is drawn or heard (tests, headless runs).
  static inline bool isHeadless = true;
  static void Quit() { quitRequested_ = true; }
  static bool quitRequested() { return quitRequested_; }
  static void ClearQuit() { quitRequested_ = false; }

 private:
  static inline bool quitRequested_ = false;
};
