/*
 * Turns heat into a star level and keeps the number of chasing police cars in step with it. Level
 * changes meet in SetWantedLevel, which redraws the stars, notes the highest level for the report
 * and calls ValidatePoliceChasers. That compares the cars still alive in activePolice with the
 * level's cap, then either starts a routine that spawns cars over time or dismisses the farthest
 * ones at once. A wrecked car handed to DestroyDeadPolice leads to the same comparison, so its
 * replacement comes by the same path.
 */
#include "police/WantedManager.h"

#include <algorithm>
#include <cmath>

#include "ai/VehicleChaseInput.h"
#include "data/PlayerListManager.h"
#include "hud/CanvasManager.h"
#include "minimap/Minimap.h"
#include "modes/DeliveryModeManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/RunStats.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/sdk/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/TweenAnimation.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

constexpr const char* kPoliceNamePrefix = "Police_BOT__";
constexpr float kNotificationSeconds = 1.5f;
// The stars punch one after another: each grows by 45 % for 0.2 s, 0.075 s after the one before.
constexpr float kPunch = 0.45f, kPunchSeconds = 0.2f, kPunchStagger = 0.075f;

// Squared distances sort in the same order as true ones, so the searches below need no square
// root.
float DistanceSquared(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

void SetAnimation(GameObject* star, bool on) {
  if (auto* animation = star->GetComponent<TweenAnimation>()) animation->SetEnabled(on);
}

}  // namespace

// Clamping comes first, then integer division drops the remainder: heat 5 gives 2 stars, 10 gives
// 5 and -3 gives 0.
int WantedManager::LevelOfHeat(int heat) { return std::clamp(heat, 0, kMaxHeat) / 2; }

void WantedManager::Start() {
  spawnPositions.clear();
  if (policeSpawnParent)
    for (Transform* child : policeSpawnParent->transform().children()) spawnPositions.emplace_back(child->gameObject());
  SetWantedLevel(0, false, true);
  const GameMode mode = FreeRoamManagerCar::ActiveMode();
  // Has to follow SetWantedLevel, whose showStars path has just switched the star objects on;
  // hidden any earlier, they would come back.
  if (mode == GameMode::FreeRoam || mode == GameMode::PlayerPolice || mode == GameMode::Delivery) HideStarsDisplay();
}

void WantedManager::Update() {
  // The clamp keeps the index within the kMaxLevel + 1 slots, since currentWantedLevel is public
  // and can be written from outside.
  levelSeconds[static_cast<size_t>(std::clamp(currentWantedLevel, 0, kMaxLevel))] += Time::deltaTime();
}

void WantedManager::IncreaseHeat(int amount) {
  // Heat beyond the limit is lost, not saved up: 9 plus 5 stays at 10, and a later -2 gives 8,
  // which is 4 stars.
  playerHeat = std::clamp(playerHeat + amount, 0, kMaxHeat);
  UpdateWantedLevelByHeat();
}

void WantedManager::UpdateWantedLevelByHeat() { SetWantedLevel(LevelOfHeat(playerHeat), true, true); }

void WantedManager::ApplyStartingHeat() {
  // Added to the heat already there, so a second call would count the starting heat twice.
  if (startingHeat > 0) IncreaseHeat(startingHeat);
}

// Changes the numbers only: cars come or go at the next ValidatePoliceChasers. Level 0 keeps a cap
// of 0, because GetSettingsForStars answers it from its own constant and not from starsSettings.
void WantedManager::SetPoliceCapForEveryLevel(int count) {
  activeMaxPolice = count;
  for (WantedSettings& s : starsSettings) s.maxPoliceCars = activeMaxPolice;
}

