// The vehicle catalogue for the whole run: the lists found under its object, the chosen mode and vehicle,
// and the active list in the generic form the garage screens read and edit.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "data/GameMode.h"
#include "data/ModeSettings.h"
#include "data/PlayerListBase.h"
#include "data/PlayerList_Cars.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

class PlayerListManager : public Component, public Singleton<PlayerListManager> {
 public:
  GameMode activeGameMode = GameMode::FreeRoam;
  int playerIndex = 0;                          // chosen vehicle in the active list
  int activeModeIndex = 0;                      // the chosen mode's number
  ModeSettings activeModeSettings;
  Ref<PlayerListBase> activeList;               // list of the chosen mode's player kind
  std::vector<GenericProfileRef> activeProfiles;  // activeList in generic form, same order
  std::vector<Ref<PlayerListBase>> playersLists;  // lists found at start

  void Awake() override;
  void Start() override;
  /// Starts early: the lists are found before any other Start reads them.
  int ExecutionPriority() const override { return -90; }

  /// activeList = the list of `type`; for Car and Police, activeProfiles is rebuilt from it.
  void RefreshActiveProfileList(GameModeType type);
  /// The first list of `type`, or nullptr.
  PlayerListBase* GetListByType(GameModeType type) const;
  /// The active list as a car list (its `cars`), or nullptr.
  PlayerList_Cars* ActiveCarList() const;
  /// The first list of `type` as a car list, or nullptr.
  PlayerList_Cars* GetCarListByType(GameModeType type) const;
  /// activeProfiles[playerIndex], or null (logged) when out of range.
  GenericProfileRef GetGenericProfileByPlayerIndex() const;
  GenericProfileRef GetGenericProfileByIndex(int index) const;
  /// Attributes of activeProfiles[index] of kind `type`, in order; pointers good while that profile lives.
  std::vector<GenericProfileAttribute*> GetGenericAttributesByTypeAndIndex(GenericAttributeType type, int index) const;
  /// The profile of the vehicle on show: the showroom's index when there is a showroom, else playerIndex.
  GenericProfileRef GetCurrentActiveProfileForCurrentVehicle() const;
  /// The first attribute of `gpp` (of the current vehicle when null) called `nameKey`, or nullptr.
  GenericProfileAttribute* GetAttributeByKey(const GenericProfileRef& gpp, std::string_view nameKey) const;
  /// The car list's profile of `name`. Leaves the previous list active and activeProfiles holding the car
  /// list's profiles: the caller rebuilds them (RefreshActiveProfileList(activeList->listType)).
  GenericProfileRef GetProfileForCarOnlyVehicleByTemplateName(std::string_view name);
  /// Writes `gpp` back into its entry of the active list and saves the car's profile file.
  void SaveData(const GenericPlayerProfile& gpp, GameModeType type);

  /// The showroom's first step: a playerIndex outside activeProfiles goes back to 0. Returns the index.
  int ResetPlayerIndexIfInvalid();

  int listCount() const { return listCount_; }

 private:
  int listCount_ = 0;
};
