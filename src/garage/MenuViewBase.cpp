#include "garage/MenuViewBase.h"

#include "garage/MainMenuManager.h"
#include "platform/core/GameObject.h"

void MenuViewBase::OpenView() {
  gameObject()->SetActive(true);
  if (cameraPoint)
    if (MainMenuManager* menu = MainMenuManager::Instance()) menu->TweenCamera(cameraPoint->transform());
}

void MenuViewBase::CloseView() { gameObject()->SetActive(false); }

bool MenuViewBase::IsOpen() const { return gameObject()->activeSelf(); }
