#include "session/TimeManager.h"

#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"

namespace {
/// "mm:ss" (the format "{0:00}:{1:00}"): each at least two digits.
std::string TwoByTwo(float minutes, float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
  return text;
}
}  // namespace

void TimeManager::Start() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  timeToComplete = session ? session->maxGameTime : 180.0f;
}

Routine TimeManager::TimeUpdate() {
  for (;;) {
    GameManager* game = GameManager::Instance();
    if (!game || !game->inGame) {
      GetFormatedTimeMS();
      co_return;
    }
    // Real seconds: pause, the workshop's frozen time and the faster play speed leave the clock alone.
    co_await WaitForSecondsRealtime(1.0);
    Tick();
  }
}

void TimeManager::Tick() {
  if (marker_ == -1.0f) marker_ = timer;
  timer += 1.0f;
  const bool timed = timeToComplete > 0.0f;
  if (timed) left = timeToComplete - (timer - marker_) + 1.0f;
  if (timed && std::floor(left) <= 0.0f) {
    left = 0.0f;
    GameManager* game = GameManager::Instance();
    if (game && !game->runOutOfTime) {
      game->runOutOfTime = true;  // the clock keeps ticking at 00:00; the game is won once
      Ref<GameManager> won(game);
      Tween::DelayedCall(1.0f, [won] {
        if (won) won->EndGame(true);
      })
          .SetRealTime()
          .SetTarget(game);
      gameObject()->SetActive(false);  // the routine runs on the game manager and goes on
    }
  }
  minutes = std::floor(left / 60.0f);
  seconds = std::floor(left - minutes * 60.0f);
}

std::string TimeManager::GetFormatedTime() {
  const float shown = ShownTime();
  minutes = std::floor(shown / 60.0f);
  seconds = std::floor(shown - minutes * 60.0f);
  return TwoByTwo(minutes, seconds);
}

std::string TimeManager::GetFormatedTimeMS() {
  GameManager* game = GameManager::Instance();
  float shown = 0.0f;
  if (game && game->pickedControls) {
    shown = ShownTime();
    minutes = std::floor(shown / 60.0f);
    seconds = std::floor(shown - minutes * 60.0f);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(shown));
  return text;
}
