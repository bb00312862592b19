#include "session/Preloader.h"

#include "content/sounds/ClipLibrary.h"
#include "platform/core/SceneManager.h"

void Preloader::Start() {
  // Every synthesised sound is made here, behind the loading screen, not when a car first appears.
  ClipLibrary::Preload();
  StartRoutine(LoadNext());
}

Routine Preloader::LoadNext() {
  co_await WaitForSeconds(delay);
  SceneManager::LoadScene(SceneManager::activeSceneIndex() + 1);
}
