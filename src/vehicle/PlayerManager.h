// The hub of one car, on its root object: it gathers the car's components, starts the car switched off
// (kinematic, nothing running) and turns it into one of its roles — the garage turntable car, the player's
// car, a traffic car or a police car. Other code reaches a car's parts through it. Whoever creates a car
// calls Init once with the role; in the Testing scene the car sets itself up as the player's car.
#pragma once

#include <string>

#include "data/CarProfile.h"
#include "vehicle/CarSetup.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "vehicle/VariantType.h"

class BrakeLights;
class CanvasAI;
class CustomizationManager;
class DamageManager;
class MeshDamage;
class ParticleManager;
class PoliceEffects;
class RigidBody;
class TireEffects;
class VehicleAudio;
class VehicleController;
class VehicleBotInput;
class VehicleChaseInput;
class VehicleNitro;
class VehicleStandardInput;

class PlayerManager : public Component {
 public:
  VariantType activeType = VariantType::Showroom;
  CarProfile profile;  // the car's saved profile; loaded for the Showroom and Player roles only
  CarSetup::Values ownSetup{};  // the Player role's own handling values, before its saved setup is applied
  Ref<VehicleController> driveController;
  Ref<DamageManager> damageManager;
  Ref<RigidBody> rigidBody;
  Ref<VehicleStandardInput> playerInput;
  Ref<VehicleAudio> carAudio;
  Ref<TireEffects> tireEffects;
  Ref<MeshDamage> meshDamage;
  Ref<CanvasAI> canvasAI;
  Ref<CustomizationManager> customizationManager;
  Ref<BrakeLights> brakeLights;
  Ref<ParticleManager> particleManager;  // on the car's effects child
  Ref<VehicleNitro> vehicleNitro;        // every template has one; only the player's car runs it
  Ref<PoliceEffects> policeEffects;      // police templates only: the light bar and siren
  Ref<VehicleBotInput> vehicleBotInput;  // the traffic driver; added by the Ai role switch
  Ref<VehicleChaseInput> vehicleChaseInput;  // police templates only: the chase driver, on in the PoliceAi role
  // The chase driver joins these with the parts of the car that bring it.

  int currentSpeedForwardUpgradeIndex = 0;
  int currentDriveForceUpgradeIndex = 0;
  int currentHealthUpgradeIndex = 0;
  float percentageSpeedForward = 0.0f;  // gain per upgrade level, as a fraction
  float percentageDriveForce = 0.0f;
  float percentageHealth = 0.0f;

  /// In the Testing scenes the car makes itself the player's car once before its first frame.
  void Start() override;

  /// Gathers the components and switches the car into `type`. A car keeps its first role: a second call
  /// is refused with an error line.
  void Init(VariantType type);
  /// Fills the component fields and switches everything off (the rigid body kinematic).
  void GetComponents();
  /// Raises top speed, drive force and damage capacity by the chosen car's bought upgrade levels.
  void ApplyUpgrades();
  /// Moves the car's children (and theirs) from layer "BodyPlayer" to "BodyAi".
  void ChangeOnlyThisCarChildrenLayersToAI();
  /// Tags the car, its children and its detachable parts, and every object of the car that carries a
  /// collider: a collision names the collider's object, which may sit deeper than the root's children.
  void SetTags(const std::string& tagString);

  /// Whether Init has run (a car is switched into one role only).
  bool initialised() const { return initialised_; }

  /// The profile a car without a saved one starts from: every slot at level 0 of 3, upgrades at 1000 and
  /// tuning parts at 750.
  static CarProfile DefaultProfile();

 private:
  CarProfile LoadProfile();
  void SwitchToShowRoomVariant();
  void SwitchToPlayerVariant();
  void SwitchToAiVariant();
  void SwitchToPoliceAiVariant();
  void SetCanvasAIActive(bool active);
  void RemoveStandardInput();

  bool initialised_ = false;
};
