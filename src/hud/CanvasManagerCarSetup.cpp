// The car setup panel of the HUD: six sliders of the player car's handling. The sliders start at the
// car's values; leaving the panel gives them to the car and saves them with the car's profile, which the
// next game with that car starts from. A test drive's car is never set up and never saved: a saved
// profile would unlock the car.
#include <string>

#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "hud/ConfigSlider.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleCamera.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "vehicle/CarSetup.h"
#include "vehicle/PlayerManager.h"

namespace {

bool InTestDrive() {
  GameManager* game = GameManager::Instance();
  return game && game->isTestDrive;
}

void WireButton(const Ref<Button>& button, std::function<void()> handler) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(handler));
}

/// The catalogue entry of the car being driven, or null (logged).
PlayerCar* DrivenCarEntry() {
  PlayerListManager* lists = PlayerListManager::Instance();
  PlayerList_Cars* cars = lists ? lists->GetCarListByType(lists->activeModeSettings.playerType) : nullptr;
  if (!cars || lists->playerIndex < 0 || lists->playerIndex >= static_cast<int>(cars->cars.size())) {
    Log::Error("Car setup: no catalogue entry for the car being driven; the setup is not saved");
    return nullptr;
  }
  return &cars->cars[static_cast<size_t>(lists->playerIndex)];
}

}  // namespace

void CanvasManager::WireCarSetup() {
  WireButton(configModeButton, [this] { OpenConfigView(); });
  WireButton(returnToGamePlayButton, [this] { ReturnToGameplay(); });
  WireButton(resetToDefaultButton, [this] { ResetToDefaultConfigMode(); });
  WireButton(resetConfirm, [this] { OnResetConfirm(); });
  WireButton(resetDeny, [this] { OnResetDeny(); });
  resetDialogGraphics_.clear();
  if (resetDialog) {
    for (Graphic* g : resetDialog->gameObject()->GetComponentsInChildren<Graphic>(true))
      resetDialogGraphics_.emplace_back(Ref<Graphic>(g), g->color.a);
    SetResetDialogAlpha(0.0f);
    resetDialog->gameObject()->SetActive(false);
  }
}

void CanvasManager::HideCarSetupInTestDrive() {
  // At once: a test drive's car must not be set up in the half second before the delayed hiding.
  if (!InTestDrive()) return;
  if (configModeButtonObj) configModeButtonObj->SetActive(false);
  else if (configModeButton) configModeButton->gameObject()->SetActive(false);
}

void CanvasManager::CopyStatsFromCarToSliders() {
  Log::Info("CopyStatsFromCarToSliders");
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  player = session && session->player ? session->player.get() : nullptr;
  if (!player) return;
  // The car's own values, from before its saved setup was applied: the reset goes back to them.
  for (const auto& slider : configSliders) {
    if (!slider || !slider->mySlider) continue;
    slider->mySlider->SetValueWithoutNotify(player->ownSetup[static_cast<size_t>(slider->type)]);
    slider->UpdateText();
    slider->SetDefaultValue();
  }
  ApplyConfigDataFromJSONToPlayerVehicleAndSliders();
}

void CanvasManager::ApplyConfigDataFromJSONToPlayerVehicleAndSliders() {
  if (InTestDrive()) return;
  Log::Info("ApplyConfigDataFromJSON");
  PlayerListManager* lists = PlayerListManager::Instance();
  GenericProfileRef generic = lists ? lists->GetGenericProfileByPlayerIndex() : nullptr;
  if (!generic || !player) return;
  const auto loaded = DataManager::LoadData<CarProfile>(ProfileManager::BasePath(), generic->profileName);
  if (loaded) {
    for (ConfigType type : CarSetup::kTypes) {
      const auto saved = CarSetup::SavedValue(*loaded, type, generic->profileName);
      if (!saved) continue;
      CarSetup::SetCarValue(*player, type, *saved);
      if (ConfigSlider* slider = GetConfigSliderByType(type); slider && slider->mySlider)
        slider->mySlider->SetValueWithoutNotify(*saved);
    }
  }
  for (const auto& slider : configSliders)
    if (slider) slider->UpdateText();
}

