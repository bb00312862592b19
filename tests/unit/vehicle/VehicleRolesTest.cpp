// A car from its template in each of its four roles, on the real engine: what runs, how it is tuned, which
// layers and tags its parts carry, and the player's car's saved profile and bought upgrades.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "LogFragments.h"
#include "PhysicsFixtures.h"
#include "TempDataFolder.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "session/GameplaySetup.h"
#include "session/LaterFeature.h"
#include "vehicle/CanvasAI.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

namespace N = VehicleNames;

class VehicleRolesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LaterFeature::ForgetLogged();
    fixtures::MakeFlatGround(200.0f);
  }
  /// A car from its template path, named as its creators name it (after its template).
  GameObject* Spawn(const std::string& path, const std::string& name, glm::vec3 at = {0, 0.05f, 0}) {
    auto tmpl = Resources::Load(path);
    EXPECT_NE(tmpl, nullptr) << path;
    if (!tmpl) return nullptr;
    GameObject* car = Instantiate(*tmpl, at, glm::quat(1, 0, 0, 0));
    car->SetName(name);
    return car;
  }
  TempDataFolder data;
};

int Layer(const char* name) { return Layers::NameToLayer(name); }

TEST_F(VehicleRolesTest, EachRoleRunsItsPartsOnItsLayersAndTags) {
  struct Row {
    VariantType role;
    const char* path;
    bool drives;           // controller, damage model, sound, tire effects and mesh damage run
    bool playerControls;   // the standard input is on the car (off: removed for computer cars)
    bool healthBar;
    const char* tag;       // on the root and on the hull collider's object
    const char* childLayer;
    float maxDamage;       // -1: the car file's
    int smokeFrom;         // -1: half of the car file's
  };
  const Row rows[] = {
      {VariantType::Showroom, "Player/Vehicles/Sedan_Regent", false, true, false, "DummyCar", "BodyPlayer", -1, 0},
      {VariantType::Player, "Player/Vehicles/Sedan_Regent", true, true, false, "BodyPlayer", "BodyPlayer", -1, -1},
      {VariantType::Ai, "Player/Vehicles/Sedan_Regent", true, false, true, "BodyAi", "BodyAi", 350, 175},
      {VariantType::PoliceAi, "Player/Police/Police_Interceptor", true, false, true, "BodyPolice", "BodyAi", 1000, 500},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(EnumToName(r.role));
    GameObject* car = Spawn(r.path, "Car");
    ASSERT_NE(car, nullptr);
    const float fileMaxDamage = car->GetComponent<DamageManager>()->maxDamage;
    const float templateSteer = car->GetComponent<VehicleController>()->maxSteerAngle;
    // A child on another layer keeps it whatever the role.
    GameObject* lamp = car->transform().FindDeep(N::kHeadLights)->gameObject();
    lamp->SetLayer(Layer("Default"));
    auto* pm = car->GetComponent<PlayerManager>();
    ASSERT_NE(pm, nullptr);
    pm->Init(r.role);
    StepFrames(1);

    EXPECT_EQ(pm->activeType, r.role);
    EXPECT_FALSE(car->GetComponent<RigidBody>()->isKinematic());
    EXPECT_EQ(car->GetComponent<VehicleController>()->enabled(), r.drives);
    EXPECT_EQ(car->GetComponent<DamageManager>()->enabled(), r.drives);
    EXPECT_EQ(car->GetComponent<VehicleAudio>()->enabled(), r.drives);
    EXPECT_EQ(car->GetComponent<TireEffects>()->enabled(), r.drives);
    EXPECT_EQ(car->GetComponent<MeshDamage>()->enabled(), r.drives);
    auto* input = car->GetComponent<VehicleStandardInput>();
    EXPECT_EQ(input != nullptr, r.playerControls);
    if (input) {
      EXPECT_EQ(input->enabled(), r.role == VariantType::Player);
    }
    EXPECT_EQ(car->transform().FindDeep(N::kHealthBar)->gameObject()->activeSelf(), r.healthBar);

    EXPECT_EQ(car->tag(), r.tag);
    if (r.role != VariantType::Showroom) {
      GameObject* hull = car->GetComponentInChildren<MeshCollider>()->gameObject();
      EXPECT_NE(hull->transform().parent(), &car->transform()) << "the hull sits below the body holder";
      EXPECT_EQ(hull->tag(), r.tag) << "a collision names the hull's object: it carries the car's tag";
      EXPECT_EQ(hull->layer(), Layer(r.childLayer));
    }
    EXPECT_EQ(car->transform().FindDeep(N::kDoorLeft)->gameObject()->layer(), Layer(r.childLayer));
    EXPECT_EQ(lamp->layer(), Layer("Default"));

    const auto* damage = car->GetComponent<DamageManager>();
    EXPECT_FLOAT_EQ(damage->maxDamage, r.maxDamage < 0 ? fileMaxDamage : r.maxDamage);
    EXPECT_EQ(damage->damageWhenSmokeStarts, r.smokeFrom < 0 ? Math::RoundHalfEven(fileMaxDamage / 2) : r.smokeFrom);
    EXPECT_EQ(damage->isAI, r.role == VariantType::Ai || r.role == VariantType::PoliceAi);
    const auto* controller = car->GetComponent<VehicleController>();
    if (r.role == VariantType::Ai) {
      EXPECT_FLOAT_EQ(controller->maxSpeedForward, 20.0f);
      EXPECT_FLOAT_EQ(controller->maxDriveForce, 3000.0f);
      EXPECT_FLOAT_EQ(controller->tireFriction, 1.5f);
      EXPECT_FLOAT_EQ(controller->maxSteerAngle, templateSteer * 2.0f);
      EXPECT_FLOAT_EQ(controller->steeringLimitRatio, 0.9f);
    }
    if (r.role == VariantType::PoliceAi) {
      EXPECT_FLOAT_EQ(controller->maxSpeedForward, 75.0f);
      EXPECT_FLOAT_EQ(controller->maxSpeedReverse, 21.0f);
      EXPECT_FLOAT_EQ(controller->maxDriveForce, 7800.0f);
      EXPECT_FLOAT_EQ(controller->maxSteerAngle, 42.0f);
      EXPECT_FALSE(controller->steeringLimit);
      EXPECT_FLOAT_EQ(car->GetComponent<RigidBody>()->mass(), 1500.0f);
    }
    Destroy(car);
    StepFrames(1);
  }
}

