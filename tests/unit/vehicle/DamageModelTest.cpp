// The damage model of a car from its template on the real engine: what a hit weighs, the computer car's
// health bar, its explosion at maximum damage and its removal 7 s of real time later, and repairs.
#include <gtest/gtest.h>

#include <cmath>

#include "CarImpacts.h"
#include "EngineTest.h"
#include "LogFragments.h"
#include "PhysicsFixtures.h"
#include "data/PlayerListManager.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/VehicleController.h"
#include "session/GameplaySetup.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "vehicle/CanvasAI.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

// Spawns real Sedan_Regent cars on flat ground and checks how their damage grows, what happens at
// the maximum and how a repair undoes it. SetUp builds the ground and the global references first,
// because cars spawned afterwards are compared against the sprites held there. Tests then feed
// damage in two ways: through a simulated impact, which the car's own listeners turn into points,
// or by calling AddDamage directly. Results are read back from the car's damage manager, health
// bar, body and controller. Tests that loop over rows destroy each car and step a frame before the
// next one spawns at the same spot.
class DamageModelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LaterFeature::ForgetLogged();
    fixtures::MakeFlatGround(200.0f);
    refs = GameObject::Create("GlobalReferences")->AddComponent<GlobalReferences>();
    FillGlobalReferences(*refs);
  }
  PlayerManager* Car(VariantType role, const std::string& name = "Car") {
    GameObject* car = Instantiate(*Resources::Load("Player/Vehicles/Sedan_Regent"), {0, 0.05f, 0}, glm::quat(1, 0, 0, 0));
    car->SetName(name);
    auto* pm = car->GetComponent<PlayerManager>();
    pm->Init(role);
    StepFrames(2);  // the mesh damage starts and hears the controller's impacts
    return pm;
  }
  // `s` is a squared speed, so the step at 150 in the impact table lies at a speed of about 12.2.
  static void Hit(PlayerManager& car, float s) { fixtures::ImpactOfSquaredSpeed(car, s); }
  GlobalReferences* refs = nullptr;
};

TEST_F(DamageModelTest, AHitWeighsByWhatThePlayersCarLastTouchedAndByTheMode) {
  auto* lists = GameObject::Create("PlayerListManager")->AddComponent<PlayerListManager>();
  struct Row {
    GameMode mode;
    VariantType role;
    const char* lastTag;
    int amount;
    float expected;
  };
  // The expected values are the amount times a factor: the floor gives 0.1 (25 becomes 2.5), a
  // police body 3 in Survival (75) but 1.5 in FreeRoam (37.5), and an empty tag 1.
  const Row rows[] = {
      {GameMode::FreeRoam, VariantType::Player, "", 25, 25.0f},
      {GameMode::FreeRoam, VariantType::Player, "MapFloor", 25, 2.5f},
      {GameMode::Survival, VariantType::Player, "BodyPolice", 25, 75.0f},
      {GameMode::FreeRoam, VariantType::Player, "BodyPolice", 25, 37.5f},
      {GameMode::Delivery, VariantType::Player, "BodyAi", 25, 25.0f},
      {GameMode::Survival, VariantType::Ai, "BodyPolice", 25, 25.0f},  // computer cars always take it plain
      {GameMode::FreeRoam, VariantType::Ai, "MapFloor", 25, 25.0f},
      {GameMode::FreeRoam, VariantType::Player, "MapFloor", 0, 0.0f},   // a refresh adds nothing
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(EnumToName(r.mode)) + " " + EnumToName(r.role) + " after " + r.lastTag);
    lists->activeGameMode = r.mode;
    PlayerManager* car = Car(r.role);
    DamageManager& damage = *car->damageManager;
    // The tag is set by hand after Init, so no collision is needed to choose the weight.
    damage.lastCollisionOtherTag = r.lastTag;
    const float before = damage.currentDamage;
    damage.AddDamage(r.amount);
    EXPECT_FLOAT_EQ(damage.currentDamage - before, r.expected);
    Destroy(car->gameObject());
    StepFrames(1);
  }
}

TEST_F(DamageModelTest, AnImpactDamagesByItsStrength) {
  struct Row {
    VariantType role;
    float s;
    float expected;
  };
  // The player's damage rises in steps, with 60 and 150 already belonging to the higher one: 149
  // still gives 2, 150 gives 3. A computer car takes a flat 9 whatever the strength.
  const Row rows[] = {{VariantType::Player, 50.0f, 1.0f},  {VariantType::Player, 60.0f, 2.0f},
                      {VariantType::Player, 149.0f, 2.0f}, {VariantType::Player, 150.0f, 3.0f},
                      {VariantType::Player, 5000.0f, 3.0f}, {VariantType::Ai, 50.0f, 9.0f},
                      {VariantType::Ai, 5000.0f, 9.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(EnumToName(r.role)) + " s=" + std::to_string(r.s));
    PlayerManager* car = Car(r.role);
    Hit(*car, r.s);
    EXPECT_FLOAT_EQ(car->damageManager->currentDamage, r.expected);
    Destroy(car->gameObject());
    StepFrames(1);
  }
}

