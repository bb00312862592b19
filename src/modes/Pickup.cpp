/*
 * Runs a pickup's cycle from lying ready, through being taken, to coming back. A trigger contact
 * goes to the handler for the pickup's kind, which turns away anything but the player's car, marks
 * the pickup taken, hides the visual, applies the effect and schedules the return, where Init
 * restores the ready state. The isPickedUp flag ties this together: while set, it blocks further
 * contacts and keeps the pickup out of the autopilot's choices. The HUD, sounds and minimap are
 * optional, and a missing one is skipped.
 */
#include "modes/Pickup.h"

#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/sdk/Localization.h"
#include "platform/tween/Tween.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

constexpr float kShortNotificationSeconds = 1.0f;
constexpr float kStarNotificationSeconds = 1.5f;
constexpr const char* kNoPlayerManager = "Pickup::OnCoinPickedUp:: NO player manager on other component.";

void Notify(const char* term, Color color, float seconds) {
  if (CanvasManager* hud = CanvasManager::Instance()) hud->MiddleNotification(Localization::Get(term), color, seconds);
}

// Takes a pointer to the member rather than the clip itself, so the clip is read only once the
// GlobalReferences instance is known to exist.
void PlaySound(AudioClipPtr GlobalReferences::*clip) {
  if (GlobalReferences* refs = GlobalReferences::Instance()) refs->PlayOneShotAudio(refs->*clip);
}

}  // namespace

void Pickup::Start() {
  // Init leaves the position alone, so a pickup that comes back does not rise by the offset again.
  transform().SetPosition(transform().position() + morePosOffset);
  // Each one-second loop adds 100 degrees to the angle already reached (0, 100, 200 and so on),
  // and linear easing keeps the speed even, so the spin shows no jump or pause between loops.
  if (shouldRotate)
    Tween::Rotate(transform(), glm::vec3(0.0f, kSpinDegreesPerSecond, 0.0f), 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
  // Keep the marker step last: without a minimap the method ends here. Only stars and health packs
  // get a marker.
  Minimap* minimap = Minimap::Instance();
  if (!minimap) return;
  if (pickupType == PickupType::Star) minimap->RegisterNewMiniMapBlip(gameObject(), BlipType::StarPickup);
  if (pickupType == PickupType::Health) minimap->RegisterNewMiniMapBlip(gameObject(), BlipType::HealthPickup);
}

void Pickup::OnTriggerEnter(Collider& other) {
  if (isPickedUp) return;
  switch (pickupType) {
    case PickupType::Health: OnHealthPickedUp(other); break;
    case PickupType::Bomb: OnBombPickedUp(other); break;
    case PickupType::Coin: OnCoinPickedUp(other); break;
    case PickupType::Star: OnStarPickedUp(other); break;
  }
}

void Pickup::Init() {
  gameObject()->SetActive(true);
  if (pickupVisual) pickupVisual->SetActive(true);
  isPickedUp = false;
  // Empty for a pickup whose marker was never found, such as a coin, which does not look for one.
  if (blipToDeactivate) blipToDeactivate->gameObject()->SetActive(true);
}

bool Pickup::WorthTakingFor(const PlayerManager& car) const {
  if (isPickedUp || !gameObject()->activeInHierarchy()) return false;
  switch (pickupType) {
    case PickupType::Health: return car.damageManager && car.damageManager->currentDamage > 0.0f;
    case PickupType::Star: {
      const WantedManager* wanted = WantedManager::Instance();
      // The same threshold as in OnStarPickedUp. If the two differed, the autopilot could be sent
      // to a star that refuses to be taken.
      return wanted && wanted->playerHeat > 1;
    }
    case PickupType::Bomb:
    case PickupType::Coin: return true;
  }
  // Reached only if pickupType holds a value outside the enum, since each named kind returns
  // above.
  return false;
}

std::vector<glm::vec3> PickupsWorthTakingByThePlayer() {
  std::vector<glm::vec3> at;
  const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->player) return at;
  for (const Ref<GameObject>& object : session->pickups)
    if (const Pickup* pickup = object ? object->GetComponent<Pickup>() : nullptr)
      if (pickup->WorthTakingFor(*session->player)) at.push_back(pickup->transform().position());
  return at;
}

// --- the kinds ---

