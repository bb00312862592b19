#include "session/Preloader.h"

#include <algorithm>

#include "content/sounds/ClipLibrary.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void Preloader::Start() {
  // Every synthesised sound is made here, behind the loading screen, not when a car first appears.
  work_ = ClipLibrary::Names();
  done_ = 0;
  StartRoutine(LoadNext());
}

float Preloader::progress() const {
  return work_.empty() ? 1.0f : static_cast<float>(done_) / static_cast<float>(work_.size());
}

Routine Preloader::LoadNext() {
  const double shownAt = Time::time();
  if (progressBar) progressBar->SetFillAmount(0.0f);
  while (done_ < work_.size()) {
    // A fixed share per frame: the frames the loading takes are the same on every machine.
    for (int i = 0; i < std::max(1, clipsPerFrame) && done_ < work_.size(); ++i) ClipLibrary::Get(work_[done_++]);
    if (progressBar) progressBar->SetFillAmount(progress());
    co_await NextFrame();
  }
  const double left = static_cast<double>(delay) - (Time::time() - shownAt);
  if (left > 0.0) co_await WaitForSeconds(left);
  SceneManager::LoadScene(SceneManager::activeSceneIndex() + 1);
}