// A traffic car (350) dies at its 39th hit of 9; its bar turns yellow at half its health and red below a
// quarter; it explodes once, and 7 s of real time later it is gone from the streets, paused or not.
TEST_F(DamageModelTest, ATrafficCarExplodesAtItsMaximumAndIsRemovedSevenRealSecondsLater) {
  PlayerManager* car = Car(VariantType::Ai, "Traffic");
  DamageManager& damage = *car->damageManager;
  CanvasAI& bar = *car->canvasAI;
  ASSERT_FLOAT_EQ(damage.maxDamage, 350.0f);
  LogCapture log;
  for (int hit = 1; hit <= 38; ++hit) {
    Hit(*car, 100.0f);
    const float health = 1.0f - damage.currentDamage / damage.maxDamage;
    // Exactly half and exactly a quarter both count as yellow. With 9 a hit, hit 19 leaves 179 of
    // 350 (green), hit 20 leaves 170 (yellow), hit 29 leaves 89 (yellow) and hit 30 leaves 80
    // (red).
    const auto& expected = health > 0.5f ? refs->greenBarSprite : health >= 0.25f ? refs->yellowBarSprite : refs->redBarSprite;
    EXPECT_EQ(bar.sliderFill->sprite, expected) << "hit " << hit;
    // The slider holds the remaining points, not a fraction: 8 are left after hit 38.
    EXPECT_FLOAT_EQ(bar.aiSlider->value(), 350.0f - 9.0f * hit);
  }
  EXPECT_EQ(bar.sliderFill->sprite, refs->redBarSprite);
  EXPECT_FALSE(damage.isAIDead);
  EXPECT_EQ(log.Count("Die Traffic"), 0);

  Hit(*car, 100.0f);  // the 39th: 351 of 350
  EXPECT_TRUE(damage.isAIDead);
  EXPECT_FALSE(bar.aiSlider->gameObject()->activeSelf()) << "no health left to show";
  EXPECT_FLOAT_EQ(car->rigidBody->mass(), 500.0f);
  EXPECT_FLOAT_EQ(car->driveController->tireFriction, 0.0f);
  EXPECT_FLOAT_EQ(car->driveController->maxDriveForce, 1.0f);
  EXPECT_FLOAT_EQ(car->meshDamage->deformationMultiplier, 3.0f);
  int blasts = 0;
  // Only scene roots are searched, so the blast has to stand on its own and not as a child of the
  // car.
  for (GameObject* root : detail::SceneRoots()) blasts += root->name().find("CarExplosion") != std::string::npos;
  EXPECT_EQ(blasts, 1);
  StepFrames(3);
  EXPECT_GT(car->rigidBody->velocity().y, 0.5f) << "the blast throws the wreck";
  // Damage keeps arriving after death by both routes; the single "Die Traffic" line shows that
  // neither starts the death again.
  Hit(*car, 100.0f);
  car->damageManager->AddDamage(50);
  EXPECT_EQ(log.Count("Die Traffic"), 1) << "a car dies once";

  // Paused: game time stands still, the removal goes on in real time.
  const glm::vec3 wreckAt = car->transform().position();
  // The Ref tests false once the object is destroyed, so the last check can use it where the raw
  // `car` pointer would dangle.
  Ref<GameObject> wreck(car->gameObject());
  Time::SetTimeScale(1e-8f);
  // The waits bracket both deadlines: 6.8 s is just short of the removal at 7, 7.2 s is past it,
  // and 8.3 s is past the destruction a second later.
  StepSeconds(6.8);
  EXPECT_NEAR(glm::distance(wreck->transform().position(), wreckAt), 0.0f, 0.5f);
  StepSeconds(0.4);
  ASSERT_TRUE(wreck);
  EXPECT_FLOAT_EQ(wreck->transform().position().y, -8000.0f);
  // Kinematic, the wreck is no longer moved by gravity while it waits far below the map.
  EXPECT_TRUE(wreck->GetComponent<RigidBody>()->isKinematic());
  StepSeconds(1.1);
  EXPECT_FALSE(wreck) << "destroyed a second later";
}

TEST_F(DamageModelTest, ARepairTakesOffDamageAndTheBodyMendsForTwoSeconds) {
  PlayerManager* car = Car(VariantType::Player);
  DamageManager& damage = *car->damageManager;
  damage.AddDamage(120);
  damage.Repair(50.0f, true);
  EXPECT_FLOAT_EQ(damage.currentDamage, 70.0f);
  EXPECT_TRUE(car->meshDamage->repairing);
  // 70 less 500 stops at 0. This second call passes false, yet the mending begun by the first goes
  // on: still running after 1.5 s, over by 2.2 s.
  damage.Repair(500.0f, false);
  EXPECT_FLOAT_EQ(damage.currentDamage, 0.0f) << "never below nothing";
  StepSeconds(1.5);
  EXPECT_TRUE(car->meshDamage->repairing);
  StepSeconds(0.7);
  EXPECT_FALSE(car->meshDamage->repairing);
}

}  // namespace
