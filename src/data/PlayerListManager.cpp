/*
 * Gathers the player lists under its object at start and serves one of them as generic profiles
 * for editing. Start fills playersLists; RefreshActiveProfileList then picks activeList and
 * rebuilds activeProfiles, which the index and attribute getters read, so they need a refresh
 * first. Edits are made on the shared generic profiles and reach the list entry and the disk only
 * through SaveData. A refresh replaces activeList and activeProfiles for every user of the
 * manager.
 */
#include "data/PlayerListManager.h"

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "data/ShowroomSeam.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

void PlayerListManager::Awake() {
  if (RegisterPersistent(this)) {
    transform().SetParent(nullptr);
    DontDestroyOnLoad(gameObject());
  } else {
    Destroy(gameObject());
  }
}

void PlayerListManager::Start() {
  // Cleared first so that a second run cannot enter a list twice. The lists keep the order of the
  // children, which decides the one GetListByType finds first.
  playersLists.clear();
  listCount_ = 0;
  Transform& self = transform();
  for (int i = 0; i < self.childCount(); ++i) {
    GameObject* child = self.GetChild(i)->gameObject();
    if (!child->activeSelf()) continue;
    if (PlayerListBase* list = child->GetComponent<PlayerListBase>()) {
      playersLists.emplace_back(list);
      ++listCount_;
    }
  }
  if (listCount_ == 0) Log::Error("No active player lists found...");
}

void PlayerListManager::RefreshActiveProfileList(GameModeType type) {
  PlayerListBase* list = GetListByType(type);
  activeList = list;
  // Other kinds leave activeProfiles alone, so it can still hold an earlier list's profiles
  // although activeList has changed.
  if (type != GameModeType::Car && type != GameModeType::Police) return;
  if (!list) {
    Log::Error("PlayerListManager: no list of kind " + EnumToName(type) + ", the vehicle list is empty");
    // Emptied so that no index can reach the previous list's vehicles.
    activeProfiles.clear();
    return;
  }
  activeProfiles = list->ConvertToGeneric();
}

PlayerListBase* PlayerListManager::GetListByType(GameModeType type) const {
  for (const auto& list : playersLists)
    if (list.alive() && list->listType == type) return list.get();
  return nullptr;
}

PlayerList_Cars* PlayerListManager::ActiveCarList() const { return dynamic_cast<PlayerList_Cars*>(activeList.get()); }

PlayerList_Cars* PlayerListManager::GetCarListByType(GameModeType type) const {
  return dynamic_cast<PlayerList_Cars*>(GetListByType(type));
}

GenericProfileRef PlayerListManager::GetGenericProfileByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(activeProfiles.size())) {
    Log::Error("PlayerListManager: no vehicle profile at index " + std::to_string(index) + " of " +
               std::to_string(activeProfiles.size()));
    return nullptr;
  }
  return activeProfiles[static_cast<std::size_t>(index)];
}

GenericProfileRef PlayerListManager::GetGenericProfileByPlayerIndex() const { return GetGenericProfileByIndex(playerIndex); }

std::vector<GenericProfileAttribute*> PlayerListManager::GetGenericAttributesByTypeAndIndex(GenericAttributeType type,
                                                                                            int index) const {
  std::vector<GenericProfileAttribute*> found;
  if (GenericProfileRef gpp = GetGenericProfileByIndex(index))
    for (auto& a : gpp->values)
      if (a.aType == type) found.push_back(&a);
  return found;
}

GenericProfileRef PlayerListManager::GetCurrentActiveProfileForCurrentVehicle() const {
  // A showroom index of 0 counts as present; one that is out of range gives null and does not fall
  // back on playerIndex.
  return GetGenericProfileByIndex(ShowroomSeam::PlayerIndex().value_or(playerIndex));
}

GenericProfileAttribute* PlayerListManager::GetAttributeByKey(const GenericProfileRef& gpp, std::string_view nameKey) const {
  GenericProfileRef profile = gpp ? gpp : GetCurrentActiveProfileForCurrentVehicle();
  if (!profile) return nullptr;
  for (auto& a : profile->values)
    if (a.aName == nameKey) return &a;
  return nullptr;
}

GenericProfileRef PlayerListManager::GetProfileForCarOnlyVehicleByTemplateName(std::string_view name) {
  const Ref<PlayerListBase> remembered = activeList;
  if (playersLists.empty()) {
    Log::Error("No active player lists found...");
    return nullptr;
  }
  // The first list is the car list; refreshing rebuilds the car profiles from their files.
  activeList = playersLists.front();
  RefreshActiveProfileList(GameModeType::Car);
  GenericProfileRef found;
  for (const auto& gpp : activeProfiles) {
    if (gpp->profileName == name) {
      found = gpp;
      break;
    }
  }
  // Puts back only the list. The result shares ownership of its profile, so it survives the
  // caller's rebuild of activeProfiles.
  activeList = remembered;
  return found;
}

void PlayerListManager::SaveData(const GenericPlayerProfile& gpp, GameModeType type) {
  Log::Info("Saving profile " + gpp.profileName);
  // The type only decides whether to save at all; the entry is looked up by name in activeList,
  // and an unknown name writes nothing.
  if (type != GameModeType::Car && type != GameModeType::Police) return;
  if (!activeList) return;
  if (CarProfile* profile = activeList->ConvertFromGeneric(gpp))
    DataManager::SaveData(*profile, ProfileManager::BasePath(), gpp.profileName);
}

int PlayerListManager::ResetPlayerIndexIfInvalid() {
  // With 3 profiles an index of 5 becomes 0 and 2 stays. An empty list also gives 0, which
  // GetGenericProfileByIndex still rejects.
  if (playerIndex < 0 || playerIndex >= static_cast<int>(activeProfiles.size())) playerIndex = 0;
  return playerIndex;
}
