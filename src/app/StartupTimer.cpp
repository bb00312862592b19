/*
 * Measures each startup wait once and publishes the "startup" section whenever a new figure is
 * known. A negative field means not yet measured. FramePresented must be called after every frame,
 * because the game's wait is found by comparing one frame's pending load with the next frame's
 * scene.
 */
#include "app/StartupTimer.h"

#include <cmath>

#include "app/RunReport.h"
#include "platform/core/RunStats.h"
#include "platform/core/SceneManager.h"

namespace {

// Set before main; WallSeconds needs no other static object, so initialisation order between files
// does not matter.
const double programStart = WallSeconds();

constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;

double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

double StartupTimer::ProgramStartWallSeconds() { return programStart; }

void StartupTimer::FramePresented(double wallSeconds) {
  const int scene = SceneManager::activeSceneIndex();
  bool changed = false;
  if (firstFrameSeconds_ < 0.0) {
    firstFrameSeconds_ = wallSeconds - programStart;
    changed = true;
  }
  if (menuSeconds_ < 0.0 && scene == kMenuScene) {
    menuSeconds_ = wallSeconds - programStart;
    changed = true;
  }
  if (gameSceneSeconds_ < 0.0) {
    // A load asked for during a frame is pending when that frame ends and is built in the next one.
    if (requestSeen_ && scene == kGameplayScene) {
      gameSceneSeconds_ = wallSeconds - gameRequestedAt_;
      changed = true;
    }
    // Renewed each frame: a load pending at 10.0 and the gameplay scene shown at 11.5 give 1.5
    // seconds.
    requestSeen_ = SceneManager::loadPending();
    if (requestSeen_) gameRequestedAt_ = wallSeconds;
  }
  if (changed) RunStats::Set("startup", ToJson());
}

JsonValue StartupTimer::ToJson() const {
  JsonValue section = JsonValue::Object();
  if (firstFrameSeconds_ >= 0.0) section["firstFrameSeconds"] = Round3(firstFrameSeconds_);
  if (menuSeconds_ >= 0.0) section["menuSeconds"] = Round3(menuSeconds_);
  if (gameSceneSeconds_ >= 0.0) section["gameSceneSeconds"] = Round3(gameSceneSeconds_);
  return section;
}
