// How the data managers reach the menu's showroom (the Spawner with the turntable car) without depending on
// the vehicle code: the Spawner installs these hooks while it lives; once it is gone they count as absent.
#pragma once
#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ShowroomSeam {
 public:
  /// Called by the Spawner when it wakes: `spawnVehicle(addRotation)` places the chosen vehicle on the
  /// turntable, `playerIndex()` is the showroom's index.
  static void Install(Component* spawner, std::function<void(bool)> spawnVehicle, std::function<int()> playerIndex) {
    owner_ = spawner;
    spawnVehicle_ = std::move(spawnVehicle);
    playerIndex_ = std::move(playerIndex);
  }
  static bool Present() { return owner_.alive() && spawnVehicle_ && playerIndex_; }
  /// Spawner.SpawnVehicle(addRotation), when a showroom exists; false otherwise.
  static bool SpawnVehicle(bool addRotation) {
    if (!Present()) return false;
    spawnVehicle_(addRotation);
    return true;
  }
  /// Spawner.playerIndex, when a showroom exists.
  static std::optional<int> PlayerIndex() {
    if (!Present()) return std::nullopt;
    return playerIndex_();
  }

 private:
  static inline Ref<Component> owner_;
  static inline std::function<void(bool)> spawnVehicle_;
  static inline std::function<int()> playerIndex_;
};
