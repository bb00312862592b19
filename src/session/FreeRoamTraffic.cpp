// The traffic of a game: the session manager keeps the city full of computer-driven cars round the
// player. New cars start at the traffic spawn point farthest from the player, the population is topped up
// to its cap, and once a second one traffic car and one police car the player has left behind are moved
// to a spawn point ahead of the player, so the player keeps meeting cars without the city needing more of
// them. The pickups are placed at their spots here too.
#include <algorithm>
#include <array>

#include "ai/VehicleBotInput.h"
#include "ai/VehicleChaseInput.h"
#include "data/PlayerListManager.h"
#include "minimap/Minimap.h"
#include "modes/PlayerPoliceModeManager.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/physics/RigidBody.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"

#include "police/WantedManager.h"
#include "session/GameManager.h"
#include "session/LaterFeature.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

/// The traffic models outside the police patrol: entries of the active car list.
constexpr std::array<int, 12> kTrafficModels{5, 15, 16, 20, 21, 22, 23, 26, 27, 28, 29, 31};

constexpr float kTrafficLift = 0.35f;  // m above a traffic spawn point, so a new car drops onto its wheels
constexpr float kPickupLift = 1.0f;    // m above a pickup spot
constexpr float kConeDegrees = 75.0f;  // half-angle of the ahead and behind cones of the relocation
constexpr float kAheadRangeSq = 500.0f * 500.0f;      // farther spawn points do not count as ahead
constexpr float kMinRelocationSq = 100.0f * 100.0f;   // a relocation target is at least this far away
constexpr float kTrafficBehindSq = 120.0f * 120.0f;   // a traffic car behind is moved only beyond this
constexpr float kPoliceBehindSq = 50.0f * 50.0f;      // a police car behind is moved only beyond this
constexpr float kNearPlayerSq = 150.0f * 150.0f;      // what the report counts as near the player
constexpr double kRelocationFirstSeconds = 3.0;       // game time before the first relocation pass
constexpr double kRelocationEverySeconds = 1.0;
constexpr double kMoveStepSeconds = 0.1;              // each of the move's three waits, game time

float DistanceSq(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

/// A car already wrecked: it is kept 7 s for its explosion and then removed, never moved.
bool IsWreck(const GameObject& car) {
  const PlayerManager* pm = car.GetComponent<PlayerManager>();
  return pm && pm->damageManager && pm->damageManager->isAIDead;
}

/// A car the relocation may still handle: not destroyed (this frame or before) and not a wreck.
bool Movable(const Ref<GameObject>& car) { return car.alive() && !IsWreck(*car); }

/// The catalogue entry of the next traffic car, or null (logged) when the scene's data lack it.
const PlayerCar* TrafficModel() {
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) {
    Log::Error("SpawnAI: no PlayerListManager, no traffic model");
    return nullptr;
  }
  if (lists->activeGameMode == GameMode::PlayerPolice) {
    PlayerList_Cars* enemies = lists->GetCarListByType(lists->activeModeSettings.enemyType);
    if (!enemies || enemies->cars.empty()) {
      Log::Error("SpawnAI: the police patrol's traffic list is empty");
      return nullptr;
    }
    return &enemies->cars[static_cast<size_t>(Random::Int(0, static_cast<int>(enemies->cars.size()) - 1))];
  }
  const int index = kTrafficModels[static_cast<size_t>(Random::Int(0, static_cast<int>(kTrafficModels.size()) - 1))];
  PlayerList_Cars* cars = lists->ActiveCarList();
  if (!cars || index >= static_cast<int>(cars->cars.size())) {
    Log::Error("SpawnAI: the car list has " + std::to_string(cars ? cars->cars.size() : 0) +
               " entries; the traffic table needs 32");
    return nullptr;
  }
  return &cars->cars[static_cast<size_t>(index)];
}

}  // namespace

// --- population ---

void FreeRoamManagerCar::RepeatingSpawnAI() {
  if (currentAiCars < maxAiCars) SpawnAI(currentAiCars);
  else usedAiSpawnPositions.clear();  // full: the next cars may start anywhere again
}

