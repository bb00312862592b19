#include "garage/Spawner.h"

#include <string>

#include "data/PlayerListManager.h"
#include "data/ShowroomSeam.h"
#include "garage/ShowroomRotate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/sdk/PlayerPrefs.h"
#include "vehicle/PlayerManager.h"

namespace {
constexpr const char* kDummyCarTag = "DummyCar";
}

void Spawner::Awake() {
  // The hooks count as absent once this spawner is gone (the seam holds it by a Ref).
  ShowroomSeam::Install(this, [this](bool addRotation) { SpawnVehicle(addRotation); }, [this] { return playerIndex; });
}

void Spawner::Start() {
  if (!PlayerPrefs::HasKey("lastUsedCarIndex")) return;
  playerIndex = PlayerPrefs::GetInt("lastUsedCarIndex");
  if (PlayerListManager* lists = PlayerListManager::Instance()) lists->playerIndex = playerIndex;
}

void Spawner::SpawnVehicle(bool addRotation) {
  // Every car left on show goes, not only the first found: two on the turntable would stand in each other.
  for (GameObject* previous : GameObject::FindGameObjectsWithTag(kDummyCarTag)) {
    currentSpawnedVehicle = previous;
    Destroy(previous);
  }

  PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) {
    Log::Error("Spawner: no PlayerListManager, no vehicle to show");
    return;
  }
  const int count = static_cast<int>(lists->activeProfiles.size());
  if (count == 0) {
    Log::Error("Spawner: the active vehicle list is empty, nothing to show");
    return;
  }
  if (lists->playerIndex < 0 || lists->playerIndex >= count || playerIndex < 0 || playerIndex >= count) {
    lists->playerIndex = 0;
    playerIndex = 0;
  }
  // A copy of the handle: the profile stays while the car is built, whatever happens to the list.
  const GenericProfileRef profile = lists->activeProfiles[static_cast<std::size_t>(playerIndex)];
  if (!profile) {
    Log::Error("Spawner: no vehicle profile at index " + std::to_string(playerIndex));
    return;
  }

  const std::string path = "Player/" + lists->activeModeSettings.modeTemplateDir + "/" + profile->profileName;
  Log::Info(path);
  std::shared_ptr<const Template> tmpl = Resources::Load(path);
  if (!tmpl) {
    Log::Error("Spawner: the vehicle template " + path + " is missing, nothing to show");
    return;
  }
  const Transform& at = spawnPoint ? spawnPoint->transform() : transform();
  GameObject* car = Instantiate(*tmpl, at.position(), at.rotation());
  if (!car) {
    Log::Error("Spawner: the vehicle template " + path + " built nothing");
    return;
  }
  currentSpawnedVehicle = car;
  // The saved profile is found by the car's name, which is its template's.
  car->SetName(profile->profileName);
  if (auto* pm = car->GetComponent<PlayerManager>()) {
    pm->Init(VariantType::Showroom);
  } else {
    Log::Error("Spawner: " + path + " has no PlayerManager");
    car->SetTag(kDummyCarTag);  // still replaced by the next one
  }
  if (addRotation) car->AddComponent<ShowroomRotate>();
}
