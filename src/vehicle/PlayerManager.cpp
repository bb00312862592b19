/*
 * Gives a car the one role it keeps: showroom piece, player's car, traffic or police. Init gathers
 * the components, switches most of them off and freezes the body; the role's own method then turns
 * on what it needs and sets tuning, layers and tags. The player's path also loads the saved
 * profile, applies bought upgrades and then the car setup, in that order. The traffic and police
 * paths overwrite the controller's tuning and remove the standard input in favour of a computer
 * driver. Each role sets activeType before it initialises other components, because parts such as
 * the tires choose their layer by it.
 */
#include "vehicle/PlayerManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ai/CarTripRecorder.h"
#include "ai/VehicleBotInput.h"
#include "ai/VehicleChaseInput.h"
#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "session/GameManager.h"
#include "session/LaterFeature.h"
#include "vehicle/BrakeLights.h"
#include "vehicle/CanvasAI.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/ParticleManager.h"
#include "vehicle/PoliceEffects.h"
#include "vehicle/VehicleNitro.h"

namespace {

/// The developers' sandbox scenes, where the one drivable car makes itself the player's car.
bool InTestingScene() {
  const std::string& scene = SceneManager::activeSceneName();
  return scene == "Testing" || scene == "Testing_Zarvo";
}

/// A float as its shortest text ("54.6", "1040").
std::string Number(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

/// `base` raised by `fraction` per bought level.
float Upgraded(float base, float fraction, int level) { return base + base * fraction * static_cast<float>(level); }

// Accepts null, so the role methods can name components that a given car does not have.
void Switch(Component* component, bool enabled) {
  if (component) component->SetEnabled(enabled);
}

// The traffic and police tuning of the vehicle controller.
void TuneAsTraffic(VehicleController& c) {
  c.maxSpeedForward = 20.0f;
  c.maxDriveForce = 3000.0f;
  c.tireFriction = 1.5f;
  // Unlike the fixed values around it, this one scales the template's angle: 35 degrees becomes
  // 70. A second run would double it again, so it relies on a car getting its role once.
  c.maxSteerAngle *= 2.0f;  // traffic turns street corners tighter than a player would
  c.tractionControl = true;
  c.tractionControlRatio = 1.0f;
  c.brakeAssist = true;
  c.brakeAssistRatio = 1.0f;
  c.steeringLimit = true;
  c.steeringLimitRatio = 0.9f;
  c.steeringAssist = true;
  c.steeringAssistRatio = 1.0f;
}

// These are all absolute values, so they replace the template's handling and running this twice
// changes nothing.
void TuneAsPolice(VehicleController& c) {
  c.maxSpeedForward = 75.0f;
  c.maxSpeedReverse = 21.0f;
  c.maxDriveForce = 7800.0f;
  c.tireFriction = 2.5f;
  c.maxSteerAngle = 42.0f;
  c.antiRoll = 0.3f;
  c.aeroDrag = 0.2f;
  c.aeroDownforce = 1.5f;
  c.rollingResistance = 1.0f;
  c.maxDriveSlip = 9.0f;
  c.driveForceToMaxSlip = 3000.0f;
  c.forceCurveShape = 0.725f;
  c.maxBrakeForce = 6600.0f;
  c.brakeForceToMaxSlip = 1000.0f;
  c.maxBrakeSlip = 2.0f;
  c.driveBalance = 0.5f;
  c.brakeBalance = 0.7f;
  c.tireFrictionBalance = 0.55f;
  c.aeroBalance = 0.5f;
  c.handlingBias = 0.53f;
  c.tractionControl = true;
  c.tractionControlRatio = 0.75f;
  c.brakeAssist = true;
  c.brakeAssistRatio = 0.9f;
  c.steeringLimit = false;
  c.steeringAssist = true;
  c.steeringAssistRatio = 0.9f;
}

}  // namespace

void PlayerManager::Start() {
  // A car that was given a role before Start keeps it, and Init is not called just to log an
  // error.
  if (!InTestingScene() || initialised_) return;
  Log::Info("Player variant init in Testing scene....");
  Init(VariantType::Player);
}

void PlayerManager::Init(VariantType type) {
  // A second role would build on the first: upgrades multiply values already raised, and the
  // traffic steering angle would double again.
  if (initialised_) {
    Log::Error("PlayerManager: " + gameObject()->name() + " already plays a role; a car keeps its first one");
    return;
  }
  initialised_ = true;
  GetComponents();
  if (InTestingScene()) {
    Log::Info("Player variant LoadProfile() in Testing scene....");
    // In the sandbox every role gets a profile. Elsewhere the showroom and player roles load their
    // own, and the two computer roles load none.
    profile = LoadProfile();
  }
  switch (type) {
    case VariantType::Showroom: SwitchToShowRoomVariant(); break;
    case VariantType::Player: SwitchToPlayerVariant(); break;
    case VariantType::Ai: SwitchToAiVariant(); break;
    case VariantType::PoliceAi: SwitchToPoliceAiVariant(); break;
  }
}

// Leaves the car in a common resting state, so each role method starts from the same point
// whatever the template had enabled.
void PlayerManager::GetComponents() {
  GameObject& root = *gameObject();
  driveController = root.GetComponent<VehicleController>();
  damageManager = root.GetComponent<DamageManager>();
  rigidBody = root.GetComponent<RigidBody>();
  playerInput = root.GetComponent<VehicleStandardInput>();
  carAudio = root.GetComponent<VehicleAudio>();
  tireEffects = root.GetComponent<TireEffects>();
  meshDamage = root.GetComponent<MeshDamage>();
  // The health bar hangs hidden under the car, so the search takes inactive objects too.
  canvasAI = root.GetComponentInChildren<CanvasAI>(true);
  brakeLights = root.GetComponent<BrakeLights>();
  particleManager = root.GetComponentInChildren<ParticleManager>();
  // Assigned only when found, so a reference set beforehand survives when the root has no nitro.
  if (auto* nitro = root.GetComponent<VehicleNitro>()) vehicleNitro = nitro;
  policeEffects = root.GetComponentInChildren<PoliceEffects>();
  customizationManager = root.GetComponent<CustomizationManager>();
  vehicleChaseInput = root.GetComponent<VehicleChaseInput>();

  for (Component* c : std::initializer_list<Component*>{driveController.get(), damageManager.get(), playerInput.get(),
                                                        carAudio.get(), tireEffects.get(), meshDamage.get(),
                                                        canvasAI.get()})
    Switch(c, false);
  for (Component* c : std::initializer_list<Component*>{brakeLights.get(), particleManager.get(), policeEffects.get(),
                                                        vehicleChaseInput.get()})
    Switch(c, false);  // the nitro keeps its state
  // Physics does not move the car while it is being set up; every role method makes the body
  // dynamic again.
  if (rigidBody) rigidBody->SetKinematic(true);
}

// Describes a car with nothing bought: every slot stands at index 0 of 3 with a zero percentage.
// The three upgrade slots cost 1000 and the seven part slots 750.
CarProfile PlayerManager::DefaultProfile() {
  CarProfile p;
  auto slot = [](GenericAttributeType type, int price) {
    CarUpgrade u;
    u.type = type;
    u.index = 0;
    u.maxIndex = 3;
    u.percValue = 0.0f;
    u.price = price;
    u.color = "Default";
    return u;
  };
  p.driveForce = p.speedForward = p.health = slot(GenericAttributeType::Upgrade, 1000);
  p.bumperFrontPart = p.bumperRearPart = p.hoodPart = p.roofPart = p.spoilerPart = p.tirePart = p.bodyPart =
      slot(GenericAttributeType::Part, 750);
  return p;
}

CarProfile PlayerManager::LoadProfile() {
  // The creators name the instance after its template, which is also the name of its saved profile.
  const std::string& name = gameObject()->name();
  // The instance must still carry its template's name here; a renamed one would miss its file and
  // get the default profile.
  const std::string base = ProfileManager::BasePath();
  if (DataManager::FileExists(base, name)) {
    // A damaged file is set aside and its backup (or a fresh profile) used: never a crash.
    if (auto loaded = DataManager::LoadOrRecover<CarProfile>(base, name, DefaultProfile())) return *loaded;
  }
  Log::Info("No existing profile for car");
  return DefaultProfile();
}

void PlayerManager::SwitchToShowRoomVariant() {
  Log::Info("SwitchToShowRoomVariant");
  profile = LoadProfile();
  activeType = VariantType::Showroom;
  if (customizationManager) {
    customizationManager->Init();
    customizationManager->SetUpTuningParts();
  }
  Switch(driveController.get(), false);
  Switch(damageManager.get(), false);
  if (rigidBody) rigidBody->SetKinematic(false);
  SetCanvasAIActive(false);
  Switch(carAudio.get(), false);
  Switch(tireEffects.get(), false);
  Switch(brakeLights.get(), true);
  Switch(meshDamage.get(), false);
  if (particleManager) {
    // Init runs even though the manager is disabled right after, because it stops any fire, smoke
    // and boost effects.
    particleManager->Init();
    particleManager->SetEnabled(false);
  }
  Switch(vehicleNitro.get(), false);
  // Only the root gets this tag; the other roles go through SetTags, which also tags panels and
  // colliders.
  gameObject()->SetTag("DummyCar");
}

void PlayerManager::SwitchToPlayerVariant() {
  profile = LoadProfile();
  activeType = VariantType::Player;
  if (customizationManager) {
    customizationManager->Init();
    customizationManager->SetUpTuningParts();
  }
  Switch(driveController.get(), true);
  if (damageManager) {
    damageManager->SetEnabled(true);
    damageManager->Init();
    // Half of the template's capacity: the health upgrade below does not move the smoke threshold.
    damageManager->damageWhenSmokeStarts = Math::RoundHalfEven(damageManager->maxDamage * 0.5);
  }
  if (rigidBody) rigidBody->SetKinematic(false);
  for (Component* c : std::initializer_list<Component*>{playerInput.get(), carAudio.get(), tireEffects.get(),
                                                        meshDamage.get()})
    Switch(c, true);
  Switch(brakeLights.get(), true);
  Switch(particleManager.get(), true);
  Switch(vehicleNitro.get(), true);
  if (particleManager) particleManager->Init();
  SetCanvasAIActive(false);
  SetTags("BodyPlayer");
  // Has to come before the values are recorded below, or a reset of the setup would take the
  // bought upgrades away.
  ApplyUpgrades();
  // The car's own handling is kept for the car setup's reset; a test drive drives the car as it comes.
  ownSetup = CarSetup::CarValues(*this);
  // Filled in after CarValues, whose result replaces the whole set.
  if (vehicleNitro) ownSetup[static_cast<size_t>(ConfigType::Nitro)] = vehicleNitro->ownValue();
  GameManager* game = GameManager::Instance();
  // An empty profile stands in on a test drive, so the saved setup is not used, though the
  // upgrades above still count. Without a GameManager the car's own profile applies.
  CarSetup::Apply(*this, game && game->isTestDrive ? CarProfile{} : profile, ownSetup);
}

void PlayerManager::SwitchToAiVariant() {
  activeType = VariantType::Ai;
  if (customizationManager) {
    customizationManager->Init();
    customizationManager->SetUpTuningParts();
    customizationManager->EnableFirstDefaultWheels();
  }
  Switch(driveController.get(), true);
  if (damageManager) {
    damageManager->SetEnabled(true);
    damageManager->Init();
    // Replaces the template's capacity, so traffic cars of every model start from the same figure;
    // it is scaled down further below.
    damageManager->maxDamage = 1000.0f;
  }
  if (rigidBody) rigidBody->SetKinematic(false);
  Switch(brakeLights.get(), true);
  Switch(playerInput.get(), false);
  for (Component* c : std::initializer_list<Component*>{carAudio.get(), tireEffects.get(), meshDamage.get()})
    Switch(c, true);
  Switch(particleManager.get(), true);
  if (particleManager) particleManager->Init();
  ChangeOnlyThisCarChildrenLayersToAI();
  if (driveController) TuneAsTraffic(*driveController);
  // The traffic driver is added here, while the police role switches on a chase input that must
  // already sit on the root.
  auto* driver = gameObject()->AddComponent<VehicleBotInput>();
  vehicleBotInput = driver;
  driver->useNavigator = true;
  driver->GetTarget();
  driver->antiRollFactor = 50.0f;
  CarTripRecorder::Attach(*gameObject(), CarTripKind::Traffic);
  Switch(vehicleNitro.get(), false);
  if (damageManager) {
    // 1000 becomes 350, and the smoke threshold follows at 175. The threshold must be computed
    // after the scaling; taken from 1000 it would be 500, more than the car's whole capacity.
    damageManager->maxDamage *= 0.35f;
    damageManager->damageWhenSmokeStarts = Math::RoundHalfEven(damageManager->maxDamage * 0.5);
  }
  RemoveStandardInput();
  SetTags("BodyAi");
  SetCanvasAIActive(true);
}

void PlayerManager::SwitchToPoliceAiVariant() {
  Log::Info("SwitchToPoliceAiVariant");
  activeType = VariantType::PoliceAi;
  if (customizationManager) {
    customizationManager->Init();
    customizationManager->SetUpTuningParts();
    customizationManager->EnableFirstDefaultWheels();
  }
  Switch(driveController.get(), true);
  if (driveController) TuneAsPolice(*driveController);
  if (damageManager) {
    damageManager->SetEnabled(true);
    damageManager->Init();
    // Police cars keep the full 1000, nearly three times what a traffic car has, so their smoke
    // threshold below comes to 500.
    damageManager->maxDamage = 1000.0f;
  }
  if (rigidBody) {
    rigidBody->SetKinematic(false);
    rigidBody->SetMass(1500.0f);
  }
  Switch(brakeLights.get(), true);
  Switch(playerInput.get(), false);
  for (Component* c : std::initializer_list<Component*>{carAudio.get(), tireEffects.get(), meshDamage.get()})
    Switch(c, true);
  Switch(particleManager.get(), true);
  if (particleManager) particleManager->Init();
  ChangeOnlyThisCarChildrenLayersToAI();  // police cars share the traffic's layer
  // A police car whose root lacks this component gets no computer driver from this method.
  Switch(vehicleChaseInput.get(), true);
  CarTripRecorder::Attach(*gameObject(), CarTripKind::Police);
  Switch(vehicleNitro.get(), false);
  Switch(policeEffects.get(), true);  // the light bar flashes and the siren sounds only on the chase
  if (damageManager) damageManager->damageWhenSmokeStarts = Math::RoundHalfEven(damageManager->maxDamage * 0.5);
  RemoveStandardInput();
  // The tag is what sets police cars apart from traffic, since both use the same layer.
  SetTags("BodyPolice");
  SetCanvasAIActive(true);
}

// Raises the template's top speed, drive force and capacity by the levels bought for the chosen
// car. The results are written back over the values they came from, so a second call would raise
// them again.
void PlayerManager::ApplyUpgrades() {
  Log::Info("APPLYING NEW UPGRADE VALUES");
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) {
    LaterFeature::LogOnce("No PlayerListManager: the car keeps its template's top speed, drive force and capacity");
    return;
  }
  const GenericProfileRef chosen = lists->GetGenericProfileByPlayerIndex();
  if (!chosen) return;  // logged by the list manager
  // When the profile lacks a key, the level and fraction keep the values they had.
  auto read = [&](const char* key, int& level, float& fraction) {
    if (const GenericProfileAttribute* a = lists->GetAttributeByKey(chosen, key)) {
      // A hand-edited file never gives more than the levels there are, nor less than none.
      level = std::clamp(a->aIndex, 0, std::max(0, a->aMaxIndex));
      fraction = a->aPerc * 0.01f;
    }
  };
  read("speedForward", currentSpeedForwardUpgradeIndex, percentageSpeedForward);
  read("driveForce", currentDriveForceUpgradeIndex, percentageDriveForce);
  read("health", currentHealthUpgradeIndex, percentageHealth);
  if (driveController) {
    // Levels add up and do not compound: a speed of 50 with two levels of 5% becomes 55.
    driveController->maxSpeedForward =
        Upgraded(driveController->maxSpeedForward, percentageSpeedForward, currentSpeedForwardUpgradeIndex);
    Log::Info("NEW maxSpeedForward: " + Number(driveController->maxSpeedForward));
    driveController->maxDriveForce =
        Upgraded(driveController->maxDriveForce, percentageDriveForce, currentDriveForceUpgradeIndex);
    Log::Info("NEW calculatedMaxDriveForce: " + Number(driveController->maxDriveForce));
  }
  if (damageManager) {
    // Comes after the damage manager's Init and the smoke threshold, so only the capacity grows.
    damageManager->maxDamage = Upgraded(damageManager->maxDamage, percentageHealth, currentHealthUpgradeIndex);
    Log::Info("NEW baseMaxDamage: " + Number(damageManager->maxDamage));
  }
}

