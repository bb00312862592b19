/*
 * Runs the delivery mode as a cycle driven by trigger events and timers. SpawnAllDeliveryLocations
 * makes the places and puts out the first package; picking it up leads to a destination, and
 * delivering or wrecking it schedules the next package. isDelivering tells which half of the cycle
 * is on, and damage, the current target and a late destination retry all depend on it. Both
 * choices of a place record their result in previousDeliveryLocation, which is how each avoids the
 * place chosen before it.
 */
#include "modes/DeliveryModeManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "data/PlayerListManager.h"
#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "modes/DeliveryPickup.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/RunStats.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleNitro.h"

namespace {

constexpr float kFetchNotificationSeconds = 2.0f;
constexpr float kResultNotificationSeconds = 1.4f;

// The package bar's colour by the worth left: green above a half, amber down to a quarter, red below.
constexpr Color kWorthHigh{0.18f, 0.78f, 0.36f, 1.0f};
constexpr Color kWorthMiddle{0.98f, 0.72f, 0.16f, 1.0f};
constexpr Color kWorthLow{0.9f, 0.2f, 0.16f, 1.0f};

void Notify(const std::string& text, Color color, float seconds) {
  if (CanvasManager* hud = CanvasManager::Instance()) hud->MiddleNotification(text, color, seconds);
}

void SetWantedLevel(int level) {
  if (WantedManager* wanted = WantedManager::Instance()) wanted->SetWantedLevel(level, false, false);
}

// Gives the shortest text that reads back as the same float: 12.5 becomes "12.5", where
// std::to_string would give "12.500000".
std::string FormatDamage(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

void DeliveryModeManager::Start() {
  // Comes before the mode check so that the panel is hidden in the other modes too, where Start
  // returns early.
  ShowPanel(false);
  if (PlayerListManager::Instance() && FreeRoamManagerCar::ActiveMode() != GameMode::Delivery) {
    gameObject()->SetActive(false);
    return;
  }
  // The package lies nowhere until the game starts and places it.
  if (currentDeliveryPickup) currentDeliveryPickup->gameObject()->SetActive(false);
}

void DeliveryModeManager::OnDestroy() {
  // In another mode the manager has been switched off and its counters are still zero, so it
  // leaves the report alone.
  if (FreeRoamManagerCar::ActiveMode() == GameMode::Delivery) RunStats::Set("delivery", DeliverySection(*this));
}

bool DeliveryModeManager::IsPlayerBody(const Collider& other) {
  const GameObject* object = other.gameObject();
  if (!object || object->tag() != "BodyPlayer") return false;
  // A panel torn off the car keeps the car's tag; only what is still on the player's car counts.
  const Transform* root = other.transform().root();
  const auto* car = root ? root->gameObject()->GetComponent<PlayerManager>() : nullptr;
  return car && car->activeType == VariantType::Player;
}

// With 120 damage on a package of 500 this is 380. The last hit may overshoot: 520 damage would
// give -20, hence the floor at 0.
float DeliveryModeManager::packageWorth() const { return std::max(0.0f, maxPackageDamage - currentPackageDamage); }

std::optional<glm::vec3> DeliveryModeManager::CurrentTarget() const {
  if (isDelivering) {
    // While a destination is awaited, currentDeliveryLocation may still hold the one of an earlier
    // package. That one is inactive, so the test keeps the player from being sent there.
    if (currentDeliveryLocation && currentDeliveryLocation->activeSelf()) return currentDeliveryLocation->transform().position();
    return std::nullopt;
  }
  if (currentDeliveryPickup && currentDeliveryPickup->gameObject()->activeSelf())
    return currentDeliveryPickup->transform().position();
  return std::nullopt;
}

// --- the cycle ---

void DeliveryModeManager::SpawnAllDeliveryLocations() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !deliveryLocationTemplate) {
    Log::Error("DeliveryModeManager: no session manager or no location template: no delivery locations");
    return;
  }
  // Adds to the list without emptying it, so this is meant to run once a game.
  for (size_t i = 0; i < session->pickupPositions.size(); ++i) {
    const Ref<GameObject>& spot = session->pickupPositions[i];
    if (!spot) continue;
    GameObject* location = Instantiate(*deliveryLocationTemplate, spot->transform().position(),
                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &spot->transform());
    if (!location) continue;  // the template has logged why
    // The number is that of the pickup spot, not the index in deliveryLocations: if spot 1 is
    // null, spots 0 and 2 give DeliveryLocation_0 and DeliveryLocation_2, at indexes 0 and 1.
    location->SetName("DeliveryLocation_" + std::to_string(i));
    deliveryLocations.emplace_back(location);
    location->SetActive(false);
  }
  if (deliveryLocations.size() < 2)
    Log::Error("DeliveryModeManager: " + std::to_string(deliveryLocations.size()) +
               " delivery locations; the mode needs two, one to fetch from and one to deliver to");
  // Called even when too few locations were made: with none at all it goes on retrying by timer.
  SetNewPackagePosition();
}