void Pickup::OnHealthPickedUp(Collider& other) {
  PlayerManager* player = PlayerOf(other);
  if (!player) return;
  MarkTaken();
  Log::Info("Health pickup PICKED UP!");
  HideVisual();
  Notify("REPAIRING", Color::Green(), kShortNotificationSeconds);
  // A car with a maxDamage of 200 has 20 passed to Repair. The pack is used up even by an
  // undamaged car; only WorthTakingFor looks at the damage first.
  if (DamageManager* damage = player->damageManager.get()) damage->Repair(damage->maxDamage * kHealthRepairShare, true);
  ActivateHitEffect();
  PlaySound(&GlobalReferences::wrenchAC);
  LaterFeature::Skip("AchievementManager.IncreaseAchievementCount (health pickups)", "the achievements");
  HideBlipAndScheduleReturn();
}

void Pickup::OnBombPickedUp(Collider& other) {
  PlayerManager* player = PlayerOf(other);
  if (!player) return;
  MarkTaken();
  HideVisual();
  Log::Info("Bomb PICKED UP!");
  Notify("BOOM", Color::Red(), kShortNotificationSeconds);
  if (RigidBody* body = player->rigidBody.get()) {
    // The blast centre is a random point within 1 m of the touching collider's position, so the
    // car is not thrown the same way each time.
    const glm::vec3 centre = other.transform().position() + Random::insideUnitSphere();
    body->AddExplosionForce(kBombForce, centre, kBombRadius, kBombUpwardsModifier, ForceMode::Impulse);
  }
  ActivateHitEffect();
  HideBlipAndScheduleReturn();
}

void Pickup::OnCoinPickedUp(Collider& other) {
  if (!PlayerOf(other, true)) return;
  MarkTaken();
  HideVisual();
  Log::Info("Coin PICKED UP!");
  ActivateHitEffect();
  ScheduleReturn();  // a coin has no marker
}

void Pickup::OnStarPickedUp(Collider& other) {
  if (!PlayerOf(other, true)) return;
  // This check has to come before MarkTaken, or a refused star would be counted and ignore later
  // contacts.
  WantedManager* wanted = WantedManager::Instance();
  if (!wanted || wanted->playerHeat <= 1) return;  // nothing to lower: the star stays
  MarkTaken();
  LaterFeature::Skip("AchievementManager.IncreaseAchievementCount (star pickups)", "the achievements");
  HideVisual();
  PlaySound(&GlobalReferences::onStarPickedUpAC);
  Notify("STARS_LOWERED", Color::Green(), kStarNotificationSeconds);
  // A negative increase lowers the heat: at heat 5 the star asks for 3.
  wanted->IncreaseHeat(-kStarHeatDrop);
  ActivateHitEffect();
  HideBlipAndScheduleReturn();
}

// --- shared steps ---

PlayerManager* Pickup::PlayerOf(Collider& other, bool logWhenNone) {
  // The touching collider may sit on a child of the car, so the hub is looked up on the root.
  // Traffic and police cars have a hub too but fail the activeType test below, without a log line.
  Transform* root = other.transform().root();
  auto* manager = root ? root->gameObject()->GetComponent<PlayerManager>() : nullptr;
  if (!manager) {
    if (logWhenNone) Log::Info(kNoPlayerManager);
    return nullptr;
  }
  return manager->activeType == VariantType::Player ? manager : nullptr;
}

void Pickup::HideVisual() {
  if (pickupVisual) pickupVisual->SetActive(false);
}

void Pickup::ActivateHitEffect() {
  if (activateOnHit) activateOnHit->SetActive(true);
}

void Pickup::MarkTaken() {
  isPickedUp = true;
  ++timesTaken;
}

void Pickup::HideBlipAndScheduleReturn() {
  // Start keeps no reference to the marker it registers, so it is found here by the object it is
  // connected to.
  if (const Minimap* minimap = Minimap::Instance())
    for (const Ref<Blip>& blip : minimap->blips)
      if (blip && blip->connectedObject.get() == gameObject()) blipToDeactivate = blip;
  if (blipToDeactivate) blipToDeactivate->gameObject()->SetActive(false);
  ScheduleReturn();
}

void Pickup::ScheduleReturn() {
  // With reInitItself off no return is scheduled, and the pickup stays taken until something else
  // calls Init.
  if (reInitItself) Invoke([this] { Init(); }, kReInitSeconds);
}
