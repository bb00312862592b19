#include "session/FreeRoamManagerCar.h"

#include <algorithm>

#include "ai/CarTripLog.h"
#include "content/vehicles/VehicleNames.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "minimap/Minimap.h"
#include "modes/DeliveryModeManager.h"
#include "modes/SurvivalModeManager.h"
#include "modes/PlayerPoliceModeManager.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/RunStats.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleAudio.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "police/WantedManager.h"
#include "session/LaterFeature.h"
#include "session/SessionReport.h"
#include "session/TrafficReport.h"
#include "session/Workshop.h"
#include "session/WorkshopReport.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

/// Where the end sequence's camera stands, from the player's car, in world axes.
constexpr glm::vec3 kCutsceneCameraOffset{4.0f, 1.8f, 2.0f};
constexpr float kCutsceneSeconds = 3.0f;  // game time from the end sequence's start to the end panel

std::string ModeName(GameMode mode) { return EnumToName(mode); }

void ChildrenOf(const Ref<GameObject>& parent, std::vector<Ref<GameObject>>& out) {
  out.clear();
  if (!parent) return;
  for (Transform* child : parent->transform().children()) out.emplace_back(child->gameObject());
}

}  // namespace

GameMode FreeRoamManagerCar::ActiveMode() {
  PlayerListManager* lists = PlayerListManager::Instance();
  return lists ? lists->activeGameMode : GameMode::FreeRoam;
}

double FreeRoamManagerCar::EarlyGameFactor(int count) {
  switch (count) {
    case 1: return 3.0;
    case 2: return 2.6;
    case 3: return 2.2;
    case 4: return 1.8;
    case 5: return 1.4;
    default: return 1.0;
  }
}

void FreeRoamManagerCar::OnDestroy() {
  RunStats::Set("session", SessionSection(*this));
  RunStats::Set("traffic", TrafficSection(*this));
  ReportPolice();
  RunStats::Set("workshop", WorkshopSection(*this));
}

void FreeRoamManagerCar::RegisterWorkshopBlips() {
  const GameMode mode = ActiveMode();
  if (mode != GameMode::FreeRoam && mode != GameMode::PoliceRun && mode != GameMode::Delivery &&
      mode != GameMode::PlayerPolice)
    return;
  Minimap* minimap = Minimap::Instance();
  if (!minimap || !workshopsRoot) return;
  std::vector<Ref<GameObject>> workshopObjects;
  ChildrenOf(workshopsRoot, workshopObjects);
  for (const Ref<GameObject>& workshop : workshopObjects) minimap->RegisterNewMiniMapBlip(workshop.get(), BlipType::Workshop);
}

void FreeRoamManagerCar::Awake() {
  CollectSpawnPoints();
  // Every zone under workshopsRoot is a workshop; their blips are registered in FreeRoam, PoliceRun,
  // Delivery and PlayerPolice.
  CollectWorkshops();
  RegisterWorkshopBlips();
  if (!PlayerListManager::Instance())
    Log::Error("No PlayerListManager instance present! Scene has to be loaded from main menu.");
  GameModeChecks();
  isInWorkShop = false;
  if (workshopCamera) workshopCamera->gameObject()->SetActive(false);
}

void FreeRoamManagerCar::CollectSpawnPoints() {
  ChildrenOf(playerSpawnPosParent, playerSpawnPositions);
  ChildrenOf(aiSpawnPosParent, aiSpawnPositions);
  ChildrenOf(pickupSpawnPosParent, pickupPositions);
}

void FreeRoamManagerCar::GameModeChecks() {
  const GameMode mode = ActiveMode();
  Log::Info("GameMode: " + ModeName(mode));
  if (mode == GameMode::Survival) {
    // Five police cars chase at every star level.
    if (WantedManager* wanted = WantedManager::Instance()) wanted->SetPoliceCapForEveryLevel(5);
    maxAiCars = 0;
    for (const Ref<Workshop>& workshop : workshops)
      if (workshop) workshop->gameObject()->SetActive(false);
  }
  if (mode == GameMode::Delivery)
    if (WantedManager* wanted = WantedManager::Instance()) wanted->HideStarsDisplay();
  CanvasManager* hud = CanvasManager::Instance();
  if (PlayerListManager::Instance() && mode != GameMode::PlayerPolice && hud && hud->parentPlayerPolice)
    hud->parentPlayerPolice->SetActive(false);
}

void FreeRoamManagerCar::Start() {
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) {
    Log::Error("No PlayerListManager instance present!");
  } else if (lists->activeModeSettings.playerType == GameModeType::Car) {
    player = CreatePlayerCar();
    if (player) {
      player->Init(VariantType::Player);
      if (GameManager* game = GameManager::Instance()) {
        Transform* target = player->transform().FindDeep(VehicleNames::kCamTarget);
        game->SetCamera(target ? target->gameObject() : player->gameObject());
        game->ApplyCameraSetting(0);
      }
      // The player drives only once the countdown has ended.
      if (player->playerInput) player->playerInput->SetEnabled(false);
    }
  } else if (!player) {
    // The police patrol's manager makes the player's police car; it starts before this one.
    Log::Error("No player car for the " + ModeName(ActiveMode()) + " mode: its manager made none");
  }
  SpawnPickups();
  GiveCashToPlayer(0);
  if (CanvasManager* hud = CanvasManager::Instance()) hud->CopyStatsFromCarToSliders();
}

