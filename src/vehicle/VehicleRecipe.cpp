#include "vehicle/VehicleRecipe.h"

#include <algorithm>

#include "ai/VehicleChaseInput.h"
#include "content/sounds/ClipLibrary.h"
#include "content/vehicles/PanelHinge.h"
#include "content/vehicles/TuningSlot.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/vehicles/WheelHolder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "platform/vehicle/WheelCollider.h"
#include "vehicle/BlueLightFlicker.h"
#include "vehicle/BrakeLights.h"
#include "vehicle/CanvasAI.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/DetachableTire.h"
#include "vehicle/HingeJointPart.h"
#include "vehicle/ParticleManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/PoliceEffects.h"
#include "vehicle/RedLightFlicker.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/VehicleBodyPart.h"
#include "vehicle/VehicleNitro.h"
#include "vehicle/WheelConfigurator.h"

namespace {

template <class T>
T* ComponentOn(Transform& root, const char* name) {
  Transform* t = root.FindDeep(name);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// The tail lights glow with the brake; the lights of other cars share the material, so each car lights
// only its own instances.
void AddBrakeLights(GameObject& root, const VehicleModel& model) {
  auto* lights = root.AddComponent<BrakeLights>();
  lights->defaultLightMaterial = model.tailLight;
  for (const char* name : {VehicleNames::kTailLightLeft, VehicleNames::kTailLightRight})
    if (Transform* t = root.transform().FindDeep(name)) lights->lightObjects.emplace_back(t->gameObject());
  lights->SetEnabled(false);  // a parked car's lights stay dark; every role switches them on
}

// Sparks, smoke, fire and the boost's flames and roar, on the car's effects object.
void AddEffects(GameObject& root) {
  Transform& rt = root.transform();
  Transform* effects = rt.FindDeep(VehicleNames::kEffects);
  if (!effects) {
    Log::Error("VehicleRecipe: " + root.name() + " has no " + VehicleNames::kEffects + "; it shows no sparks, smoke or fire");
    return;
  }
  auto* particles = effects->gameObject()->AddComponent<ParticleManager>();
  particles->sparksPS = ComponentOn<ParticleSystem>(rt, VehicleNames::kSparks);
  if (auto* smoke = ComponentOn<ParticleSystem>(rt, VehicleNames::kSmoke)) particles->smokeParticles.emplace_back(smoke);
  if (auto* fire = ComponentOn<ParticleSystem>(rt, VehicleNames::kFire)) particles->fireParticles.emplace_back(fire);
  auto* roar = effects->gameObject()->AddComponent<AudioSource>();
  roar->clip = ClipLibrary::Get(ClipLibrary::kBoostRoar);
  roar->loop = true;
  roar->spatial = true;
  roar->playOnAwake = false;
  particles->boostAudioSource = roar;
  particles->SetEnabled(false);
}

// The light bar's lamps take turns and its siren sounds once the car drives as a police car.
void AddPoliceEffects(GameObject& root) {
  Transform& rt = root.transform();
  Transform* bar = rt.FindDeep(VehicleNames::kLightBar);
  if (!bar) {
    Log::Error("VehicleRecipe: police car " + root.name() + " has no " + VehicleNames::kLightBar);
    return;
  }
  auto* police = bar->gameObject()->AddComponent<PoliceEffects>();
  police->audioSource = bar->gameObject()->GetComponent<AudioSource>();
  police->redLight = ComponentOn<Light>(rt, VehicleNames::kRedLight);
  police->blueLight = ComponentOn<Light>(rt, VehicleNames::kBlueLight);
  police->SetEnabled(false);
  // The lamps' own flicker: the blue one flickers through the car's first seconds on the street, the red
  // one only when something asks it to.
  if (police->blueLight) police->blueLight->gameObject()->AddComponent<BlueLightFlicker>();
  if (police->redLight) police->redLight->gameObject()->AddComponent<RedLightFlicker>();
}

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

void VehicleRecipe::AddGameComponents(GameObject& root, const VehicleModel& model) {
  AddGameComponents(root, model.spec.maxDamage);
  AddBrakeLights(root, model);
  AddEffects(root);
  // Every car can boost; the player's role switches the nitro on.
  root.AddComponent<VehicleNitro>()->SetEnabled(false);
  AddCustomization(root, model.spec);
  if (model.spec.police) {
    AddPoliceEffects(root);
    // The chase driver waits for the police role; a new police car chases from its first step.
    auto* chase = root.AddComponent<VehicleChaseInput>();
    chase->isTest = true;
    chase->SetEnabled(false);
  }
}

void VehicleRecipe::AddDetachableParts(GameObject& root) {
  for (Transform* child : root.transform().children()) {
    GameObject& panel = *child->gameObject();
    const PanelHinge* hinge = panel.GetComponent<PanelHinge>();
    if (!hinge) continue;
    auto* detachable = panel.AddComponent<DetachablePart>();
    detachable->thisPanel = &panel;
    detachable->hitTreshold = hinge->hitTreshold;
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
                            [](GameObject& root, const VehicleModel& model) { AddGameComponents(root, model); });
}
