// The clock of a timed game: whole seconds of real time from the start (pause, the workshop's frozen time
// and the faster play speed leave it alone), the time left, its "mm:ss" text, and the win when it runs out.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

class Routine;

class TimeManager : public Component, public Singleton<TimeManager> {
 public:
  static constexpr const char* format = "{0:00}:{1:00}";
  float timer = 0.0f;           // seconds counted since the game started
  float left = 0.0f;            // seconds left
  float timeToComplete = 0.0f;  // length of the game; 0 or less: untimed
  float minutes = 0.0f;
  float seconds = 0.0f;

  void Start() override;

  /// The once-a-second tick, run as a routine on the game manager from the start of the game.
  Routine TimeUpdate();
  /// The shown time (left, or the time played when untimed) as "mm:ss".
  std::string GetFormatedTime();
  /// The shown time in seconds with two decimals ("0.00" before the controls are chosen).
  std::string GetFormatedTimeMS();
  float getTimePassed() const { return timer; }

  /// The shown time: `left` for a timed game (its whole length until the first tick, rather than a
  /// 00:00 that would read as a game already over), `timer` for an untimed one.
  float ShownTime() const {
    if (timeToComplete <= 0.0f) return timer;
    return marker_ == -1.0f ? timeToComplete : left;
  }

 private:
  void Tick();
  float marker_ = -1.0f;
};
