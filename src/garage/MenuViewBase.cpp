/*
 * Switches a view's object on and off, sends the menu camera along, and gives views a checked way
 * to open one another. SwitchTo leaves the showing and hiding to the manager's EnableView.
 */
#include "garage/MenuViewBase.h"

#include "garage/MainMenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

void MenuViewBase::OpenView() {
  gameObject()->SetActive(true);
  if (cameraPoint)
    if (MainMenuManager* menu = MainMenuManager::Instance()) menu->TweenCamera(cameraPoint->transform());
}

void MenuViewBase::CloseView() { gameObject()->SetActive(false); }

bool MenuViewBase::IsOpen() const { return gameObject()->activeSelf(); }

bool MenuViewBase::SwitchTo(MenuViewBase* view, bool init) {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!menu || !view) {
    Log::Error(name() + ": no " + (menu ? "view" : "menu") + " to open");
    return false;
  }
  menu->EnableView(view);
  // Init comes second, after the manager has been asked to show the view.
  if (init) view->Init();
  return true;
}

void RebindButton(const Ref<Button>& button, std::function<void()> onClick) {
  if (!button) return;
  // Without the removal, a second Init would make one click act twice.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(onClick));
}