void FreeRoamManagerCar::SpawnAI(int aiNumber) {
  // The point first: a round without one draws no model either.
  GameObject* point = ActiveMode() == GameMode::Survival ? GetRandomAiSpawnPoint() : GetFarthestAiSpawnPoint();
  if (!point) {
    Log::Error("SpawnAI: no traffic spawn point to use; no car this round");
    return;
  }
  const PlayerCar* entry = TrafficModel();
  if (!entry) return;
  const std::string path = "Player/Vehicles/" + entry->templateName;
  std::shared_ptr<const Template> tmpl = Resources::Load(path);
  if (!tmpl) {
    Log::Error("SpawnAI: the car template " + path + " is missing; no car this round");
    return;
  }
  const Transform& at = point->transform();
  GameObject* car = Instantiate(*tmpl, at.position() + glm::vec3(0.0f, kTrafficLift, 0.0f), at.rotation());
  PlayerManager* pm = car ? car->GetComponent<PlayerManager>() : nullptr;
  if (!pm) {
    Log::Error("SpawnAI: " + path + " gave no car with a PlayerManager; no car this round");
    if (car) Destroy(car);
    return;
  }
  pm->Init(VariantType::Ai);
  // Names repeat once cars have died: the number is the population count at the car's birth.
  const std::string name = "BOT_" + entry->templateName + "_" + std::to_string(aiNumber);
  car->SetName(name);
  Log::Info("SpawnAI :: " + name);
  opponents.emplace_back(pm);
  if (Minimap* minimap = Minimap::Instance()) minimap->RegisterNewMiniMapBlip(car, BlipType::TrafficCar);
  currentAiCars += 1;
}

GameObject* FreeRoamManagerCar::GetRandomAiSpawnPoint() {
  std::vector<GameObject*> candidates;
  for (const Ref<GameObject>& p : aiSpawnPositions)
    if (p && p != lastUsedAiSpawnPosition) candidates.push_back(p.get());
  if (candidates.empty()) return nullptr;
  GameObject* chosen = candidates[static_cast<size_t>(Random::Int(0, static_cast<int>(candidates.size()) - 1))];
  lastUsedAiSpawnPosition = chosen;
  return chosen;
}

GameObject* FreeRoamManagerCar::GetFarthestAiSpawnPoint() {
  if (!player) {
    Log::Error("GetFarthestAiSpawnPoint: no player car to measure from");
    return nullptr;
  }
  const glm::vec3 from = player->transform().position();
  GameObject* best = nullptr;
  float bestDistance = -1.0f;
  for (const Ref<GameObject>& point : aiSpawnPositions) {
    if (!point) continue;
    if (std::find(usedAiSpawnPositions.begin(), usedAiSpawnPositions.end(), point) != usedAiSpawnPositions.end())
      continue;
    const float distance = DistanceSq(point->transform().position(), from);
    if (distance >= bestDistance) {  // on a tie the later point wins
      bestDistance = distance;
      best = point.get();
    }
  }
  if (!best) return nullptr;
  lastUsedAiSpawnPosition = best;
  usedAiSpawnPositions.emplace_back(best);
  return best;
}

void FreeRoamManagerCar::CountTrafficNearPlayer() {
  GameManager* game = GameManager::Instance();
  if (!game || !game->inGame || !player.alive()) return;
  const glm::vec3 from = player->transform().position();
  int near = 0;
  for (const Ref<PlayerManager>& car : opponents)
    if (car.alive() && !IsWreck(*car->gameObject()) && DistanceSq(car->transform().position(), from) <= kNearPlayerSq)
      ++near;
  trafficNearPlayerSamples.push_back(near);
}

std::vector<PlayerManager*> FreeRoamManagerCar::TrafficCars() const {
  std::vector<PlayerManager*> cars;
  cars.reserve(opponents.size());
  for (const Ref<PlayerManager>& car : opponents)
    if (car.alive() && !car->IsDestroyed() && !car->gameObject()->IsDestroyed() && car->gameObject()->activeInHierarchy())
      cars.push_back(car.get());
  return cars;
}

// --- relocation ---

std::vector<GameObject*> FreeRoamManagerCar::ActivePoliceCars() {
  std::vector<GameObject*> cars;
  WantedManager* wanted = WantedManager::Instance();
  if (!wanted) return cars;
  for (const Ref<VehicleChaseInput>& chase : wanted->activePolice) {
    if (!chase || chase->IsDestroyed() || !chase->enabled() || chase->isRedundant) continue;
    GameObject* car = chase->gameObject();
    if (car->IsDestroyed() || IsWreck(*car)) continue;
    cars.push_back(car);
  }
  return cars;
}

