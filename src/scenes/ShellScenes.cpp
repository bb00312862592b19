#include "scenes/ShellScenes.h"

#include "platform/core/GameObject.h"
#include "session/Preloader.h"

void BuildPreloaderScene() {
  auto* go = GameObject::Create("Preloader");
  go->AddComponent<Preloader>()->delay = 0.5f;
}

