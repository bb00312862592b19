#include "vehicle/VehicleRecipe.h"

#include <algorithm>

#include "content/vehicles/TuningSlot.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/vehicles/WheelHolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/graphics/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "vehicle/CanvasAI.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/VehicleBodyPart.h"
#include "vehicle/WheelConfigurator.h"

namespace {

// A car longer or taller than a family sedan is followed from that much further back and higher up.
constexpr float kCameraBaseLength = 4.6f;  // m
constexpr float kCameraBaseHeight = 1.45f;  // m

// The tuning holders, the wheel holders and the body learn their variants and what to repaint; the root
// gets the customisation that sets them up for the car's role.
void AddCustomization(GameObject& root, const VehicleSpec& spec) {
  auto* customization = root.AddComponent<CustomizationManager>();
  customization->addToDistance = std::max(0.0f, spec.length - kCameraBaseLength);
  customization->addToHeight = std::max(0.0f, spec.height - kCameraBaseHeight);
  for (TuningSlot* slot : root.GetComponentsInChildren<TuningSlot>(true))
    slot->gameObject()->AddComponent<TuningPartParent>()->tuningPartType = static_cast<TuningPart>(slot->tuningPart);
  for (WheelHolder* holder : root.GetComponentsInChildren<WheelHolder>(true)) {
    auto* wheel = holder->gameObject()->AddComponent<WheelConfigurator>();
    for (Transform* variant : holder->transform().children()) wheel->wheelsList.emplace_back(variant->gameObject());
  }
  Transform* body = root.transform().FindDeep(VehicleNames::kBody);
  if (!body) {
    Log::Error("VehicleRecipe: " + root.name() + " has no " + VehicleNames::kBody + "; its paint stays");
    return;
  }
  auto* paint = body->gameObject()->AddComponent<VehicleBodyPart>();
  // The painted panels are repainted with the body (the shader picks which of their materials).
  for (const char* panel : {VehicleNames::kDoorLeft, VehicleNames::kDoorRight, VehicleNames::kHood, VehicleNames::kTrunk,
                            VehicleNames::kBumperFront, VehicleNames::kBumperRear})
    if (Transform* t = root.transform().FindDeep(panel))
      if (auto* renderer = t->gameObject()->GetComponent<MeshRenderer>()) paint->meshRenderers.emplace_back(renderer);
}

}  // namespace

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
                            [](GameObject& root, const VehicleModel& model) {
                              AddGameComponents(root, model.spec.maxDamage);
                              AddCustomization(root, model.spec);
                            });
}
