#include "vehicle/VehicleRecipe.h"

#include "content/vehicles/PanelHinge.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/vehicles/WheelHolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "platform/vehicle/WheelCollider.h"
#include "vehicle/CanvasAI.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/DetachableTire.h"
#include "vehicle/HingeJointPart.h"
#include "vehicle/PlayerManager.h"

void VehicleRecipe::AddDetachableParts(GameObject& root) {
  for (Transform* child : root.transform().children()) {
    GameObject& panel = *child->gameObject();
    const PanelHinge* hinge = panel.GetComponent<PanelHinge>();
    if (!hinge) continue;
    panel.AddComponent<DetachablePart>()->thisPanel = &panel;
    auto* part = panel.AddComponent<HingeJointPart>();
    part->bodyPart = static_cast<HingeJointPart::BodyPart>(hinge->bodyPart);
    // The model's own swing wins where it differs from the body part's usual one.
    glm::vec3 axis;
    float lower = 0.0f, upper = 0.0f;
    HingeJointPart::DefaultSwing(part->bodyPart, axis, lower, upper);
    if (hinge->axis != axis) {
      part->forceDifferentAxis = true;
      part->forcedAxis = hinge->axis;
    }
    if (hinge->lowerLimit != lower || hinge->upperLimit != upper) {
      part->forceCustomMinMax = true;
      part->forcedMin = hinge->lowerLimit;
      part->forcedMax = hinge->upperLimit;
    }
    if (hinge->anchor != glm::vec3(0.0f)) {
      GameObject* anchor = GameObject::Create("HingeAnchor", &panel.transform());
      anchor->transform().SetLocalPosition(hinge->anchor);
      part->useCustomAnchor = true;
      part->customAnchor = anchor;
    }
  }
  std::vector<WheelCollider*> wheels = root.GetComponentsInChildren<WheelCollider>(true);
  for (Transform* child : root.transform().children()) {
    GameObject& holder = *child->gameObject();
    const WheelHolder* info = holder.GetComponent<WheelHolder>();
    if (!info) continue;
    auto* tire = holder.AddComponent<DetachableTire>();
    tire->tirePosition = static_cast<DetachableTire::TirePosition>(info->tirePosition);
    tire->initialWheelRadius = info->radius;
    for (WheelCollider* wheel : wheels) {
      if (wheel->visual.get() != &holder) continue;
      tire->wheelCollider = wheel;
      tire->initialWheelRadius = wheel->radius;
    }
  }
}

void VehicleRecipe::AddGameComponents(GameObject& root, float maxDamage) {
  root.AddComponent<PlayerManager>();
  // The damage model starts listening when the car's role switches it on.
  auto* damage = root.AddComponent<DamageManager>();
  damage->maxDamage = maxDamage;
  damage->SetEnabled(false);
  // Off until the car is the player's and the countdown has ended: it would otherwise steer every car.
  root.AddComponent<VehicleStandardInput>()->SetEnabled(false);
  AddDetachableParts(root);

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