// Before the first package `excluded` is null, and every location that still exists is a
// candidate. The draw runs from 0 to the count less one, so three candidates ask for an index from
// 0 to 2.
GameObject* DeliveryModeManager::PickLocationOtherThan(const Ref<GameObject>& excluded, bool reuseWhenAlone) {
  std::vector<GameObject*> candidates;
  for (const Ref<GameObject>& location : deliveryLocations)
    if (location && location != excluded) candidates.push_back(location.get());
  if (candidates.empty()) return reuseWhenAlone && excluded ? excluded.get() : nullptr;
  return candidates[static_cast<size_t>(Random::Int(0, static_cast<int>(candidates.size()) - 1))];
}

void DeliveryModeManager::SetNewPackagePosition() {
  // The timer that led here has fired, so its id is forgotten; ScheduleNewPackage would otherwise
  // try to cancel it.
  nextPackage_ = 0;
  // At this point the last choice is normally the old destination. After a wreck it is still
  // active and on the map, so both are cleared before the next place is drawn.
  if (previousDeliveryLocation) {
    previousDeliveryLocation->SetActive(false);
    DestroyBlips(BlipType::DeliveryLocation);
  }
  // With a single location the package goes back where it was: what there is, rather than nothing.
  GameObject* picked = PickLocationOtherThan(previousDeliveryLocation, true);
  if (!picked || !currentDeliveryPickup) {
    if (!waitLogged_)
      Log::Error(std::string("DeliveryModeManager: ") + (picked ? "no package object" : "no delivery location") +
                 " to place a package at; trying again every " + std::to_string(static_cast<int>(kRetrySeconds)) + " s");
    waitLogged_ = true;
    ScheduleNewPackage(kRetrySeconds);
    return;
  }
  waitLogged_ = false;
  // Remembered so that SetDeliveryDestination can rule this place out.
  previousDeliveryLocation = picked;
  GameObject* package = currentDeliveryPickup->gameObject();
  package->transform().SetPosition(picked->transform().position());
  package->SetActive(true);
  if (Minimap* minimap = Minimap::Instance()) minimap->RegisterNewMiniMapBlip(package, BlipType::DeliveryPackage);
  Notify(Localization::Get("FETCH_A_NEW_PACKAGE"), Color::Green(), kFetchNotificationSeconds);
}

// The order matters: SetDeliveryDestination and DamagePackage both return at once unless
// isDelivering is already true. The closing call with 0 adds no damage; it is there to draw the
// panel for the new package.
void DeliveryModeManager::OnPackagePickedUp() {
  Log::Info("OnPackagePickedUp");
  if (currentDeliveryPickup) currentDeliveryPickup->gameObject()->SetActive(false);
  ++packagesPickedUp;
  isDelivering = true;  // first: a second collider of the car in this step finds the package taken
  SetDeliveryDestination();
  ShowPanel(true);
  DamagePackage(0.0f);
}

void DeliveryModeManager::SetDeliveryDestination() {
  // A retry can outlive its package: after a wreck the next package comes in 1.5 s, while a retry
  // waits 2 s. If that package is picked up first, the old retry must go, or it would choose a
  // second destination.
  if (destinationRetry_) CancelInvoke(destinationRetry_);
  destinationRetry_ = 0;
  if (!isDelivering) return;  // the package was lost while a destination was awaited
  // Here the last choice is the package's own place. Its marker goes before the draw, so the map
  // stops showing the package even if no destination is found yet.
  if (previousDeliveryLocation) DestroyBlips(BlipType::DeliveryPackage);
  // The destination is never the place the package was fetched from: with no other, none yet.
  GameObject* picked = PickLocationOtherThan(previousDeliveryLocation, false);
  if (!picked) {
    if (!waitLogged_)
      Log::Error("DeliveryModeManager: no delivery location other than the package's own place: no destination "
                 "yet; trying again every " + std::to_string(static_cast<int>(kRetrySeconds)) + " s");
    waitLogged_ = true;
    destinationRetry_ = Invoke([this] { SetDeliveryDestination(); }, kRetrySeconds);
    return;
  }
  waitLogged_ = false;
  previousDeliveryLocation = picked;
  Log::Info("Set new delivery destination:" + picked->name());
  picked->SetActive(true);
  // Set before the wanted level rises, because the police are sent according to this location.
  currentDeliveryLocation = picked;
  SetWantedLevel(kChaseLevel);  // the dispatch sends them from the spawn points nearest the destination
  if (Minimap* minimap = Minimap::Instance()) minimap->RegisterNewMiniMapBlip(picked, BlipType::DeliveryLocation);
  Notify(Localization::Get("DELIVER_THE_PACKAGE"), Color::Green(), kFetchNotificationSeconds);
}

void DeliveryModeManager::DamagePackage(float amount) {
  if (!isDelivering) return;
  // A NaN would stay in the sum and make every later comparison with the maximum false, so the
  // package could never be wrecked; an infinity would wreck it in one hit.
  if (!std::isfinite(amount)) {
    Log::Error("DeliveryModeManager: package damage " + FormatDamage(amount) + " ignored");
    return;
  }
  currentPackageDamage += amount;
  // Drawn before the wreck is handled, since OnPackageDestroyed sets the damage back to 0 and the
  // bar would then be drawn full.
  DrawPanel();
  Log::Info("Current package damage: " + FormatDamage(currentPackageDamage));
  if (currentPackageDamage >= maxPackageDamage) {
    Log::Info("Destroyed the package, FAILED!");
    OnPackageDestroyed();
  }
}

