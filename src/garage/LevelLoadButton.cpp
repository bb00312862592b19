/*
 * Binds a button that starts the menu's fade-out and loads a named scene after a one-second tween;
 * a flag lets only the first valid press through.
 */
#include "garage/LevelLoadButton.h"

#include "garage/MainMenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

void LevelLoadButton::Start() {
  if (!button) button = GetComponent<Button>();
  if (!button) {
    Log::Error("LevelLoadButton: no button to bind on " + gameObject()->name());
    return;
  }
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] { OnLevelButtonClick(); });
}

void LevelLoadButton::OnLevelButtonClick() {
  if (leaving_) return;  // a second press during the fade loads nothing twice
  if (sceneName.empty()) {
    Log::Error("LevelLoadButton: no scene name on " + gameObject()->name());
    return;
  }
  // Set after the name check, so a press refused for an empty name doesn't block later ones.
  leaving_ = true;
  if (MainMenuManager* menu = MainMenuManager::Instance())
    if (menu->fadeOut) menu->fadeOut->SetActive(true);
  // Copied so the callback needn't read this object a second later.
  const std::string scene = sceneName;
  Tween::Sequence().AppendInterval(1.0f).SetTarget(this).OnComplete([scene] { SceneManager::LoadScene(scene); });
}