void WantedManager::SetWantedLevel(int level, bool middleNotification, bool showStars) {
  level = std::clamp(level, 0, kMaxLevel);
  if (showStars) {
    ResetStarsDisplay(level);
  } else {
    HideStarsDisplay();
  }
  // Compares with the old level, so it must run before currentWantedLevel is overwritten below. A
  // drop or an unchanged level makes no beep.
  if (level > currentWantedLevel)
    if (GlobalReferences* refs = GlobalReferences::Instance()) refs->PlayWantedLevelChangeBeep();
  if (middleNotification)
    if (CanvasManager* hud = CanvasManager::Instance())
      hud->MiddleNotification(Localization::Get("STARS") + " " + std::to_string(level), Color::Red(),
                              kNotificationSeconds);
  currentWantedLevel = level;
  maxLevel = std::max(maxLevel, level);
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance())
    if (session->player && session->player->damageManager) session->player->damageManager->AddDamage(0);
  // Runs for an unchanged level too, for example when heat goes from 4 to 5, so the chase is
  // counted afresh each time.
  ValidatePoliceChasers(currentWantedLevel);
}

// Works in two passes: every star is first put into the same idle state, then the first `level`
// stars are enabled and animated. Going from 4 stars to 2 therefore needs no knowledge of the old
// level, and a level above the number of icons lights just those there are.
void WantedManager::ResetStarsDisplay(int level) {
  for (const Ref<Image>& star : stars) {
    if (!star) continue;
    GameObject* object = star->gameObject();
    SetAnimation(object, false);
    object->SetActive(false);
    object->SetActive(true);
    star->SetEnabled(false);
    star->color = disabledStarColor;
  }
  for (int i = 0; i < level && i < static_cast<int>(stars.size()); ++i) {
    Image* star = stars[static_cast<size_t>(i)].get();
    if (!star) continue;
    star->SetEnabled(true);
    star->gameObject()->SetActive(true);
    SetAnimation(star->gameObject(), true);
    // A punch already running (a second heat change within its 0.2 s) shows the stars without another.
    if (!isTweeningScale) {
      // The third star (i = 2) waits 2 × 0.075 = 0.15 s, so it starts while the first is still
      // inside its 0.2 s punch.
      Tween::PunchScale(star->transform(), glm::vec3(kPunch), kPunchSeconds, 0, 1.0f)
          .SetDelay(static_cast<float>(i) * kPunchStagger)
          .OnStart([this] { isTweeningScale = true; })
          .OnComplete([this] { isTweeningScale = false; });
    }
  }
}

void WantedManager::HideStarsDisplay() {
  for (const Ref<Image>& star : stars) {
    if (!star) continue;
    SetAnimation(star->gameObject(), false);
    star->gameObject()->SetActive(false);
    star->SetEnabled(false);
    star->color = disabledStarColor;
  }
}

const WantedSettings* WantedManager::GetSettingsForStars(int level) const {
  // Static, so the pointer returned for level 0 outlives the call. Pointers for other levels lead
  // into starsSettings and hold only as long as that vector keeps its elements in place.
  static const WantedSettings kNone{};
  if (level == 0) return &kNone;
  for (const WantedSettings& s : starsSettings)
    if (s.starsNum == level) return &s;
  return nullptr;
}

// The result points into carSettings, so it must not be kept across a change to that vector.
std::vector<const WantedPoliceCars*> WantedManager::GetEligiblePoliceCars(int maxCarLevel) const {
  std::vector<const WantedPoliceCars*> eligible;
  for (const WantedPoliceCars& car : carSettings)
    if (car.carLevel <= maxCarLevel) eligible.push_back(&car);
  return eligible;
}

void WantedManager::ValidatePoliceChasers(int level) {
  const WantedSettings* settings = GetSettingsForStars(level);
  if (!settings) {
    // The police stay as they are; the next level change tries again.
    Log::Error("WantedManager: no settings for wanted level " + std::to_string(level) + ": the police stay as they are");
    return;
  }
  activeMaxPolice = settings->maxPoliceCars;
  // Handles of destroyed cars go first; left in, they would count as chasing and hide part of the
  // shortfall.
  std::erase_if(activePolice, [](const Ref<VehicleChaseInput>& p) { return !p.alive(); });
  // Negative means too few: 2 cars against a cap of 5 gives -3, which SpawnPoliceRoutine turns
  // back into 3 cars to make. The cast keeps the subtraction signed, as an unsigned one would wrap
  // around.
  const int difference = static_cast<int>(activePolice.size()) - settings->maxPoliceCars;
  Log::Info("SpawnAdditionalPolice::activePoliceCarsDifference = " + std::to_string(difference));
  if (difference < 0) SpawnAdditionalPolice(difference);
  if (difference > 0) DestroyRedundantPolice(difference);
}

