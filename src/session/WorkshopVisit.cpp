// The session manager's part in the workshops: opening and closing them with the damage offer, the fade
// into the garage (where the city stands still), the paid repair and the way back to the street.
#include <string>

#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "services/AdManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "session/Workshop.h"
#include "session/WorkshopGarage.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

/// The visit's own timed steps, all on real time; dropped together when the game ends during a visit.
constexpr const char* kVisitTweens = "workshopVisit";
constexpr float kFadeSeconds = 1.0f;          // real seconds of the fade into the garage
constexpr float kFreezeAfterSeconds = 0.25f;  // real seconds from the garage view to the frozen city
constexpr float kGarageTimeScale = 1e-7f;
constexpr float kRepairShowSeconds = 3.5f;    // real seconds the repair is shown before the fade out
constexpr float kReturnLiftMetres = 0.75f;    // the car comes back this much above where it stood
constexpr int kOffenderCountdownTweens = 1;   // the police patrol's offender countdown

float GameTimeScale() {
  const GameManager* game = GameManager::Instance();
  return game ? game->globalTimeScale : 1.0f;
}

void Restart(const Ref<GameObject>& fade) {
  if (!fade) return;
  fade->SetActive(false);
  fade->SetActive(true);
}

void SetActive(const Ref<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

/// The garage floor is solid only while the car is in the garage.
void SetGarageFloor(const Ref<GameObject>& carSpot, bool solid) {
  if (!carSpot) return;
  if (Transform* floor = carSpot->transform().Find(kGarageFloorSolid)) floor->gameObject()->SetActive(solid);
}

void SetMinimapShown(bool shown) {
  if (Minimap* minimap = Minimap::Instance()) minimap->gameObject()->SetActive(shown);
}

/// Stills the car: a kinematic moment drops its speed and spin.
void Still(RigidBody& body) {
  body.SetKinematic(true);
  body.SetVelocity(glm::vec3(0.0f));
  body.SetAngularVelocity(glm::vec3(0.0f));
  body.SetKinematic(false);
}

}  // namespace

void FreeRoamManagerCar::CollectWorkshops() {
  workshops.clear();
  if (!workshopsRoot) return;
  for (Transform* child : workshopsRoot->transform().children()) {
    GameObject* zone = child->gameObject();
    Workshop* workshop = zone->GetComponent<Workshop>();
    if (!workshop) workshop = zone->AddComponent<Workshop>();
    workshops.emplace_back(workshop);
  }
}

void FreeRoamManagerCar::SetActiveWorkshops(bool active) {
  const Color color = active ? enabledWorkshopColor : disabledWorkshopColor;
  std::vector<Image*> blipImages;
  if (Minimap* minimap = Minimap::Instance()) {
    for (const Ref<Blip>& blip : minimap->blips) {
      if (!blip || blip->activeBlipType != BlipType::Workshop) continue;
      blip->gameObject()->SetActive(true);
      if (blip->image) {
        blip->image->SetEnabled(true);
        blipImages.push_back(blip->image.get());
      }
    }
  }
  // The damage model asks after every hit: tint only when the offer changes (or was never shown).
  const int shown = active ? 1 : 0;
  if (shown != workshopsShown_) {
    workshopsShown_ = shown;
    for (const Ref<Workshop>& workshop : workshops)
      if (workshop) workshop->ShowState(color, 0.1f);
    for (Image* image : blipImages) UiTween::Color(*image, color, 0.1f);
  }
  // Opening anew lifts the block left by the last visit; closing blocks the countdown.
  if (active && !canEnterWorkshop) wasInWorkShop = false;
  if (!active) wasInWorkShop = true;
}