GameObject* FreeRoamManagerCar::GetFarTeleportPositionFrom(const std::vector<Ref<GameObject>>& points) {
  std::vector<GameObject*> candidates;
  if (player) {
    const glm::vec3 from = player->transform().position();
    for (const Ref<GameObject>& p : points)
      if (p && p != lastUsedFrontSpawnPosition && DistanceSq(p->transform().position(), from) > kMinRelocationSq)
        candidates.push_back(p.get());
  }
  GameObject* chosen =
      candidates.empty() ? nullptr : candidates[static_cast<size_t>(Random::Int(0, static_cast<int>(candidates.size()) - 1))];
  lastUsedFrontSpawnPosition = chosen;
  return chosen;
}

Routine FreeRoamManagerCar::AbrakaDabra() {
  relocationEnded.clear();
  co_await WaitForSeconds(kRelocationFirstSeconds);
  for (;;) {
    GameManager* game = GameManager::Instance();
    if (!game || !game->inGame) break;
    co_await WaitForSeconds(kRelocationEverySeconds);
    // The game may have ended during the wait: no car is moved under the end sequence.
    game = GameManager::Instance();
    if (!game || !game->inGame) break;
    bool goOn = true;
    co_await RelocationPass(goOn);
    if (!goOn) break;
  }
  if (relocationEnded.empty()) relocationEnded = "gameOver";
  Log::Info("AbrakaDabra ended: " + relocationEnded);
}

Routine FreeRoamManagerCar::RelocationPass(bool& goOn) {
  if (!player.alive()) {
    Log::Error("AbrakaDabra: no player car; no cars moved this round");
    co_return;
  }
  glm::vec3 from = player->transform().position();
  const glm::vec3 ahead = player->transform().forward();

  spawnPointsInFrontOfPlayer.clear();
  for (const Ref<GameObject>& point : aiSpawnPositions) {
    if (!point) continue;
    const glm::vec3 to = point->transform().position() - from;
    if (Math::Angle(ahead, to) < kConeDegrees && glm::dot(to, to) < kAheadRangeSq) spawnPointsInFrontOfPlayer.push_back(point);
  }
  if (spawnPointsInFrontOfPlayer.empty()) {
    relocationEnded = "noPointAhead";
    goOn = false;
    co_return;
  }

  auto behind = [&from, &ahead](const GameObject& car) {
    return Math::Angle(-ahead, car.transform().position() - from) < kConeDegrees;
  };
  // The police patrol's offender is never moved: the player is chasing it.
  const PlayerPoliceModeManager* patrol = ActiveMode() == GameMode::PlayerPolice ? PlayerPoliceModeManager::Instance() : nullptr;
  trafficCarsBehindPlayer.clear();
  for (const Ref<PlayerManager>& car : opponents) {
    if (!car.alive() || (patrol && patrol->IsOffender(car.get()))) continue;
    GameObject* object = car->gameObject();
    if (!object->IsDestroyed() && !IsWreck(*object) && behind(*object)) trafficCarsBehindPlayer.emplace_back(object);
  }
  policeCarsBehindPlayer.clear();
  for (GameObject* car : ActivePoliceCars())
    if (behind(*car)) policeCarsBehindPlayer.emplace_back(car);

  if (!trafficCarsBehindPlayer.empty()) {
    Ref<GameObject> car = trafficCarsBehindPlayer[static_cast<size_t>(Random::Int(0, static_cast<int>(trafficCarsBehindPlayer.size()) - 1))];
    if (Movable(car) && DistanceSq(car->transform().position(), from) > kTrafficBehindSq) {
      GameObject* target = GetFarTeleportPositionFrom(spawnPointsInFrontOfPlayer);
      if (!target) {
        relocationEnded = "noTarget";
        goOn = false;
        co_return;
      }
      bool moved = false;
      co_await MoveCar(car, target, moved);
      if (moved)
        if (auto* pm = car->GetComponent<PlayerManager>(); pm && pm->vehicleBotInput) pm->vehicleBotInput->GetStartingTarget();
    }
  }

  if (!policeCarsBehindPlayer.empty()) {
    if (!player.alive()) co_return;
    from = player->transform().position();  // the player drove on during the traffic move
    Ref<GameObject> car = policeCarsBehindPlayer[static_cast<size_t>(Random::Int(0, static_cast<int>(policeCarsBehindPlayer.size()) - 1))];
    if (Movable(car) && DistanceSq(car->transform().position(), from) > kPoliceBehindSq) {
      GameObject* target = GetFarTeleportPositionFrom(spawnPointsInFrontOfPlayer);
      if (!target) {
        relocationEnded = "noTarget";
        goOn = false;
        co_return;
      }
      bool moved = false;
      co_await MoveCar(car, target, moved);
      if (moved)
        if (auto* chase = car->GetComponent<VehicleChaseInput>()) chase->GetTarget();
    }
  }
}

