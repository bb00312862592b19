// The menu's showroom: it keeps the index of the vehicle on show (which the garage screens move) and puts
// that vehicle of the active list on the turntable, replacing the one shown before. While it lives, the
// data managers reach it through ShowroomSeam.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

class GameObject;

class Spawner : public Component, public Singleton<Spawner> {
 public:
  int playerIndex = 0;                  // the vehicle on show, an index of PlayerListManager.activeProfiles
  Ref<GameObject> currentSpawnedVehicle;  // the showroom car
  Ref<GameObject> spawnPoint;           // where the showroom car stands; the spawner's own place when absent

  void Awake() override;
  /// Restores the last vehicle played ("lastUsedCarIndex") before the menu puts it on show.
  void Start() override;
  /// Starts right after the data managers, before the menu's views place the first car.
  int ExecutionPriority() const override { return -80; }

  /// Puts the chosen vehicle on show in the Showroom role, tagged "DummyCar", turning when `addRotation`.
  /// An index outside the active list goes back to the first vehicle; an empty list shows nothing.
  void SpawnVehicle(bool addRotation);
};