void FreeRoamManagerCar::TransitionToWorkshop() {
  if (inWorkshopVisit() || !player || !player->rigidBody) return;
  Log::Info("TransitionToWorkshop");
  isTrasitioningIntoWorkshop = true;
  ++workshopVisits;
  CanvasManager* hud = CanvasManager::Instance();
  if (hud) Restart(hud->fadeOut);
  SetMinimapShown(false);
  if (hud) {
    if (hud->workshopPriceText) hud->workshopPriceText->SetText("$" + std::to_string(workshopRepairPrice));
    if (hud->currentSessionCashWorkshopText) hud->currentSessionCashWorkshopText->SetText(std::to_string(currentSessionCash));
    const bool affordable = currentSessionCash >= workshopRepairPrice;
    if (hud->workshopPriceText) UiTween::Color(*hud->workshopPriceText, affordable ? Color::Green() : Color::Red(), 0.01f);
    if (hud->repairButtonWorkshop) hud->repairButtonWorkshop->interactable = affordable;
  }
  if (ActiveMode() == GameMode::PlayerPolice) Tween::Pause(kOffenderCountdownTweens);
  playerCarPositionBeforeWorkshop = player->transform().position();
  playerCarRotationBeforeWorkshop = player->transform().rotation();
  Still(*player->rigidBody);
  if (player->driveController) player->driveController->SetEnabled(false);

  Tween::Sequence()
      .AppendInterval(kFadeSeconds)
      .AppendCallback([this] {
        CanvasManager* view = CanvasManager::Instance();
        if (view) {
          SetActive(view->fadeOut, false);
          Restart(view->fadeIn);
        }
        isTrasitioningIntoWorkshop = false;
        isInWorkShop = true;
        GameManager* game = GameManager::Instance();
        if (game && game->vehicleCamera) game->vehicleCamera->gameObject()->SetActive(false);
        if (workshopCamera) workshopCamera->gameObject()->SetActive(true);
        SetGarageFloor(workshopGarageCarPos, true);
        if (player) {
          const glm::vec3 at = workshopGarageCarPos ? workshopGarageCarPos->transform().position() : transform().position();
          player->transform().SetPositionAndRotation(at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
          if (player->rigidBody) Still(*player->rigidBody);
        }
        if (view) view->EnableView(view->workshopView.get());
      })
      .AppendInterval(kFreezeAfterSeconds)
      .AppendCallback([] { Time::SetTimeScale(kGarageTimeScale); })
      .SetRealTime()
      .SetId(kVisitTweens)
      .SetTarget(this);
}

void FreeRoamManagerCar::OnWorkshopRepair() {
  Log::Info("OnWorkshopRepair");
  if (!isInWorkShop || hasRepairedCar || !player) return;
  // The button may have been pressed before the cash changed: the price is checked again here.
  if (currentSessionCash < workshopRepairPrice) {
    Log::Info("Workshop repair refused: " + std::to_string(currentSessionCash) + " of cash, the price is " +
              std::to_string(workshopRepairPrice));
    return;
  }
  hasRepairedCar = true;
  Time::SetTimeScale(GameTimeScale());
  GlobalReferences* refs = GlobalReferences::Instance();
  if (refs && refs->globalAudioSource2d) refs->globalAudioSource2d->PlayOneShot(refs->wrenchAC);
  DamageManager* damage = player->damageManager.get();
  if (damage) damage->Repair(damage->currentDamage, false);
  if (refs && repairEffectTemplate)
    refs->MultipleObjectInstantiation(repairEffectTemplate, player->transform().position(), 3.0f, 10, 0.075f, nullptr);
  currentSessionCash -= workshopRepairPrice;
  ++workshopRepairs;
  workshopCost += workshopRepairPrice;
  CanvasManager* hud = CanvasManager::Instance();
  if (hud && hud->currentSessionCashWorkshopText) hud->currentSessionCashWorkshopText->SetText(std::to_string(currentSessionCash));
  GiveCashToPlayer(0);
  if (damage) damage->AddDamage(0);  // the damage is below half now: the workshops close
  Tween::Sequence()
      .AppendInterval(kRepairShowSeconds)
      .AppendCallback([] {
        if (CanvasManager* view = CanvasManager::Instance()) SetActive(view->fadeOut, true);
      })
      .AppendInterval(kFadeSeconds)
      .AppendCallback([this] { OnReturnFromWorkshop(); })
      .SetRealTime()
      .SetId(kVisitTweens)
      .SetTarget(this);
}

void FreeRoamManagerCar::OnReturnFromWorkshop() {
  Log::Info("OnReturnFromWorkshop");
  if (!isInWorkShop) return;  // a late button or the repair's own return after the visit has ended
  Tween::Kill(kVisitTweens);
  Time::SetTimeScale(GameTimeScale());
  hasRepairedCar = false;
  wasInWorkShop = true;
  CanvasManager* hud = CanvasManager::Instance();
  if (hud) {
    SetActive(hud->fadeOut, false);
    Restart(hud->fadeIn);
  }
  if (AdManager* ads = AdManager::Instance()) ads->RequestInterstitial();  // for the next break
  if (ActiveMode() == GameMode::PlayerPolice) Tween::Play(kOffenderCountdownTweens);
  PutCarBackFromWorkshop();
  SetMinimapShown(true);
  isInWorkShop = false;
  if (hud) hud->EnableView(hud->gameplayView.get());
}

void FreeRoamManagerCar::PutCarBackFromWorkshop() {
  SetGarageFloor(workshopGarageCarPos, false);
  if (player && player->rigidBody) {
    RigidBody& body = *player->rigidBody;
    body.SetKinematic(true);
    player->transform().SetPositionAndRotation(playerCarPositionBeforeWorkshop + glm::vec3(0.0f, kReturnLiftMetres, 0.0f),
                                               playerCarRotationBeforeWorkshop);
    body.SetVelocity(glm::vec3(0.0f));
    body.SetAngularVelocity(glm::vec3(0.0f));
    body.SetKinematic(false);
    if (player->driveController) player->driveController->SetEnabled(true);
  }
  GameManager* game = GameManager::Instance();
  if (game && game->vehicleCamera) game->vehicleCamera->gameObject()->SetActive(true);
  if (workshopCamera) workshopCamera->gameObject()->SetActive(false);
}

void FreeRoamManagerCar::LeaveWorkshopForGameEnd() {
  Log::Info("The game ended during a workshop visit: leaving the garage");
  Tween::Kill(kVisitTweens);
  Time::SetTimeScale(GameTimeScale());
  isTrasitioningIntoWorkshop = false;
  isInWorkShop = false;
  hasRepairedCar = false;
  wasInWorkShop = true;
  if (CanvasManager* hud = CanvasManager::Instance()) {
    SetActive(hud->fadeOut, false);
    Restart(hud->fadeIn);
  }
  if (ActiveMode() == GameMode::PlayerPolice) Tween::Play(kOffenderCountdownTweens);
  PutCarBackFromWorkshop();
}