Routine FreeRoamManagerCar::MoveCar(Ref<GameObject> car, Ref<GameObject> target, bool& moved) {
  moved = false;
  Ref<RigidBody> body = car->GetComponent<RigidBody>();
  if (!body) {
    co_await WaitForSeconds(kMoveStepSeconds);
    if (!Movable(car) || !target) co_return;
    car->transform().SetPositionAndRotation(target->transform().position(), target->transform().rotation());
    moved = true;
    co_return;
  }
  // A car wrecked or destroyed during the waits is left alone from then on; a wreck gets its body back
  // where it stands.
  auto lost = [&] { return !Movable(car) || !body.alive() || !target; };
  auto giveBack = [&] {
    if (car.alive() && body.alive()) body->SetKinematic(false);
  };
  body->SetKinematic(true);
  co_await WaitForSeconds(kMoveStepSeconds);
  if (lost()) {
    giveBack();
    co_return;
  }
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  co_await WaitForSeconds(kMoveStepSeconds);
  if (lost()) {
    giveBack();
    co_return;
  }
  car->transform().SetPositionAndRotation(target->transform().position(), target->transform().rotation());
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  co_await WaitForSeconds(kMoveStepSeconds);
  if (!car.alive() || !body.alive()) co_return;
  body->SetKinematic(false);
  moved = !IsWreck(*car);
}

// --- pickups ---

GameObject* FreeRoamManagerCar::GetRandomAvailablePickupSpot() {
  // Each spot gets a random key and the list keeps the order they give.
  std::vector<std::pair<float, Ref<GameObject>>> keyed;
  for (const Ref<GameObject>& spot : pickupPositions) keyed.emplace_back(Random::value(), spot);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) pickupPositions[i] = keyed[i].second;
  for (const Ref<GameObject>& spot : pickupPositions)
    if (spot.alive() && spot->transform().childCount() == 0) return spot.get();  // a placed pickup is its child
  return nullptr;
}

void FreeRoamManagerCar::PlacePickups(const std::shared_ptr<const Template>& tmpl, int count, const char* kind) {
  if (!tmpl) {
    LaterFeature::Skip(std::string("SpawnPickups (") + kind + ")", "the pickups");
    return;
  }
  for (int i = 0; i < count; ++i) {
    GameObject* spot = GetRandomAvailablePickupSpot();
    if (!spot) {
      Log::Info(std::string("SpawnPickups: no free pickup spot; ") + std::to_string(count - i) + " " + kind +
                " pickups not placed");
      return;
    }
    Transform& at = spot->transform();
    if (GameObject* pickup = Instantiate(*tmpl, at.position() + glm::vec3(0.0f, kPickupLift, 0.0f), glm::quat(1, 0, 0, 0), &at))
      pickups.emplace_back(pickup);
  }
}

void FreeRoamManagerCar::SpawnPickups() {
  const GameMode mode = ActiveMode();
  if (mode == GameMode::Survival || mode == GameMode::Delivery) return;
  PlacePickups(healthPickupTemplate, maxHealthPickups, "health");
  PlacePickups(bombPickupTemplate, maxBombPickups, "bomb");
  PlacePickups(coinPickupTemplate, maxCoinPickups, "coin");
  if (mode == GameMode::PoliceRun) PlacePickups(starPickupTemplate, maxStarPickups, "star");
}