PlayerManager* FreeRoamManagerCar::CreatePlayerCar() {
  Log::Info("CreatePlayerCar");
  PlayerListManager* lists = PlayerListManager::Instance();
  PlayerList_Cars* cars = lists ? lists->ActiveCarList() : nullptr;
  if (!cars || lists->playerIndex < 0 || lists->playerIndex >= static_cast<int>(cars->cars.size())) {
    Log::Error("No catalogue entry for the chosen car " + std::to_string(lists ? lists->playerIndex : -1) +
               ": no player car");
    return nullptr;
  }
  const PlayerCar& entry = cars->cars[static_cast<size_t>(lists->playerIndex)];
  GameObject* spawn = GetRandomPlayerSpawnPoint();
  const std::string path = "Player/Vehicles/" + entry.templateName;
  std::shared_ptr<const Template> tmpl = Resources::Load(path);
  if (!tmpl) {
    Log::Error("The player's car template " + path + " is missing: no player car");
    return nullptr;
  }
  // With no spawn point the car starts where the session manager stands.
  const Transform& at = spawn ? spawn->transform() : transform();
  GameObject* car = Instantiate(*tmpl, at.position(), at.rotation());
  if (!car) {
    Log::Error("The player's car template " + path + " built nothing: no player car");
    return nullptr;
  }
  // Instances are named "<name>(Clone)"; the car's saved profile is found by its template's name.
  car->SetName(entry.templateName);
  PlayerPrefs::SetInt("lastUsedCarIndex", lists->playerIndex);
  if (auto* pm = car->GetComponent<PlayerManager>()) return pm;
  Log::Error("Player was instantiated without PlayerManager!");
  Destroy(car);
  return nullptr;
}

GameObject* FreeRoamManagerCar::GetRandomPlayerSpawnPoint() {
  std::vector<GameObject*> candidates;
  for (const auto& p : playerSpawnPositions)
    if (p && p != lastUsedPlayerSpawnedPosition) candidates.push_back(p.get());
  if (candidates.empty()) {
    if (lastUsedPlayerSpawnedPosition) {
      Log::Info("Only one player spawn point: using it again");
      return lastUsedPlayerSpawnedPosition.get();
    }
    Log::Error("No player spawn point: the car stays where it stands");
    return nullptr;
  }
  GameObject* chosen = candidates[static_cast<size_t>(Random::Int(0, static_cast<int>(candidates.size()) - 1))];
  lastUsedPlayerSpawnedPosition = chosen;
  return chosen;
}

int FreeRoamManagerCar::GiveCashToPlayer(int amount) {
  GameManager* game = GameManager::Instance();
  if (game && game->isTestDrive) {
    SetCashText("");  // a test drive earns nothing
    return 0;
  }
  if (paidOut_) {
    // The game's one payout has been made: cash earned after it (a crash on the end panel) would never
    // reach the profile and would leave the game's figures disagreeing with what was paid.
    Log::Info("GiveCashToPlayer: " + std::to_string(amount) + " after this game's payout is not counted");
    return 0;
  }
  if (currentSessionCash < 0) {
    currentSessionCash = 0;
    SetCashText("0");
  }
  const GameMode mode = ActiveMode();
  ProfileManager* profiles = ProfileManager::Instance();
  if (PlayerListManager::Instance() && profiles && mode != GameMode::CrazyTaxi) {
    // The count already holds this game: the first game of a mode pays three times.
    const int count = profiles->playerProfile.SessionCount(mode);
    if (count >= 1 && count <= 5) amount = Math::RoundHalfEven(amount * EarlyGameFactor(count));
  }
  // A penalty, scaled like any amount, takes the game's cash down to nothing at most.
  if (amount < 0 && currentSessionCash + amount < 0) amount = -currentSessionCash;
  currentSessionCash += amount;
  SetCashText(std::to_string(currentSessionCash));
  return amount;
}

void FreeRoamManagerCar::SetCashText(const std::string& text) {
  if (CanvasManager* hud = CanvasManager::Instance())
    if (hud->currentCashText) hud->currentCashText->SetText(text);
}

void FreeRoamManagerCar::ResetPlayer() {
  if (!player) return;
  if (player->driveController) player->driveController->Reset();
  if (GameObject* spawn = GetRandomPlayerSpawnPoint())
    player->transform().SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
}