void WantedManager::SpawnAdditionalPolice(int delta) {
  // The new shortfall already includes the cars a running dispatch had yet to make, so the old one
  // is stopped; both together would exceed the cap.
  StopRoutine(dispatch_);
  dispatch_ = StartRoutine(SpawnPoliceRoutine(delta));
}

Routine WantedManager::SpawnPoliceRoutine(int delta) {
  co_await WaitForEndOfFrame();
  for (int made = 0; made < -delta;) {
    if (SpawnOnePolice()) ++made;
    // The wait follows a failed attempt as well, so the loop gives control back instead of
    // spinning when no car can be made.
    co_await WaitForSeconds(kDispatchSpacingSeconds);
  }
}

GameObject* WantedManager::GetFarthestAiSpawnPoint() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->player) return nullptr;
  const glm::vec3 from = session->player->transform().position();
  GameObject* best = nullptr;
  // Lies below any squared distance, so the first usable point is taken even if it is exactly at
  // the player's position.
  float bestDistance = -1.0f;
  for (const Ref<GameObject>& point : spawnPositions) {
    // A point destroyed this frame keeps its handle until the frame ends; no car is made there.
    if (!point.alive() || point == lastUsedAiSpawnPosition) continue;
    const float d = DistanceSquared(point->transform().position(), from);
    if (d >= bestDistance) {
      bestDistance = d;
      best = point.get();
    }
  }
  // Both spawn point searches share this memory: a point picked by one is skipped by the other on
  // the next call.
  if (best) lastUsedAiSpawnPosition = best;
  return best;
}

GameObject* WantedManager::GetClosestAiSpawnPointTo(GameObject* target) {
  if (!target) return nullptr;
  const glm::vec3 to = target->transform().position();
  GameObject* best = nullptr;
  float bestDistance = 0.0f;
  for (const Ref<GameObject>& point : spawnPositions) {
    // A point destroyed this frame keeps its handle until the frame ends; no car is made there.
    if (!point.alive() || point == lastUsedAiSpawnPosition) continue;
    const float d = DistanceSquared(point->transform().position(), to);
    // `!best` lets the first candidate in whatever its distance, which is why bestDistance can
    // start at 0. On a tie the later point wins.
    if (!best || d <= bestDistance) {
      bestDistance = d;
      best = point.get();
    }
  }
  if (best) lastUsedAiSpawnPosition = best;
  return best;
}

