// The autopilot's choice in the garage, in the small gameplay scene with one workshop zone: with the
// price in this game's cash it presses REPAIR, without it RESUME; either way once, and the car comes
// back to the street.
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "PhysicsFixtures.h"
#include "ai/Autopilot.h"
#include "ai/AutopilotSetup.h"
#include "city/CityLayout.h"
#include "content/ContentLook.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/core/SceneManager.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

// With the box size below, the zone spans x -5 to 5, y 0 to 4 and z 35 to 45.
constexpr glm::vec3 kZoneCentre{0.0f, 2.0f, 40.0f};

// Registers the gameplay scene under the same number as the base fixture, this time with a
// workshop zone and its sign on the flat ground.
class AutopilotGarageTest : public GameplayFixture {
 protected:
  void SetUp() override {
    GameplayFixture::SetUp();
    SceneManager::RegisterScene(kGameplayScene, "Gameplay", [this] {
      fixtures::MakeFlatGround(300.0f);
      GameObject* root = GameObject::Create("Workshops");
      GameObject* zone = GameObject::Create("Workshop0", &root->transform());
      zone->transform().SetPosition(kZoneCentre);
      auto* box = zone->AddComponent<BoxCollider>();
      box->SetSize({10.0f, 4.0f, 10.0f});
      // A trigger reports the car without blocking it, so the car can stand inside.
      box->SetTrigger(true);
      GameObject* sign = GameObject::Create("WorkshopWrench", &zone->transform());
      ContentLook::Attach(*sign, MeshBuilder::CreateBox(glm::vec3(0.5f)), Material::Create("Standard", "Wrench"));
      // Set while the scene loads, because the root is a new object at each load and BuildGameplay
      // needs the current one.
      options.workshopsRoot = root;
      BuildGameplay(options);
    }, 30);
  }
};

// Plays one whole garage visit per row, from stored profile to the return to the street, with a
// new engine for the second row.
TEST_F(AutopilotGarageTest, RepairsWhenItCanPayAndResumesWhenItCannot) {
  struct Row {
    int cash;
    int repairs;
    int cashAfter;
  };
  // The repair costs 400 here: 1000 leaves 600, while 300 is too little and stays untouched.
  const Row rows[] = {{1000, 1, 600}, {300, 0, 300}};
  for (const Row& r : rows) {
    SCOPED_TRACE("cash " + std::to_string(r.cash));
    // Saved before StartRunManagers, so that the profile is on disk when the managers are created.
    PlayerProfile stored;
    stored.sessionCountFreeRoam = 5;  // plain cash, no early-games bonus
    DataManager::SaveData(stored, "P1", "Profile");
    options.maxGameTime = 180.0f;
    StartRunManagers();
    GameplayObjects o = LoadGameplay();
    ASSERT_TRUE(ChooseControlsAndStart());
    o.session->GiveCashToPlayer(r.cash);
    PlayerManager& car = *o.session->player;
    CityLayout city;
    // One straight lane along x = 0, which runs through the zone's centre at z = 40.
    city.lanes.push_back({{0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 100.0f}, 0});
    ASSERT_NE(AttachAutopilot(*car.gameObject(), city, 1), nullptr);

    DamageManager& damage = *car.damageManager;
    damage.lastCollisionOtherTag.clear();
    // Damage at 60 % gives the garage something to repair and stays above the 50 % checked at the
    // end when no repair is made.
    damage.AddDamage(static_cast<int>(0.6f * damage.maxDamage));
    // The body is kinematic while it is placed, so the simulation does not push it about; it
    // becomes dynamic again with no speed. The quaternion is the identity (w comes first), so the
    // car faces +z along the lane.
    car.rigidBody->SetKinematic(true);
    car.transform().SetPositionAndRotation({kZoneCentre.x, 0.6f, kZoneCentre.z}, glm::quat(1, 0, 0, 0));
    car.rigidBody->SetVelocity(glm::vec3(0.0f));
    car.rigidBody->SetKinematic(false);
    ASSERT_TRUE(StepUntil([&] { return o.session->isInWorkShop; }, 600));
    // Nobody presses a button here: the autopilot does, and the visit ends by itself.
    ASSERT_TRUE(StepUntil([&] { return !o.session->isInWorkShop; }, 900));
    // One more second gives an unwanted second visit time to show in the counts.
    StepSeconds(1.0);
    EXPECT_EQ(o.session->workshopVisits, 1);
    EXPECT_EQ(o.session->workshopRepairs, r.repairs);
    EXPECT_EQ(o.session->currentSessionCash, r.cashAfter);
    if (r.repairs == 1) EXPECT_FLOAT_EQ(damage.currentDamage, 0.0f);
    else EXPECT_GT(damage.currentDamage, 0.5f * damage.maxDamage);
    EXPECT_TRUE(car.driveController->enabled()) << "back in the street";
    // The next row starts on a new engine but relies on the scene registration from SetUp. After
    // the last row the engine is left running, for TearDown to shut down.
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

}  // namespace