void DeliveryModeManager::OnPackageDelivered() {
  Log::Info("OnPackageDelivered");
  isDelivering = false;
  ShowPanel(false);
  ++packagesDelivered;
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  // Must run before the damage is reset below, as packageWorth is computed from it. Halves round
  // to the even number: a worth of 380.5 pays 380, one of 381.5 pays 382. cashPaid adds the amount
  // the session returns, which can differ from the worth.
  if (session) cashPaid += session->GiveCashToPlayer(Math::RoundHalfEven(packageWorth()));
  currentPackageDamage = 0.0f;
  Notify(Localization::Get("PACKAGE_DELIVERED"), Color::Green(), kResultNotificationSeconds);
  if (GlobalReferences* refs = GlobalReferences::Instance()) refs->PlayOneShotAudio(refs->kachingAC);
  if (session && session->player && session->player->vehicleNitro) session->player->vehicleNitro->AddBoost(kDeliveryBoost);
  LaterFeature::Skip("AchievementManager.IncreaseAchievementCount (packages delivered)", "the achievements");
  SetWantedLevel(0);
  ScheduleNewPackage(kNextPackageSeconds);
}

// Reached from DamagePackage when the damage meets the maximum. The penalty is left out of
// cashPaid, which sums deliveries only. A destination retry still pending is not cancelled here;
// it ends by itself on finding isDelivering false.
void DeliveryModeManager::OnPackageDestroyed() {
  Log::Info("OnPackageDestroyed");
  ++packagesDestroyed;
  Notify(Localization::Get("PACKAGE_DESTROYED") + " -$" + std::to_string(onPackageDestroyedPenalty) + "!", Color::Red(),
         kResultNotificationSeconds);
  // A penalty larger than the game's cash is not taken at all.
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance())
    if (session->currentSessionCash >= onPackageDestroyedPenalty) session->GiveCashToPlayer(-onPackageDestroyedPenalty);
  // From here on DamagePackage ignores further hits, so one package is wrecked and charged once.
  isDelivering = false;
  ShowPanel(false);
  currentPackageDamage = 0.0f;
  // The police stay at their level until the next delivery; the next package retires the destination.
  ScheduleNewPackage(kNextPackageSeconds);
}

// --- helpers ---

void DeliveryModeManager::ScheduleNewPackage(double seconds) {
  if (nextPackage_) CancelInvoke(nextPackage_);
  nextPackage_ = Invoke([this] { SetNewPackagePosition(); }, seconds);
}

void DeliveryModeManager::ShowPanel(bool shown) {
  if (CanvasManager* hud = CanvasManager::Instance())
    if (hud->parentObjectDelivery) hud->parentObjectDelivery->SetActive(shown);
}

void DeliveryModeManager::DrawPanel() {
  CanvasManager* hud = CanvasManager::Instance();
  if (!hud) return;
  // A maximum of 0 or less counts as fully damaged, which avoids dividing by zero. Of 500, a
  // damage of 125 fills 0.75 and is green; 250 fills exactly 0.5 and is already amber; 375 fills
  // 0.25 and is still amber.
  const float damaged = maxPackageDamage > 0.0f ? std::clamp(currentPackageDamage / maxPackageDamage, 0.0f, 1.0f) : 1.0f;
  const float fill = 1.0f - damaged;
  if (Image* bar = hud->packageHealthFillImage.get()) {
    bar->SetFillAmount(fill);
    bar->color = fill > 0.5f ? kWorthHigh : fill >= 0.25f ? kWorthMiddle : kWorthLow;
  }
  // Rounded as in OnPackageDelivered, so the panel shows the sum that is handed to the session.
  if (Text* worth = hud->packageWorthText.get()) worth->SetText("$" + std::to_string(Math::RoundHalfEven(packageWorth())));
}

// Selects by kind, not by object, so every marker of that kind goes.
void DeliveryModeManager::DestroyBlips(BlipType type) {
  Minimap* minimap = Minimap::Instance();
  if (!minimap) return;
  const std::vector<Ref<Blip>> blips = minimap->blips;  // DestroyBlip leaves the list
  for (const Ref<Blip>& blip : blips)
    if (blip && blip->activeBlipType == type) blip->DestroyBlip();
}

JsonValue DeliverySection(const DeliveryModeManager& delivery) {
  return {{"pickedUp", delivery.packagesPickedUp},
          {"delivered", delivery.packagesDelivered},
          {"destroyed", delivery.packagesDestroyed},
          {"cashPaid", delivery.cashPaid}};
}

// Reports the figures as they stand at the call, under the same key that OnDestroy uses.
void ReportDelivery() {
  if (const DeliveryModeManager* delivery = DeliveryModeManager::Instance())
    RunStats::Set("delivery", DeliverySection(*delivery));
}
