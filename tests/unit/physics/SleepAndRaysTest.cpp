// Bodies at rest fall asleep and wake when something concerns them; rays hit boxes where their faces are,
// so that what stands on them by rays (a car's wheels) can come to rest there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "EngineTest.h"
#include "PhysicsFixtures.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

class SleepAndRaysTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Application::targetFrameRate = 50;  // one physics step per frame
  }
  void TearDown() override {
    Application::targetFrameRate = 60;
    EngineTest::TearDown();
  }
};

TEST_F(SleepAndRaysTest, RaysHitABoxFaceWhereItIs) {
  // Short rays cast down from just above a box, slightly tilted, as a car's wheels cast them. Bullet's
  // default ray test against convex shapes strays by millimetres here; under stiff springs that is
  // enough to keep a car bouncing on a box floor for ever.
  fixtures::MakeWall({0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});  // top face at y = 0
  StepFrames(1);
  physics::World& world = PhysicsSystem::Get().world();
  std::mt19937 rng(18);
  std::uniform_real_distribution<float> across(-15.0f, 15.0f), height(0.05f, 1.0f), tilt(-0.1f, 0.1f);
  float worst = 0.0f;
  for (int i = 0; i < 500; ++i) {
    const glm::vec3 origin(across(rng), height(rng), across(rng));
    const glm::vec3 down = glm::normalize(glm::vec3(tilt(rng), -1.0f, tilt(rng)));
    physics::RayHit hit;
    ASSERT_TRUE(world.Raycast(origin, down, 2.0f, hit));
    worst = std::max(worst, std::abs(hit.distance - origin.y / -down.y));
  }
  EXPECT_LT(worst, 1e-4f);
  physics::RayHit side;
  ASSERT_TRUE(world.Raycast({25.0f, -0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 10.0f, side));
  EXPECT_NEAR(side.distance, 5.0f, 1e-4f);
}

TEST_F(SleepAndRaysTest, ACachedRayHitsWhatAnUncachedOneHitsAndSeesTheStaticWorldChange) {
  // A wheel's ray driven along a mesh ground past a kerb-like box and a loose box, cached and not.
  GameObject* ground = fixtures::MakeFlatGround(200.0f, /*asMesh=*/true, 40);
  GameObject* kerb = fixtures::MakeWall({30.0f, 0.1f, 0.0f}, {2.0f, 0.2f, 40.0f});
  fixtures::MakeBox({60.0f, 0.5f, 0.3f}, glm::vec3(1.0f), 5.0f);  // a body: never cached, still hit
  GameObject* platform = fixtures::MakeFlatGround(5.0f, /*asMesh=*/true);  // a raised mesh, parked away
  platform->transform().SetPosition({-100.0f, 0.3f, 100.0f});
  StepSeconds(0.1);
  physics::World& world = PhysicsSystem::Get().world();
  physics::RayCache cache;
  const glm::vec3 down(0.05f, -1.0f, 0.02f);
  auto same = [&](glm::vec3 from) {
    physics::RayHit plain, cached;
    const bool hitPlain = world.Raycast(from, down, 1.5f, plain);
    const bool hitCached = world.Raycast(from, down, 1.5f, cached, PhysicsLayers::kDefaultRaycastMask, nullptr, &cache);
    EXPECT_EQ(hitPlain, hitCached);
    if (!hitPlain || !hitCached) return;
    EXPECT_EQ(plain.shape, cached.shape);
    EXPECT_NEAR(plain.distance, cached.distance, 1e-5f);
    EXPECT_NEAR(glm::dot(plain.normal, cached.normal), 1.0f, 1e-5f);
  };
  for (float x = -150.0f; x < 150.0f; x += 0.7f) {
    SCOPED_TRACE(x);
    same({x, 0.8f, 0.3f + 0.01f * x});
  }
  // The static world changes under a cached ray: it sees the kerb move away, a mesh come and the ground go.
  same({-100.0f, 0.8f, 0.0f});
  kerb->transform().SetPosition({30.0f, 0.1f, 100.0f});
  platform->transform().SetPosition({-100.0f, 0.3f, 0.0f});
  StepSeconds(0.1);
  physics::RayHit onPlatform;
  ASSERT_TRUE(world.Raycast({-100.0f, 0.8f, 0.0f}, down, 1.5f, onPlatform, PhysicsLayers::kDefaultRaycastMask, nullptr, &cache));
  EXPECT_NEAR(onPlatform.point.y, 0.3f, 1e-4f);
  same({30.0f, 0.8f, 0.6f});
  Destroy(ground);
  StepSeconds(0.1);
  physics::RayHit hit;
  EXPECT_FALSE(world.Raycast({-20.0f, 0.8f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1.5f, hit, PhysicsLayers::kDefaultRaycastMask,
                             nullptr, &cache));
}

TEST_F(SleepAndRaysTest, ABodyHeldStillBySteadyForcesSleepsAndAPushWakesIt) {
  fixtures::MakeFlatGround(50.0f);
  RigidBody* box = fixtures::MakeBox({0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 10.0f);
  StepFrames(1);
  // A small steady push that friction holds: it must not keep the box awake.
  auto hold = [&] { box->AddForce({5.0f, 0.0f, 0.0f}); };
  int frames = 0;
  while (!box->IsSleeping() && frames < 400) {
    hold();
    StepFrames(1);
    ++frames;
  }
  ASSERT_TRUE(box->IsSleeping());
  EXPECT_GE(frames * Time::fixedDeltaTime(), physics::kSleepSeconds);
  const glm::vec3 restingAt = box->position();
  box->AddForce({2000.0f, 0.0f, 0.0f});  // a real push
  StepSeconds(0.5);
  EXPECT_FALSE(box->IsSleeping());
  EXPECT_GT(box->position().x, restingAt.x + 0.1f);
}

TEST_F(SleepAndRaysTest, ASleepingBodyWakesWhenItsFloorGoesOrAMovingBodyHitsIt) {
  fixtures::MakeFlatGround(50.0f);
  GameObject* shelf = fixtures::MakeWall({10.0f, 3.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
  RigidBody* onShelf = fixtures::MakeBox({10.0f, 3.6f, 0.0f});
  RigidBody* target = fixtures::MakeBox({-10.0f, 0.5f, 0.0f});
  ASSERT_TRUE(StepUntil([&] { return onShelf->IsSleeping() && target->IsSleeping(); }, 400));

  Destroy(shelf);
  RigidBody* ball = fixtures::MakeBox({-14.0f, 0.5f, 0.0f}, glm::vec3(0.8f), 5.0f);
  ball->SetVelocity({10.0f, 0.0f, 0.0f});
  StepSeconds(1.5);
  EXPECT_LT(onShelf->position().y, 1.0f) << "fell to the ground";
  EXPECT_GT(target->position().x, -9.8f) << "knocked along";
}

}  // namespace
