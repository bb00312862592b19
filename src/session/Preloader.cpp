#include "session/Preloader.h"

#include "platform/core/SceneManager.h"

void Preloader::Start() { StartRoutine(LoadNext()); }

Routine Preloader::LoadNext() {
  co_await WaitForSeconds(delay);
  SceneManager::LoadScene(SceneManager::activeSceneIndex() + 1);
}