// Until its creator gives it a role a car from its template is scenery: its controls and damage are off,
// so what drives it (a test, a future driver) is not overwritten, and it stays in the role it got first.
TEST_F(VehicleRolesTest, ACarStaysInertUntilItGetsOneRole) {
  GameObject* car = Spawn("Player/Vehicles/Sedan_Regent", "Sedan_Regent");
  auto* controller = car->GetComponent<VehicleController>();
  StepFrames(3);
  controller->throttleInput = 0.7f;
  StepFrames(3);
  EXPECT_FLOAT_EQ(controller->throttleInput, 0.7f) << "the player's controls are off";
  auto* pm = car->GetComponent<PlayerManager>();
  EXPECT_FALSE(pm->initialised());
  EXPECT_FALSE(car->GetComponent<DamageManager>()->enabled());
  EXPECT_NE(car->transform().FindDeep(N::kHealthBar)->gameObject()->GetComponent<CanvasAI>(), nullptr);

  pm->Init(VariantType::Ai);
  LogCapture log;
  pm->Init(VariantType::Player);
  EXPECT_TRUE(log.HasErrors());
  EXPECT_EQ(pm->activeType, VariantType::Ai);
  EXPECT_EQ(car->tag(), "BodyAi");
}

// The player's car loads its own saved profile (by its template's name) and takes the chosen car's bought
// upgrades; the smoke threshold stays at half of the car file's capacity.
TEST_F(VehicleRolesTest, PlayersCarLoadsItsProfileAndAppliesTheBoughtUpgrades) {
  struct Row {
    const char* label;
    int speedLevel, healthLevel;
    const char* fileText;  // the car's saved profile as found on disk; null: none
    float speedFactor, damageFactor;
    bool logsNoProfile;
    int savedSpeedLevel = -1;  // the level in the file when it differs from the one applied
  };
  const Row rows[] = {
      {"no saved profile", 0, 0, nullptr, 1.0f, 1.0f, true},
      {"levels bought", 2, 3, "", 1.12f, 1.3f, false},
      {"damaged file", 0, 0, "{ not json", 1.0f, 1.0f, false},
      {"a level past the maximum gives the maximum's bonus", 3, 0, "", 1.18f, 1.0f, false, 5},
      {"a negative level gives none", 0, 0, "", 1.0f, 1.0f, false, -2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    std::filesystem::remove_all(data.path() / "DataCache");
    CarProfile saved = PlayerManager::DefaultProfile();
    saved.speedForward.index = r.savedSpeedLevel != -1 ? r.savedSpeedLevel : r.speedLevel;
    saved.speedForward.percValue = 6.0f;
    saved.health.index = r.healthLevel;
    saved.health.percValue = 10.0f;
    if (r.fileText && std::string(r.fileText).empty()) DataManager::SaveData(saved, "P1", "Compact_Pico");
    else if (r.fileText) data.Write("DataCache/P1/Compact_Pico.json", r.fileText);
    {
      WakeBatch batch;
      Catalogue::CreateManagers();
    }
    StepFrames(1);
    ASSERT_TRUE(SelectGame(GameMode::FreeRoam, 0));
    ASSERT_EQ(PlayerListManager::Instance()->ActiveCarList()->cars[0].templateName, "Compact_Pico");

    GameObject* car = Spawn("Player/Vehicles/Compact_Pico", "Compact_Pico");
    const float baseSpeed = car->GetComponent<VehicleController>()->maxSpeedForward;
    const float baseDamage = car->GetComponent<DamageManager>()->maxDamage;
    LogCapture log;
    auto* pm = car->GetComponent<PlayerManager>();
    pm->Init(VariantType::Player);
    EXPECT_EQ(log.Contains("No existing profile for car"), r.logsNoProfile);
    EXPECT_TRUE(log.Contains("APPLYING NEW UPGRADE VALUES"));
    EXPECT_EQ(pm->currentSpeedForwardUpgradeIndex, r.speedLevel);
    EXPECT_EQ(pm->currentHealthUpgradeIndex, r.healthLevel);
    EXPECT_NEAR(car->GetComponent<VehicleController>()->maxSpeedForward, baseSpeed * r.speedFactor, 1e-3);
    EXPECT_NEAR(car->GetComponent<DamageManager>()->maxDamage, baseDamage * r.damageFactor, 1e-3);
    EXPECT_EQ(car->GetComponent<DamageManager>()->damageWhenSmokeStarts, Math::RoundHalfEven(baseDamage / 2));
    if (!r.fileText) EXPECT_EQ(pm->profile, PlayerManager::DefaultProfile());
    else if (std::string(r.fileText).empty()) EXPECT_EQ(pm->profile, saved);
    else  // set aside and recovered, never a crash
      EXPECT_EQ(pm->profile, PlayerListManager::Instance()->ActiveCarList()->cars[0].profile);
    EXPECT_TRUE(log.ContainsFragment("NEW baseMaxDamage: "));
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

// In the developers' Testing scene the one drivable car becomes the player's car by itself, once, with the
// two log lines; scenery cars built without the game's recipe never do, and the missing managers are
// skipped.
TEST_F(VehicleRolesTest, InTheTestingSceneTheDrivableCarMakesItselfThePlayers) {
  SceneManager::RegisterScene(3, "Testing", [] {
    fixtures::MakeFlatGround(200.0f);
    auto tmpl = Resources::Load("Player/Vehicles/Sedan_Regent");
    Instantiate(*tmpl, {0, 0.05f, 0}, glm::quat(1, 0, 0, 0))->SetName("Sedan_Regent");
    VehicleBuilder::Build(VehicleTemplates::Find("Sedan_Regent", false))->SetName("Parked");
  });
  LogCapture log;
  SceneManager::LoadScene(3);
  StepFrames(3);
  EXPECT_EQ(log.Count("Player variant init in Testing scene...."), 1);
  EXPECT_EQ(log.Count("Player variant LoadProfile() in Testing scene...."), 1);
  auto* car = GameObject::Find("Sedan_Regent")->GetComponent<PlayerManager>();
  EXPECT_EQ(car->activeType, VariantType::Player);
  EXPECT_EQ(GameObject::Find("Parked")->GetComponent<PlayerManager>(), nullptr);
  EXPECT_FALSE(log.HasErrors());
  // Wrecked with no game in the scene: it drives on.
  const float grip = car->driveController->tireFriction;
  car->damageManager->AddDamage(100000);
  EXPECT_FLOAT_EQ(car->driveController->tireFriction, grip);
  EXPECT_TRUE(log.ContainsFragment("this scene runs no game"));
  EXPECT_EQ(CountFragment(log, "Die "), 0);
}

}  // namespace
