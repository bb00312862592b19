// How many hard crashes a player's car takes before it is a wreck, on the real engine: a car rammed
// head-on into a wall at 20 m/s again and again, or swiped along one, until its damage reaches its
// maximum. Between crashes a crane hand (velocities set on the car's body, gently enough not to strain
// the hinges) puts the car back at its start, as a player reversing for another run would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "EngineTest.h"
#include "PhysicsFixtures.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "session/GameplaySetup.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/DetachableTire.h"
#include "vehicle/PlayerManager.h"

namespace {

enum class CrashKind { HeadOn, SideSwipe };

struct CrashRun {
  int crashes = 0;      // runs that reached the wall
  bool wrecked = false;  // damage reached the car's maximum
  float damage = 0.0f;
  int panelsLoose = 0;  // hinged or off
  int tiresOff = 0;
};

class CrashDurabilityTest : public EngineTest {
 protected:
  static constexpr float kCrashSpeed = 20.0f;   // m/s at the wall
  static constexpr float kCraneAccel = 15.0f;   // m/s² the crane hand speeds up or slows down the car
  static constexpr float kReturnSpeed = 15.0f;  // m/s at most on the way back
  static constexpr float kSwipeAngle = 15.0f;   // degrees between the car's heading and the wall

  void SetUp() override {
    EngineTest::SetUp();
    Application::targetFrameRate = 50;  // one physics step per frame
    LaterFeature::ForgetLogged();
    fixtures::MakeFlatGround(400.0f, /*asMesh=*/true);
    FillGlobalReferences(*GameObject::Create("GlobalReferences")->AddComponent<GlobalReferences>());
  }
  void TearDown() override {
    Application::targetFrameRate = 60;
    EngineTest::TearDown();
  }

  /// Rams the player's car of `model` into a wall (untagged, like the city's buildings) until it is a
  /// wreck or `maxCrashes` runs have reached the wall.
  CrashRun CrashUntilWrecked(const char* model, CrashKind kind, int maxCrashes) {
    GameObject* wall = nullptr;
    glm::vec3 start{0.0f, 0.05f, 0.0f};
    float heading = 0.0f;  // yaw, degrees; 0 drives along +z
    if (kind == CrashKind::HeadOn) {
      wall = fixtures::MakeWall({0.0f, 1.5f, 32.0f}, {30.0f, 3.0f, 1.0f});
    } else {
      // A long wall along z at x = 4; the car meets it about 20 m after its start.
      wall = fixtures::MakeWall({4.5f, 1.5f, 150.0f}, {1.0f, 3.0f, 320.0f});
      heading = kSwipeAngle;
      start.x = 4.0f - 1.0f - 20.0f * std::sin(glm::radians(kSwipeAngle));
    }
    GameObject* go = Instantiate(*Resources::Load(std::string("Player/Vehicles/") + model), start,
                                 Math::Euler(0.0f, heading, 0.0f));
    auto* car = go->GetComponent<PlayerManager>();
    car->Init(VariantType::Player);
    StepFrames(20);
    DamageManager& damage = *car->damageManager;
    RigidBody& body = *car->rigidBody;
    const glm::vec3 along = Math::Euler(0.0f, heading, 0.0f) * glm::vec3(0, 0, 1);

    bool touched = false;
    car->driveController->onCollision.Subscribe([&](const Collision& c) {
      if (c.gameObject.get() == wall) touched = true;
    });

    CrashRun run;
    while (run.crashes < maxCrashes && damage.currentDamage < damage.maxDamage) {
      // Speed up along the heading and hold the crash speed until the car meets the wall.
      touched = false;
      int steps = 0;
      for (; !touched && steps < 400; ++steps) {
        Crane(body, go->transform(), along * kCrashSpeed, along);
        StepFrames(1);
      }
      if (!touched) break;  // the car no longer reaches the wall: a broken run, reported by the caller
      ++run.crashes;
      StepSeconds(1.5);  // the crash plays out
      // Back to the start, facing the heading, at rest.
      for (int i = 0; i < 1500; ++i) {
        const glm::vec3 to = start - go->transform().position();
        const glm::vec3 flat(to.x, 0.0f, to.z);
        const float distance = glm::length(flat);
        if (distance < 0.3f && glm::length(body.velocity()) < 0.3f) break;
        const glm::vec3 want = distance > 1e-3f ? flat / distance * std::min(kReturnSpeed, distance * 1.5f) : glm::vec3(0.0f);
        Crane(body, go->transform(), want, along);
        StepFrames(1);
      }
    }
    run.wrecked = damage.currentDamage >= damage.maxDamage;
    run.damage = damage.currentDamage;
    for (const Ref<DetachablePart>& p : damage.detachableParts) run.panelsLoose += p && p->detached ? 1 : 0;
    run.tiresOff = damage.countOfDetachedTires;
    Destroy(go);
    Destroy(wall);
    StepFrames(2);
    return run;
  }

  /// Moves the car's body towards the flat velocity `want` and turns it towards `facing`, within the
  /// crane hand's acceleration; the vertical motion, pitch and roll stay the physics'.
  static void Crane(RigidBody& body, const Transform& t, glm::vec3 want, glm::vec3 facing) {
    const float dt = Time::fixedDeltaTime();
    const glm::vec3 v = body.velocity();
    glm::vec3 dv(want.x - v.x, 0.0f, want.z - v.z);
    const float step = kCraneAccel * dt;
    if (glm::length(dv) > step) dv = glm::normalize(dv) * step;
    body.SetVelocity(v + dv);
    const glm::vec3 f = t.forward();
    const float error = Math::SignedAngle(glm::vec3(f.x, 0.0f, f.z), facing, glm::vec3(0, 1, 0));
    glm::vec3 w = body.angularVelocity();
    w.y = std::clamp(glm::radians(error) * 3.0f, -1.5f, 1.5f);
    body.SetAngularVelocity(w);
  }
};

// Small, middling and heavy cars, rammed head-on or swiped along a wall at 20 m/s: each is a wreck
// after a few dozen crashes at most, and none after a handful.
TEST_F(CrashDurabilityTest, APlayersCarIsAWreckAfterAFewDozenHardCrashes) {
  struct Row {
    const char* model;
    CrashKind kind;
  };
  const Row rows[] = {{"Compact_Bolt", CrashKind::HeadOn}, {"Compact_Bolt", CrashKind::SideSwipe},
                      {"Sedan_Regent", CrashKind::HeadOn}, {"Sedan_Regent", CrashKind::SideSwipe},
                      {"Muscle_Brute", CrashKind::HeadOn}, {"Muscle_Brute", CrashKind::SideSwipe}};
  for (const Row& r : rows) {
    const char* kind = r.kind == CrashKind::HeadOn ? "head-on" : "side swipe";
    SCOPED_TRACE(std::string(r.model) + " " + kind);
    const CrashRun run = CrashUntilWrecked(r.model, r.kind, 120);
    std::printf("%s, %s at 20 m/s: %s after %d crashes (damage %.0f, %d panels loose, %d tires off)\n", r.model,
                kind, run.wrecked ? "a wreck" : "still driving", run.crashes, run.damage, run.panelsLoose, run.tiresOff);
    EXPECT_TRUE(run.wrecked) << "still driving after " << run.crashes << " crashes, damage " << run.damage;
    EXPECT_GE(run.crashes, 8) << "a car is no egg shell";
  }
}

}  // namespace
