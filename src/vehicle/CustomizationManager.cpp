/*
 * Collects a car's part and wheel holders, then picks which variant each one displays. Init must
 * come first: it finds the PlayerManager on the same object and fills the two holder lists that
 * the other methods walk. SetUpTuningParts then branches on that PlayerManager's activeType, and
 * for the showroom and player roles ShowProfileParts reads its profile. ProfileSlot links a
 * holder's slot type to the matching profile entry. Init also shifts the game's shared camera
 * settings.
 */
#include "vehicle/CustomizationManager.h"

#include "data/CarProfile.h"
#include "garage/CustomizingManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/VehicleBodyPart.h"
#include "vehicle/WheelConfigurator.h"

namespace {

/// The profile slot of a part holder, or null for the tires and the body (they are set up on their own).
const CarUpgrade* ProfileSlot(const CarProfile& profile, TuningPart type) {
  // The result points into the caller's profile, so it is valid only as long as that profile is.
  switch (type) {
    case TuningPart::bumperFrontPart: return &profile.bumperFrontPart;
    case TuningPart::bumperRearPart: return &profile.bumperRearPart;
    case TuningPart::hoodPart: return &profile.hoodPart;
    case TuningPart::spoilerPart: return &profile.spoilerPart;
    case TuningPart::roofPart: return &profile.roofPart;
    case TuningPart::tirePart:
    case TuningPart::bodyPart: return nullptr;
  }
  return nullptr;
}

}  // namespace

void CustomizationManager::Init() {
  playerManager = gameObject()->GetComponent<PlayerManager>();
  driveController = gameObject()->GetComponent<VehicleController>();
  // Reads playerManager, so it has to follow the lookup above.
  AdjustCamera();
  // Emptied first so that a repeated Init does not list a holder twice.
  tuningParts.clear();
  for (TuningPartParent* holder : gameObject()->GetComponentsInChildren<TuningPartParent>()) {
    holder->Init();
    tuningParts.emplace_back(holder);
  }
  wheelsConfigs.clear();
  for (WheelConfigurator* wheel : gameObject()->GetComponentsInChildren<WheelConfigurator>())
    wheelsConfigs.emplace_back(wheel);
}

void CustomizationManager::AdjustCamera() {
  if (calculatedNewValues || !playerManager || playerManager->activeType != VariantType::Player) return;
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  GameManager* game = GameManager::Instance();
  // Leaving here keeps calculatedNewValues false, so a later Init can still apply the offsets once
  // the session's player is this car.
  if (!session || !game || session->player.get() != playerManager.get()) return;
  // The offsets are added in place to settings the GameManager holds, so a second pass would
  // stack: with addToDistance 0.5, a distance of 6 becomes 6.5, then 7. The flag set below
  // prevents that.
  for (CameraSetting& setting : game->cameraSettings) {
    setting.distance += addToDistance;
    setting.height += addToHeight;
  }
  calculatedNewValues = true;
}

void CustomizationManager::SetUpTuningParts() {
  if (!playerManager) return;
  switch (playerManager->activeType) {
    case VariantType::Showroom:
      ShowProfileParts(true);
      break;
    case VariantType::Player:
      ShowProfileParts(false);
      break;
    // ProfileSlot serves only as a filter here: tire and body holders give null and are passed
    // over, and the wheel holders are not touched.
    case VariantType::Ai:
      // Traffic shows every slot's first variant in the car's own paint, whatever a profile says.
      for (const Ref<TuningPartParent>& holder : tuningParts)
        if (holder && ProfileSlot(playerManager->profile, holder->tuningPartType)) holder->EnablePartByIndex(0);
      break;
    case VariantType::PoliceAi:
      break;  // the template's variants stay
  }
}

// Needs a non-null playerManager, which SetUpTuningParts has checked. All wheels share the one
// tire index.
void CustomizationManager::ShowProfileParts(bool withWheelColliders) {
  const CarProfile& profile = playerManager->profile;
  for (const Ref<WheelConfigurator>& wheel : wheelsConfigs) {
    if (!wheel) continue;
    wheel->EnableWheelByIndex(profile.tirePart.index);
    // The garage's turntable car is picked by its wheels too.
    GameObject* shown = wheel->shownWheel();
    // The lookup keeps a repeated call from adding a second collider to the same wheel.
    if (withWheelColliders && shown && !shown->GetComponent<MeshCollider>())
      shown->AddComponent<MeshCollider>()->SetConvex(true);
  }
  bool bodyHolder = false;
  for (const Ref<TuningPartParent>& holder : tuningParts) {
    if (!holder) continue;
    if (const CarUpgrade* slot = ProfileSlot(profile, holder->tuningPartType))
      holder->EnablePartByIndex(slot->index, slot->color);
    else if (holder->tuningPartType == TuningPart::bodyPart)
      bodyHolder = true;
  }
  if (withWheelColliders) {
    // The garage's customising screens take this car as the one they edit here.
    if (CustomizingManager* customizing = CustomizingManager::Instance()) customizing->currentPlayerManager = playerManager;
  }
  // Runs after the loop, so the body is coloured once however many body holders were met.
  if (bodyHolder || withWheelColliders)
    if (auto* body = gameObject()->GetComponentInChildren<VehicleBodyPart>()) body->ColorBody();
}

void CustomizationManager::EnableFirstDefaultWheels() {
  for (const Ref<WheelConfigurator>& wheel : wheelsConfigs)
    if (wheel) wheel->EnableWheelByIndex(0);
}

// Null too before Init has filled the list.
TuningPartParent* CustomizationManager::GetTuningPartByType(TuningPart t) const {
  for (const Ref<TuningPartParent>& holder : tuningParts)
    if (holder && holder->tuningPartType == t) return holder.get();
  return nullptr;
}
