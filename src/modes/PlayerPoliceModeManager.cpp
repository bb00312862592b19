#include "modes/PlayerPoliceModeManager.h"

#include <algorithm>

#include "ai/VehicleBotInput.h"
#include "ai/VehicleChaseInput.h"
#include "content/vehicles/VehicleNames.h"
#include "data/PlayerListManager.h"
#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "modes/PlayerPoliceReport.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/sdk/Localization.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/PoliceEffects.h"
#include "vehicle/VehicleNitro.h"

namespace {

constexpr const char* kArrowTemplate = "Props/OffenderArrow";
constexpr glm::vec3 kArrowLift{0.0f, 5.0f, 0.0f};         // metres above the offender's root
constexpr glm::vec3 kArrowParking{2000.0f, 0.0f, 2000.0f};  // far outside the city while no one is hunted
constexpr float kBarScaleSeconds = 0.5f;

// The offender's driving: far more drive and grip than ordinary traffic (3000 N, 20 m/s, 1.5).
constexpr float kOffenderDriveForce = 3000.0f;
constexpr float kOffenderTopSpeed = 25.0f;
constexpr float kOffenderTireFriction = 1.6f;

constexpr float kCatchNitro = 0.5f;  // of a full tank
constexpr float kNotificationSeconds = 1.0f;

}  // namespace

PlayerPoliceModeManager* BuildPlayerPoliceModeManager() {
  GameObject* object = GameObject::Create("PlayerPoliceModeManager");
  auto* manager = object->AddComponent<PlayerPoliceModeManager>();
  if (auto arrow = Resources::Load(kArrowTemplate))
    manager->arrowPointer = Instantiate(*arrow, kArrowParking, glm::quat(1, 0, 0, 0), &object->transform());
  return manager;
}

bool PlayerPoliceModeManager::GameOver() {
  const GameManager* game = GameManager::Instance();
  const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  return !game || !game->inGame || !session || session->cutsceneStarted();
}

void PlayerPoliceModeManager::Start() {
  // Only the patrol runs this manager; a scene without the menu's managers plays free roaming.
  if (FreeRoamManagerCar::ActiveMode() != GameMode::PlayerPolice) {
    CanvasManager* hud = CanvasManager::Instance();
    if (hud && hud->parentPlayerPolice) hud->parentPlayerPolice->SetActive(false);
    gameObject()->SetActive(false);
    return;
  }
  if (WantedManager* wanted = WantedManager::Instance()) wanted->HideStarsDisplay();
  // The countdown bar grows into view with the first offender.
  if (CanvasManager* hud = CanvasManager::Instance()) {
    if (hud->timeLeftForPlayerToDestroyFillImage) hud->timeLeftForPlayerToDestroyFillImage->transform().SetLocalScale(glm::vec3(0.0f));
    if (hud->timeLeftPlayerPolice) hud->timeLeftPlayerPolice->SetText("");
  }
  playerManager = CreatePlayerPoliceCar();
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (session) session->player = playerManager;
  if (!playerManager) return;  // logged; the game cannot start without a car
  playerManager->Init(VariantType::Player);
  if (GameManager* game = GameManager::Instance()) {
    Transform* target = playerManager->transform().FindDeep(VehicleNames::kCamTarget);
    game->SetCamera(target ? target->gameObject() : playerManager->gameObject());
    game->ApplyCameraSetting(0);
  }
  // The player drives only once the countdown has ended.
  if (playerManager->playerInput) playerManager->playerInput->SetEnabled(false);
  if (DamageManager* damage = playerManager->damageManager.get()) damage->maxDamage *= kHealthBonus;
  if (session) session->workshopRepairPrice = 0;  // a patrol car is repaired for free
  // The patrol car flashes its light bar and sounds its siren all game.
  if (playerManager->policeEffects) playerManager->policeEffects->SetEnabled(true);
}

void PlayerPoliceModeManager::OnDestroy() {
  if (playerManager || picked > 0) ReportPlayerPolice(*this);
}

