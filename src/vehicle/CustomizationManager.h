// On a car's root: gathers the car's tuning holders and wheel holders and, when the car gets its role,
// shows the variants and paint of that role — the saved profile's for the player's and the garage's car,
// the first variants and the car's own paint for traffic, the template's for police.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "vehicle/TuningPart.h"

class PlayerManager;
class TuningPartParent;
class VehicleController;
class WheelConfigurator;

class CustomizationManager : public Component {
 public:
  Ref<PlayerManager> playerManager;
  Ref<VehicleController> driveController;
  std::vector<Ref<TuningPartParent>> tuningParts;    // every active holder, hierarchy order
  std::vector<Ref<WheelConfigurator>> wheelsConfigs;  // every active wheel holder
  float addToDistance = 0.0f;  // template: m added to every chase-camera distance when this is the player's car
  float addToHeight = 0.0f;    // template: m added to every chase-camera height
  bool calculatedNewValues = false;  // the camera adjustment has been applied

  /// References, the camera adjustment (once per car) and the holders.
  void Init();
  /// Shows the car's variants for its role.
  void SetUpTuningParts();
  /// Every wheel holder shows its first variant.
  void EnableFirstDefaultWheels();
  /// The first holder of slot `t`, or null.
  TuningPartParent* GetTuningPartByType(TuningPart t) const;

 private:
  void AdjustCamera();
  void ShowProfileParts(bool withWheelColliders);
};
