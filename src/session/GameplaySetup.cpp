/*
 * Builds the objects of the gameplay scene in code and wires them together. BuildGameplay creates
 * the HUD, shared references, camera, game manager, clock and session manager in turn, copies the
 * options into their fields, then adds the garage, the wanted level and the mode managers, and
 * returns the main ones in a GameplayObjects. Spawn layouts become child objects under a holder,
 * and the managers receive only the holder. SelectGame builds nothing: it records the chosen mode
 * and car in the run-wide managers.
 */
#include "session/GameplaySetup.h"

#include "content/ContentSprites.h"
#include "content/sounds/ClipLibrary.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "hud/CanvasManager.h"
#include "hud/HudBuilder.h"
#include "modes/PickupTemplates.h"
#include "modes/DeliverySetup.h"
#include "modes/SurvivalSetup.h"
#include "modes/PlayerPoliceModeManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/vehicle/VehicleCamera.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "session/WorkshopGarage.h"
#include "session/TimeManager.h"

namespace {

// Makes one child per pose, in list order and named with its index, turned only about the vertical
// axis. An empty list still gives a holder, just without children. The points themselves start
// childless, which matters for pickups: a spot that has a child counts as taken.
GameObject* Points(const std::string& name, Transform* parent, const std::vector<SpawnPose>& poses) {
  GameObject* holder = GameObject::Create(name, parent);
  for (size_t i = 0; i < poses.size(); ++i) {
    GameObject* point = GameObject::Create(name + std::to_string(i), &holder->transform());
    point->transform().SetPositionAndRotation(poses[i].position, Math::Euler(0.0f, poses[i].yawDegrees, 0.0f));
  }
  return holder;
}

/// The wanted level's manager: star level n keeps n police cars chasing, of car level n or lower; every
/// police car of the catalogue is offered at its place in the list (the first at level 1).
WantedManager* BuildWantedManager(const GameplaySetupOptions& options, CanvasManager* hud) {
  GameObject* object = GameObject::Create("WantedManager");
  auto* wanted = object->AddComponent<WantedManager>();
  // Level 3, for example, adds {3, 3, 3}. The levels start at 1, so the entry for level n sits at
  // index n - 1.
  for (int level = 1; level <= WantedManager::kMaxLevel; ++level) wanted->starsSettings.push_back({level, level, level});
  // Without the list manager or a police list, carSettings stays empty while the star levels are
  // still set. The order of the catalogue decides the car level: index 0 becomes level 1, index 4
  // level 5.
  if (PlayerListManager* lists = PlayerListManager::Instance())
    if (PlayerList_Cars* police = lists->GetCarListByType(GameModeType::Police))
      for (size_t i = 0; i < police->cars.size(); ++i)
        wanted->carSettings.push_back({Resources::Load("Player/Police/" + police->cars[i].templateName),
                                       static_cast<int>(i) + 1});
  wanted->policeSpawnParent = Points("PoliceSpawnPoints", &object->transform(), options.policeSpawnPoints);
  if (hud) wanted->stars = hud->stars;
  return wanted;
}

}  // namespace

// The order matters: ChangeCamera steps through the settings by index, so with these it goes Near,
// Far, Low and back to Near.
std::vector<CameraSetting> GameplaySetupOptions::DefaultCameraSettings() {
  return {{"Near", 6.5f, 2.2f}, {"Far", 10.0f, 3.6f}, {"Low", 3.8f, 1.4f}};
}

// Fills only templates, sprites and clips. The 2D audio source belongs to a scene object, so the
// caller sets it.
void FillGlobalReferences(GlobalReferences& r) {
  r.confettiTemplate = Resources::Load("Effects/Confetti");
  r.explosionTemplate = Resources::Load("Effects/Explosion");
  r.carExplosionTemplate = Resources::Load("Effects/CarExplosion");
  r.healthSprite = ContentSprites::Health();
  r.starSprite = ContentSprites::Star();
  r.packageSprite = ContentSprites::Package();
  r.deliveryLocationSprite = ContentSprites::DeliveryLocation();
  r.workShopSprite = ContentSprites::Workshop();
  r.greenBarSprite = ContentSprites::GreenBar();
  r.yellowBarSprite = ContentSprites::YellowBar();
  r.redBarSprite = ContentSprites::RedBar();
  r.carExplosionAC = ClipLibrary::Get(ClipLibrary::kCarExplosion);
  r.wantedLevelChangeBeepAC = ClipLibrary::Get(ClipLibrary::kWantedLevelBeep);
  r.countdown1AC = ClipLibrary::Get(ClipLibrary::kCountdownBeep);
  r.countdownDoneAC = ClipLibrary::Get(ClipLibrary::kCountdownGo);
  r.wrenchAC = ClipLibrary::Get(ClipLibrary::kWrench);
  r.onStarPickedUpAC = ClipLibrary::Get(ClipLibrary::kStarChime);
  r.kachingAC = ClipLibrary::Get(ClipLibrary::kCashRegister);
  r.policeSirenYelps = ClipLibrary::PoliceYelps();
  r.policeClips = ClipLibrary::PoliceSirens();
}