PlayerManager* PlayerPoliceModeManager::CreatePlayerPoliceCar() {
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) {
    Log::Error("CreatePlayerPoliceCar: no PlayerListManager; no police car");
    return nullptr;
  }
  const ModeSettings& settings = lists->activeModeSettings;
  PlayerList_Cars* list = lists->GetCarListByType(settings.playerType);
  const int index = lists->playerIndex;
  if (!list || index < 0 || index >= static_cast<int>(list->cars.size())) {
    Log::Error("CreatePlayerPoliceCar: no entry " + std::to_string(index) + " in the " + EnumToName(settings.playerType) +
               " list; no police car");
    return nullptr;
  }
  const PlayerCar& entry = list->cars[static_cast<size_t>(index)];
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  GameObject* spawn = session ? session->GetRandomPlayerSpawnPoint() : nullptr;
  const std::string path = "Player/" + settings.modeTemplateDir + "/" + entry.templateName;
  std::shared_ptr<const Template> tmpl = Resources::Load(path);
  if (!tmpl) {
    Log::Error("CreatePlayerPoliceCar: the template " + path + " is missing; no police car");
    return nullptr;
  }
  // With no spawn point the car starts where this manager stands.
  const Transform& at = spawn ? spawn->transform() : transform();
  GameObject* car = Instantiate(*tmpl, at.position(), at.rotation());
  if (!car) {
    Log::Error("CreatePlayerPoliceCar: the template " + path + " built nothing; no police car");
    return nullptr;
  }
  // The police templates bring a chase driver for the dispatch; the player drives this one.
  if (auto* chase = car->GetComponent<VehicleChaseInput>()) Destroy(chase);
  car->SetName(entry.templateName);
  PlayerPrefs::SetInt("lastUsedCarIndex", index);
  if (auto* pm = car->GetComponent<PlayerManager>()) return pm;
  if (Minimap* minimap = Minimap::Instance()) minimap->RegisterNewMiniMapBlip(car, BlipType::Player);
  Log::Error("Player was instantiated without PlayerManager!");
  return nullptr;
}

bool PlayerPoliceModeManager::IsOffender(const PlayerManager* car) const {
  return car && crazyAI.alive() && crazyAI.get() == car;
}

void PlayerPoliceModeManager::ChooseNextOffenderIn(double seconds) {
  if (nextChoice_) CancelInvoke(nextChoice_);
  nextChoice_ = Invoke(
      [this] {
        nextChoice_ = 0;
        MakeRandomAICrazy();
      },
      seconds);
}

void PlayerPoliceModeManager::MakeRandomAICrazy() {
  // One choice at a time: a call while another is pending replaces it.
  if (nextChoice_) CancelInvoke(nextChoice_);
  nextChoice_ = 0;
  if (GameOver()) {
    Log::Info("MakeRandomAICrazy :: the game is over; no new offender");
    return;
  }
  if (crazyAI) ResetCrazyAI();  // an offender still hunted is let go first: one at a time
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  listOfViablePM.clear();
  for (const Ref<PlayerManager>& car : session->opponents) {
    if (!car.alive() || car == previouslyCrazyAI.get() || car->activeType != VariantType::Ai) continue;
    if (!car->damageManager || car->damageManager->isAIDead) continue;
    listOfViablePM.push_back(car);
  }
  if (listOfViablePM.empty()) {
    Log::Info("MakeRandomAICrazy :: no traffic car can be the offender yet; trying again in " +
              std::to_string(static_cast<int>(kRetrySeconds)) + " s");
    ChooseNextOffenderIn(kRetrySeconds);
    return;
  }
  const Ref<PlayerManager> pick =
      listOfViablePM[static_cast<size_t>(Random::Int(0, static_cast<int>(listOfViablePM.size()) - 1))];
  if (!pick.alive()) {
    Log::Error("Random Crazy AI should not happen");
    ChooseNextOffenderIn(kRetrySeconds);
    return;
  }
  Log::Info("MakeRandomAICrazy :: " + pick->gameObject()->name());
  ++picked;

  timeLeft = kCountdownSeconds;
  Tween::Value(kCountdownSeconds, 0, static_cast<float>(kCountdownSeconds),
               [this](int value) {
                 timeLeft = value;
                 ShowCountdown();
               })
      .SetEase(Ease::Linear)
      .SetId(kCountdownTweenId)
      .SetTarget(this)
      .OnComplete([this] { OnTimeOut(); });
  ShowCountdown();
  ScaleCountdownBar(1.0f);
  if (GlobalReferences* refs = GlobalReferences::Instance()) refs->PlayPoliceSirenYelp();
  if (CanvasManager* hud = CanvasManager::Instance())
    hud->MiddleNotification("CATCH THE OFFENDER!", Color::Red(), kNotificationSeconds);

  crazyAI = pick;
  if (VehicleController* drive = pick->driveController.get()) {
    drive->maxDriveForce = kOffenderDriveForce;
    drive->maxSpeedForward = kOffenderTopSpeed;
    drive->tireFriction = kOffenderTireFriction;
  }
  if (pick->vehicleBotInput) pick->vehicleBotInput->isCrazy = true;
  if (GameObject* arrow = Arrow()) {
    Transform& t = arrow->transform();
    t.SetRotation(Math::Euler(0.0f, 0.0f, 180.0f));  // tip down, at the car
    t.SetPosition(pick->transform().position() + kArrowLift);
    t.SetParent(&pick->transform(), true);
  }
  if (Minimap* minimap = Minimap::Instance()) minimap->RegisterNewMiniMapBlip(pick->gameObject(), BlipType::Target);
}