// Checks what it can before a car exists. The chase driver can only be looked for on the finished
// instance, so that failure destroys the car again. The list, the minimap and the counter are
// touched only after the last check, so a failed round leaves no trace in them.
bool WantedManager::SpawnOnePolice() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->player) {
    Log::Error("SpawnPoliceRoutine: no player car to chase: no police car this round");
    return false;
  }
  // The delivery mode sends its police from the spawn point nearest to the current destination; before it
  // has one they come from far away, as in the other modes.
  GameObject* point = nullptr;
  if (FreeRoamManagerCar::ActiveMode() == GameMode::Delivery)
    if (DeliveryModeManager* delivery = DeliveryModeManager::Instance(); delivery && delivery->currentDeliveryLocation)
      point = GetClosestAiSpawnPointTo(delivery->currentDeliveryLocation.get());
  if (!point) point = GetFarthestAiSpawnPoint();
  if (!point) {
    Log::Error("SpawnPoliceRoutine: no free police spawn point (" + std::to_string(spawnPositions.size()) +
               " in the scene, the last used excluded): no police car this round");
    return false;
  }
  PlayerListManager* lists = PlayerListManager::Instance();
  PlayerList_Cars* police = lists ? lists->GetCarListByType(GameModeType::Police) : nullptr;
  if (!police || police->cars.empty()) {
    Log::Error("SpawnPoliceRoutine: no police cars in the catalogue: no police car this round");
    return false;
  }
  const PlayerCar& entry = police->cars[static_cast<size_t>(Random::Int(0, static_cast<int>(police->cars.size()) - 1))];
  const std::string path = "Player/Police/" + entry.templateName;
  std::shared_ptr<const Template> tmpl = Resources::Load(path);
  if (!tmpl) {
    Log::Error("SpawnPoliceRoutine: the police car template " + path + " is missing: no police car this round");
    return false;
  }
  const Transform& at = point->transform();
  GameObject* car = Instantiate(*tmpl, at.position() + glm::vec3(0.0f, kSpawnLift, 0.0f), at.rotation());
  auto* manager = car->GetComponent<PlayerManager>();
  if (manager) manager->Init(VariantType::PoliceAi);
  VehicleChaseInput* chase = manager ? manager->vehicleChaseInput.get() : nullptr;
  if (!chase) {
    Log::Error("SpawnPoliceRoutine: " + path + " has no chase driver: no police car this round");
    Destroy(car);
    return false;
  }
  // The counter rises only once a car is kept, so the first is Police_BOT__0 and failed rounds
  // leave no gaps in the numbering.
  const std::string name = kPoliceNamePrefix + std::to_string(countOfAllSpawnedPolice);
  car->SetName(name);
  chase->botName = name;
  activePolice.emplace_back(chase);
  if (Minimap* map = Minimap::Instance()) map->RegisterNewMiniMapBlip(car, BlipType::PoliceCar);
  ++countOfAllSpawnedPolice;
  return true;
}

VehicleChaseInput* WantedManager::GetFarthestActivePoliceCar() const {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  // Without a player the distances are measured from the world origin, so a car to dismiss can
  // still be found.
  const glm::vec3 from = session && session->player ? session->player->transform().position() : glm::vec3(0.0f);
  VehicleChaseInput* best = nullptr;
  float bestDistance = -1.0f;
  for (const Ref<VehicleChaseInput>& police : activePolice) {
    if (!police.alive()) continue;
    const float d = DistanceSquared(police->transform().position(), from);
    if (d >= bestDistance) {
      bestDistance = d;
      best = police.get();
    }
  }
  return best;
}

void WantedManager::DestroyRedundantPolice(int delta) {
  for (int i = 0; i < delta; ++i) {
    VehicleChaseInput* farthest = GetFarthestActivePoliceCar();
    if (!farthest) return;
    farthest->SetRedundant();
    // Moves the search on: a car still in the list and alive would be found as the farthest again
    // in the next round.
    std::erase_if(activePolice, [farthest](const Ref<VehicleChaseInput>& p) { return p.get() == farthest; });
    ++policeDismissed;
  }
}

void WantedManager::DestroyDeadPolice(VehicleChaseInput* deadPolice) {
  if (!deadPolice) return;
  // Must come before the validation, or the wreck would still fill a place. With a cap of 4 and 4
  // cars listed, 3 remain, the difference is -1 and one replacement is dispatched.
  std::erase_if(activePolice, [deadPolice](const Ref<VehicleChaseInput>& p) { return !p || p.get() == deadPolice; });
  deadPolice->ImmediatelyReduntant();
  ValidatePoliceChasers(currentWantedLevel);
}

void ReportWanted() {
  const WantedManager* wanted = WantedManager::Instance();
  if (!wanted) return;
  JsonValue seconds = JsonValue::Array();
  // Rounded to whole milliseconds: 12.34567 is reported as 12.346.
  for (double s : wanted->levelSeconds) seconds.Push(std::round(s * 1000.0) / 1000.0);
  RunStats::Set("wanted", JsonValue{{"maxLevel", wanted->maxLevel},
                                    {"finalLevel", wanted->currentWantedLevel},
                                    {"finalHeat", wanted->playerHeat},
                                    {"policeSpawned", wanted->policeSpawned()},
                                    {"policeDismissed", wanted->policeDismissed},
                                    {"levelSeconds", std::move(seconds)}});
}
