// The HUD's panels by keyboard and gamepad: each view is a focus scope (built in HudBuilder) whose back
// event returns where the player came from, through the same button a tap would use; Tab (the pad's Back)
// opens the car setup from the gameplay view as its button does.
#include <functional>

#include "hud/CanvasManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"

namespace {

void OnBack(GameObject* view, std::function<void()> handler) {
  FocusScope* scope = view ? view->GetComponent<FocusScope>() : nullptr;
  if (!scope) return;
  scope->onBack.RemoveAllListeners();
  scope->onBack.AddListener(std::move(handler));
}

std::function<void()> Press(const Ref<Button>& button) {
  return [button] {
    if (button) button->Click();
  };
}

}  // namespace

void CanvasManager::WireFocus() {
  // The controls choice answers no back: the pad's Start, which pauses, is Esc too, and a press meant to
  // start must not leave the game.
  OnBack(pauseView.get(), Press(resumeButton));
  OnBack(gameWonView.get(), Press(returnToMainMenuGameWonButton));
  OnBack(gameLostView.get(), Press(returnToMainMenuGameLostButton));
  OnBack(workshopView.get(), Press(resumeButtonWorkshop));
  OnBack(configModeView.get(), Press(returnToGamePlayButton));
  if (resetDialog) OnBack(resetDialog->gameObject(), Press(resetDeny));
}

void CanvasManager::HandleFocusKeys() {
  if (!Input::GetKeyDown(KeyCode::Tab) || !gameplayView || !gameplayView->activeSelf()) return;
  // The button's own path: hidden in a test drive, it opens nothing.
  if (configModeButton && configModeButton->gameObject()->activeInHierarchy()) configModeButton->Click();
}