void FreeRoamManagerCar::OnGameStarted() {
  GameModeChecks();
  const GameMode mode = ActiveMode();
  switch (mode) {
    case GameMode::Survival:
      // Survival starts at five wanted stars and places all its checkpoints here.
      if (WantedManager* wanted = WantedManager::Instance()) wanted->SetWantedLevel(5, true, true);
      if (SurvivalModeManager* survival = SurvivalModeManager::Instance()) {
        survival->SpawnAllCheckpoints();
      } else {
        Log::Error("No SurvivalModeManager in the scene: no checkpoints");
      }
      break;
    case GameMode::Delivery:
      // Two police cars per star level, and the delivery locations, here.
      if (WantedManager* wanted = WantedManager::Instance()) wanted->SetPoliceCapForEveryLevel(2);
      maxAiCars = 2;
      if (DeliveryModeManager* delivery = DeliveryModeManager::Instance()) delivery->SpawnAllDeliveryLocations();
      break;
    case GameMode::PoliceRun:
      // A practice start (--wanted) begins at its level here.
      if (WantedManager* wanted = WantedManager::Instance()) wanted->ApplyStartingHeat();
      break;
    case GameMode::PlayerPolice:
      Tween::Sequence()
          .AppendInterval(1.5f)
          // The police patrol picks its offender among the traffic here.
          .AppendCallback([] {
            if (PlayerPoliceModeManager* patrol = PlayerPoliceModeManager::Instance()) patrol->MakeRandomAICrazy();
          })
          .SetTarget(this);
      break;
    default: break;
  }
  Log::Info("Experimental coroutine starting...");
  // Once per game: a second call (there is none in play) would not start a second relocation.
  if (!relocationStarted_) {
    relocationStarted_ = true;
    StartRoutine(AbrakaDabra());
    InvokeRepeating([this] { CountTrafficNearPlayer(); }, 1.0, 1.0);
  }
}

GameObject* FreeRoamManagerCar::FarthestAiSpawnPointAsDestination() const {
  if (!player) return nullptr;
  const glm::vec3 from = player->transform().position();
  GameObject* best = nullptr;
  float bestDistance = -1.0f;
  for (const Ref<GameObject>& point : aiSpawnPositions) {
    if (!point) continue;
    const glm::vec3 d = point->transform().position() - from;
    if (glm::dot(d, d) >= bestDistance) {
      bestDistance = glm::dot(d, d);
      best = point.get();
    }
  }
  return best;
}

bool FreeRoamManagerCar::ClaimPayout() {
  if (paidOut_) return false;
  paidOut_ = true;
  record.payouts.push_back(currentSessionCash);
  record.payoutSeconds = Time::unscaledTime();
  return true;
}

void FreeRoamManagerCar::StartCutscene(bool isWin) {
  GameManager* game = GameManager::Instance();
  if (!game || !(game->inGame || game->isGameFinished)) return;
  if (cutsceneStarted_ || game->leaving() || paidOut_) return;  // a game ends once
  if (!player) return;
  cutsceneStarted_ = true;
  // The clock may run out in the garage: the end plays in the street, in the city's time.
  if (inWorkshopVisit()) LeaveWorkshopForGameEnd();
  record.result = isWin ? "won" : "lost";
  record.gameEndSeconds = Time::unscaledTime();

  Transform& car = player->transform();
  const glm::vec3 carPosition = car.position();
  VehicleCamera* camera = game->vehicleCamera.get();
  if (camera) camera->SetOrbitMode(true);
  if (CanvasManager* hud = CanvasManager::Instance()) hud->EnableView(hud->cutSceneView.get());
  GameObject* point = GameObject::Create("CutsceneCameraPoint");
  point->transform().SetPosition(carPosition + kCutsceneCameraOffset);
  if (camera) camera->transform().SetParent(&car);
  GlobalReferences* refs = GlobalReferences::Instance();
  // The blast is heard for a win as well.
  if (refs && player->carAudio) player->carAudio->PlayOneShot(refs->carExplosionAC, transform().position(), 1.0f);
  if (camera) {
    camera->transform().SetPosition(point->transform().position());
    camera->transform().LookAt(carPosition);
  }
  if (Minimap* minimap = Minimap::Instance()) minimap->gameObject()->SetActive(false);
  if (refs) {
    if (isWin) {
      refs->MultipleObjectInstantiation(refs->confettiTemplate, carPosition, 4.0f, 30, 0.15f, &car);
    } else {
      refs->MultipleObjectInstantiation(refs->explosionTemplate, carPosition, 5.0f, 10, 0.5f, &car);
      refs->MultipleObjectInstantiation(refs->carExplosionTemplate, carPosition, 1.5f, Random::Int(1, 2), 0.2f, nullptr);
    }
  }
  Ref<PlayerManager> ended = player;
  Tween::Sequence()
      .AppendInterval(kCutsceneSeconds)
      .AppendCallback([ended, isWin] {
        if (!ended || !ended->damageManager) return;
        if (isWin) ended->damageManager->AfterWin();
        else ended->damageManager->AfterDeath();
      })
      .SetTarget(this);
}
