#include "scenes/ShellScenes.h"

#include "platform/core/GameObject.h"
#include "services/AdManager.h"
#include "session/Preloader.h"

void BuildPreloaderScene() {
  AdManager::CreateRunWide();  // lives for the whole run, from the first scene on
  auto* go = GameObject::Create("Preloader");
  go->AddComponent<Preloader>()->delay = 0.5f;
}