void CanvasManager::OpenConfigView() {
  if (InTestDrive()) return;
  EnableView(configModeView.get());
}

void CanvasManager::ReturnToGameplay() {
  SaveConfigSlidersToCarProfile();
  ApplyDataFromSlidersToPlayerVehicle();
  EnableView(gameplayView.get());
  if (GameManager* game = GameManager::Instance(); game && game->vehicleCamera) game->vehicleCamera->SetOrbitMode(false);
}

void CanvasManager::SaveConfigSlidersToCarProfile() {
  if (InTestDrive()) {
    Log::Info("Car setup: a test drive's setup is not saved");
    return;
  }
  PlayerCar* entry = DrivenCarEntry();
  if (!entry) return;
  const std::string base = ProfileManager::BasePath();
  const bool hasFile = DataManager::FileExists(base, entry->templateName);
  if (!hasFile && !entry->isUnlocked) {
    Log::Error("Car setup: " + entry->templateName + " is not unlocked; its setup is not saved");
    return;
  }
  // The file as it stands is the base: a save of the setup never loses what the garage bought.
  CarProfile profile = entry->profile;
  if (hasFile)
    if (auto stored = DataManager::LoadOrRecover<CarProfile>(base, entry->templateName, entry->profile)) profile = *stored;
  for (ConfigType type : CarSetup::kTypes)
    if (ConfigSlider* slider = GetConfigSliderByType(type)) CarSetup::ProfileField(profile, type) = slider->value();
  if (!DataManager::SaveData(profile, base, entry->templateName)) return;
  entry->profile = profile;
  if (player) player->profile = profile;
}

void CanvasManager::ApplyDataFromSlidersToPlayerVehicle() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  player = session && session->player ? session->player.get() : nullptr;
  if (!player) return;
  for (ConfigType type : CarSetup::kTypes)
    if (ConfigSlider* slider = GetConfigSliderByType(type)) CarSetup::SetCarValue(*player, type, slider->value());
}

void CanvasManager::ResetToDefaultConfigMode() {
  if (!resetDialog) return;
  resetDialog->gameObject()->SetActive(true);
  FadeResetDialog(1.0f, false);
}

void CanvasManager::OnResetConfirm() {
  ActuallyReset();
  FadeResetDialog(0.0f, true);
}

void CanvasManager::OnResetDeny() { FadeResetDialog(0.0f, true); }

void CanvasManager::ActuallyReset() {
  for (const auto& slider : configSliders)
    if (slider) slider->ResetToDefault();
}

ConfigSlider* CanvasManager::GetConfigSliderByType(ConfigType typeToGet) const {
  for (const auto& slider : configSliders)
    if (slider && slider->type == typeToGet) return slider.get();
  return nullptr;
}

void CanvasManager::FadeResetDialog(float to, bool deactivateWhenDone) {
  Image* dialog = resetDialog.get();
  if (!dialog) return;
  Tween::KillTarget(dialog);  // an answer while the dialog still fades in takes over at once
  Ref<CanvasManager> self(this);
  Ref<Image> target(dialog);
  auto handle = Tween::To([self] { return self ? self->resetDialogAlpha_ : 0.0f; },
                          [self](float a) {
                            if (self) self->SetResetDialogAlpha(a);
                          },
                          to, kResetDialogFadeSeconds)
                    .SetTarget(dialog);
  if (deactivateWhenDone)
    handle.OnComplete([target] {
      if (target) target->gameObject()->SetActive(false);
    });
}

void CanvasManager::SetResetDialogAlpha(float alpha) {
  resetDialogAlpha_ = alpha;
  for (auto& [graphic, full] : resetDialogGraphics_)
    if (graphic) graphic->color.a = full * alpha;
}