void PlayerManager::ChangeOnlyThisCarChildrenLayersToAI() {
  const int player = Layers::NameToLayer("BodyPlayer");
  const int ai = Layers::NameToLayer("BodyAi");
  // Both layers are checked before anything is moved, so a missing name leaves the car's layers
  // untouched.
  if (player < 0 || ai < 0) {
    Log::Error("PlayerManager: the layers BodyPlayer and BodyAi are not named");
    return;
  }
  for (Transform* child : transform().children()) {
    GameObject* c = child->gameObject();
    // A child on another layer is skipped together with its own children, even if those are on the
    // player's layer. Objects deeper than grandchildren are not visited.
    if (c->layer() != player) continue;
    c->SetLayer(ai);
    for (Transform* grandChild : child->children())
      if (grandChild->gameObject()->layer() == player) grandChild->gameObject()->SetLayer(ai);
  }
}

void PlayerManager::SetTags(const std::string& tagString) {
  gameObject()->SetTag(tagString);
  // The car is expected to be the top of its hierarchy: the children tagged here are those of the
  // topmost object, whichever that is.
  Transform* top = transform().root();
  for (Transform* child : top->children()) child->gameObject()->SetTag(tagString);
  // The loose panels carry the car's tag wherever they hang. A collision reports the collider's own
  // object (the hull sits below the body holder), so every collider's object carries the tag as well.
  for (DetachablePart* part : gameObject()->GetComponentsInChildren<DetachablePart>(true)) part->gameObject()->SetTag(tagString);
  // The damage manager's list also reaches panels that no longer hang below the car, which the
  // search above cannot find.
  if (damageManager)
    for (const Ref<DetachablePart>& part : damageManager->detachableParts)
      if (part) part->gameObject()->SetTag(tagString);
  // The search includes inactive objects, so a collider switched on later already has the right
  // tag.
  for (Collider* collider : gameObject()->GetComponentsInChildren<Collider>(true))
    collider->gameObject()->SetTag(tagString);
}

void PlayerManager::SetCanvasAIActive(bool active) {
  if (canvasAI) canvasAI->gameObject()->SetActive(active);
}

void PlayerManager::RemoveStandardInput() {
  if (!playerInput) return;
  Destroy(playerInput.get());
  // Clearing the reference makes a repeated call do nothing and keeps later code from using the
  // destroyed input.
  playerInput.reset();
}