GameplayObjects BuildGameplay(const GameplaySetupOptions& options) {
  // Declared first and so destroyed last, after every object below exists and has its fields set.
  // Keep it ahead of the other locals.
  WakeBatch batch;
  GameplayObjects made;
  // The HUD first: the session manager's set-up reaches into it.
  if (options.withHud) made.hud = BuildHud();

  GameObject* refsObject = GameObject::Create("GlobalReferences");
  auto* refs = refsObject->AddComponent<GlobalReferences>();
  auto* source = refsObject->AddComponent<AudioSource>();
  source->spatial = false;  // interface sounds are not placed in the world
  refs->globalAudioSource2d = source;
  FillGlobalReferences(*refs);
  made.references = refs;

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->farClipPlane = 900.0f;
  camera->cullingMask &= ~Layers::GetMask({"Minimap"});  // the markers are the map camera's alone
  cameraObject->AddComponent<AudioListener>();
  auto* follow = cameraObject->AddComponent<VehicleCamera>();
  follow->obstacleMask = options.cameraObstacleMask;
  made.camera = follow;

  auto* game = GameObject::Create("GameManager")->AddComponent<GameManager>();
  game->cameraSettings = options.cameraSettings;
  // No target is set here. GameManager::SetCamera assigns one through this reference and does
  // nothing while it is null.
  game->vehicleCamera = follow;
  made.game = game;

  made.clock = GameObject::Create("TimeManager")->AddComponent<TimeManager>();

  GameObject* sessionObject = GameObject::Create("FreeRoamManagerCar");
  Transform* s = &sessionObject->transform();
  auto* session = sessionObject->AddComponent<FreeRoamManagerCar>();
  session->maxGameTime = options.maxGameTime;
  // The cap that RepeatingSpawnAI tests before each new car.
  session->maxAiCars = options.maxAiCars;
  session->playerSpawnPosParent = Points("PlayerSpawnPoints", s, options.playerSpawnPoints);
  // These points serve twice: new traffic starts at them, and cars left behind are moved to them.
  // A move needs a point in the cone ahead, under 500 m and over 100 m away. If a pass finds no
  // point ahead within 500 m, relocation stops for the rest of the game, so the layout should
  // cover the whole drivable area.
  session->aiSpawnPosParent = Points("AiSpawnPoints", s, options.aiSpawnPoints);
  std::vector<SpawnPose> pickups;
  // Pickup spots carry no direction, and PlacePickups gives each pickup the identity rotation
  // anyway, so a yaw of 0 loses nothing.
  for (const glm::vec3& p : options.pickupSpots) pickups.push_back({p, 0.0f});
  session->pickupSpawnPosParent = Points("PickupSpawnPoints", s, pickups);
  // A missing template becomes null instead of a failed load. PlacePickups skips a null kind and
  // the other kinds are still placed.
  const auto pickupTemplate = [](const char* path) { return Resources::Exists(path) ? Resources::Load(path) : nullptr; };
  session->healthPickupTemplate = pickupTemplate(PickupTemplates::kHealth);
  session->bombPickupTemplate = pickupTemplate(PickupTemplates::kBomb);
  session->coinPickupTemplate = pickupTemplate(PickupTemplates::kCoin);
  session->starPickupTemplate = pickupTemplate(PickupTemplates::kStar);
  // These are upper limits: placing ends early when no free spot is left. Health is placed first,
  // then bombs, coins and stars, so the later kinds go short. Survival and Delivery place none,
  // and stars appear only in PoliceRun.
  session->maxHealthPickups = options.maxHealthPickups;
  session->maxBombPickups = options.maxBombPickups;
  session->maxCoinPickups = options.maxCoinPickups;
  session->maxStarPickups = options.maxStarPickups;
  // Without a root from the options an empty one is made under the session object, so the session
  // gets a root either way.
  session->workshopsRoot = options.workshopsRoot ? options.workshopsRoot : Ref<GameObject>(GameObject::Create("Workshops", s));
  BuildWorkshopGarage(*session, s);
  made.session = session;
  // The HUD pointer is null when the options leave the HUD out; the wanted manager's stars are
  // then not assigned.
  made.wanted = BuildWantedManager(options, made.hud.get());
  BuildDeliveryMode();
  SurvivalSetup::Build();  // the checkpoints' manager and the arrow over the car; off outside survival
  BuildPlayerPoliceModeManager();  // switches itself off outside the police patrol
  return made;
}

bool SelectGame(GameMode mode, int carIndex) {
  ModeManager* modes = ModeManager::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!modes || !lists) {
    Log::Error("SelectGame: the run-wide managers are missing");
    return false;
  }
  // Tested before anything is changed, so an unknown mode leaves the earlier selection in place.
  bool known = false;
  for (const ModeSettings& m : modes->modeSettings) known = known || m.gameMode == mode;
  if (!known) {
    Log::Error("SelectGame: no settings for mode " + EnumToName(mode));
    return false;
  }
  // The mode is switched before the cars are counted, because the index is checked against the
  // active list. A rejected car index therefore returns false with the new mode already active and
  // playerIndex unchanged.
  modes->SetActiveModeIndex(mode);
  const int count = static_cast<int>(lists->activeProfiles.size());
  // With five cars the valid indices are 0 to 4; an empty list rejects every index.
  if (carIndex < 0 || carIndex >= count) {
    Log::Error("SelectGame: there is no car " + std::to_string(carIndex) + " in the list of " + EnumToName(mode) +
               " (" + std::to_string(count) + " cars)");
    return false;
  }
  lists->playerIndex = carIndex;
  return true;
}
