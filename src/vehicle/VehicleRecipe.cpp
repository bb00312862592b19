#include "vehicle/VehicleRecipe.h"

#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "vehicle/CanvasAI.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

void VehicleRecipe::AddGameComponents(GameObject& root, float maxDamage) {
  root.AddComponent<PlayerManager>();
  // The damage model starts listening when the car's role switches it on.
  auto* damage = root.AddComponent<DamageManager>();
  damage->maxDamage = maxDamage;
  damage->SetEnabled(false);
  // Off until the car is the player's and the countdown has ended: it would otherwise steer every car.
  root.AddComponent<VehicleStandardInput>()->SetEnabled(false);

  Transform* bar = root.transform().FindDeep(VehicleNames::kHealthBar);
  if (!bar) {
    Log::Error("VehicleRecipe: " + root.name() + " has no " + VehicleNames::kHealthBar + "; its health bar stays empty");
    return;
  }
  auto* canvas = bar->gameObject()->AddComponent<CanvasAI>();
  canvas->aiSlider = bar->gameObject()->GetComponentInChildren<Slider>(true);
  if (canvas->aiSlider && canvas->aiSlider->fillRect)
    canvas->sliderFill = canvas->aiSlider->fillRect->gameObject()->GetComponent<Image>();
}

void VehicleRecipe::Register() {
  VehicleTemplates::AddStep(VehicleTemplates::Phase::Game, "game-vehicle-roles",
                            [](GameObject& root, const VehicleModel& model) { AddGameComponents(root, model.spec.maxDamage); });
}
