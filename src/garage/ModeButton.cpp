#include "garage/ModeButton.h"

#include <cctype>
#include <string>

#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "data/RecordFields.h"
#include "garage/MainMenuManager.h"
#include "garage/ModeSelectionView.h"
#include "platform/ui/FocusScope.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TweenAnimation.h"

namespace {

const Color kSelected(0.18f, 0.78f, 0.32f, 1.0f);
const Color kBarOff = Color::Black();
const Color kOutlineOff = Color::White();
constexpr float kTintSeconds = 0.01f;

/// A tint that lands at once: its tween is completed on the spot.
void Tint(const Ref<Image>& image, Color to) {
  if (!image) return;
  UiTween::Color(*image, to, kTintSeconds).Complete();
}

}  // namespace

void ModeButton::OnEnable() {
  Init();
  UpdateStateOfButton();
  // Keys and pads start on the mode that is marked, as the eye does.
  const ModeManager* modes = ModeManager::Instance();
  if (button && modes && modes->activeGameMode == thisButtonGameMode)
    if (auto* scope = GetComponentInParent<FocusScope>()) {
      scope->firstSelected = button.get();
      scope->SetFocused(button.get());
    }
}

void ModeButton::Init() {
  if (!modeSelectionView) {
    Log::Error("Please assign mode selection view to this button");
    return;
  }
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] { OnModeButtonClicked(); });
}

void ModeButton::UpdateStateOfButton() {
  const ModeManager* modes = ModeManager::Instance();
  EnableVisuals(modes && modes->activeGameMode == thisButtonGameMode);
}

void ModeButton::EnableVisuals(bool onVisuals) {
  if (checkMark) checkMark->gameObject()->SetActive(onVisuals);
  Tint(bottomBarImage, onVisuals ? kSelected : kBarOff);
  Tint(outlineBGImage, onVisuals ? kSelected : kOutlineOff);
}

void ModeButton::OnModeButtonClicked() {
  if (!modeSelectionView) return;  // logged when it was bound; it never was
  ModeManager* modes = ModeManager::Instance();
  if (modes) modes->SetActiveModeIndex(thisButtonGameMode);
  // The event names the mode that is active now: a mode without settings leaves the old one chosen.
  const PlayerListManager* lists = PlayerListManager::Instance();
  Analytics::NewDesignEvent(DesignEventName(lists ? lists->activeGameMode : thisButtonGameMode));
  if (MainMenuManager* menu = MainMenuManager::Instance())
    for (const Ref<ModeButton>& other : menu->allModeButtons)
      if (other) other->UpdateStateOfButton();
  modeSelectionView->OnNextButtonClick();
}

std::string ModeButton::DesignEventName(GameMode mode) {
  std::string name = EnumToName(mode);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "QMRT_MODESELECT_" + name;
}