void PlayerPoliceModeManager::OnTimeOut() {
  ++timedOut;
  ResetCrazyAI();
  ChooseNextOffenderIn(kNextOffenderSeconds);  // no cash is taken
}

void PlayerPoliceModeManager::ResetCrazyAI() {
  Log::Info("ResetCrazyAI");
  Minimap* minimap = Minimap::Instance();
  if (minimap && crazyAI) {
    const GameObject* offender = crazyAI->gameObject();
    for (auto it = minimap->blips.rbegin(); it != minimap->blips.rend(); ++it) {
      if (!it->alive() || (*it)->connectedObject.get() != offender) continue;
      (*it)->DestroyBlip();  // leaves the list as it goes
      break;
    }
  }
  Tween::Kill(kCountdownTweenId, false);
  ScaleCountdownBar(0.0f);
  if (CanvasManager* hud = CanvasManager::Instance())
    if (hud->timeLeftPlayerPolice) hud->timeLeftPlayerPolice->SetText("");  // no stale seconds in the pause
  if (crazyAI) {
    previouslyCrazyAI = crazyAI;
    // The boosted drive force, speed and grip stay on the car; it drives as ordinary traffic again.
    if (crazyAI->vehicleBotInput) crazyAI->vehicleBotInput->isCrazy = false;
  }
  crazyAI.reset();
  if (arrowPointer) {
    arrowPointer->transform().SetParent(&transform(), true);
    arrowPointer->transform().SetPosition(kArrowParking);
  }
}

void PlayerPoliceModeManager::OnCrazyAIKilled() {
  if (!crazyAI) {
    Log::Error("OnCrazyAIKilled: no offender is being hunted; nothing is paid");
    return;
  }
  Log::Info("OnCrazyAIKilled");
  GlobalReferences* refs = GlobalReferences::Instance();
  if (refs) refs->PlayPoliceSirenYelp();
  if (playerManager && playerManager->vehicleNitro) playerManager->vehicleNitro->AddBoost(kCatchNitro);
  ResetCrazyAI();
  if (CanvasManager* hud = CanvasManager::Instance())
    hud->MiddleNotification(Localization::Get("CAR_CRUSHED_BONUS_CASH"), Color::Green(), kNotificationSeconds);
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->GiveCashToPlayer(kCatchReward);
  ++caught;
  Tween::Kill(kCountdownTweenId, false);
  ChooseNextOffenderIn(kNextOffenderSeconds);
}

void PlayerPoliceModeManager::PunishPlayer() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || session->currentSessionCash <= 0) return;
  // The first games' multiplier applies to the fine too; with less cash than that, the session manager
  // takes what there is and no more.
  if (session->GiveCashToPlayer(-kCrashPenalty) < 0) ++penalties;
}

void PlayerPoliceModeManager::ShowCountdown() {
  CanvasManager* hud = CanvasManager::Instance();
  if (!hud) return;
  if (hud->timeLeftForPlayerToDestroyFillImage)
    hud->timeLeftForPlayerToDestroyFillImage->SetFillAmount(static_cast<float>(timeLeft) / kCountdownSeconds);
  if (hud->timeLeftPlayerPolice) hud->timeLeftPlayerPolice->SetText(std::to_string(timeLeft));
}

void PlayerPoliceModeManager::ScaleCountdownBar(float to) {
  CanvasManager* hud = CanvasManager::Instance();
  Image* bar = hud ? hud->timeLeftForPlayerToDestroyFillImage.get() : nullptr;
  if (!bar) return;
  Tween::KillTarget(bar->gameObject());  // a release right after a choice shrinks from where it grew to
  Tween::Scale(bar->transform(), to, kBarScaleSeconds);
}

GameObject* PlayerPoliceModeManager::Arrow() {
  if (arrowPointer.alive()) return arrowPointer.get();
  // The arrow went with a car that was removed while it was marked: a new one from the template.
  auto arrow = Resources::Load(kArrowTemplate);
  if (!arrow) return nullptr;  // the load named the missing template
  arrowPointer = Instantiate(*arrow, kArrowParking, glm::quat(1, 0, 0, 0), &transform());
  return arrowPointer.get();
}
