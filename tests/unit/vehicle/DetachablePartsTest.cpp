// A car's loose panels and tires on the real engine: hinges that swing within their limits and break at
// their force, the hits that bring a panel off by role, worn tires thrown off, the explosion that throws
// everything, and repairs that put it all back (but not on a wreck).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineTest.h"
#include "LogFragments.h"
#include "PhysicsFixtures.h"
#include "content/vehicles/VehicleNames.h"
#include "platform/core/Layers.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"
#include "session/GameplaySetup.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/DetachableTire.h"
#include "vehicle/HingeJointPart.h"
#include "vehicle/PlayerManager.h"

namespace {

constexpr const char* kPanels[] = {VehicleNames::kDoorLeft, VehicleNames::kDoorRight, VehicleNames::kTrunk,
                                   VehicleNames::kHood,     VehicleNames::kBumperFront, VehicleNames::kBumperRear};

class DetachablePartsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LaterFeature::ForgetLogged();
    fixtures::MakeFlatGround(200.0f);
    auto* refs = GameObject::Create("GlobalReferences")->AddComponent<GlobalReferences>();
    FillGlobalReferences(*refs);
    wall = fixtures::MakeWall({0, 1, 30}, {10, 2, 1});
    wall->SetTag("MapFloor");
  }
  PlayerManager* Car(VariantType role, const char* model = "Sedan_Regent", glm::vec3 at = {0, 0.05f, 0}) {
    GameObject* car = Instantiate(*Resources::Load(std::string("Player/Vehicles/") + model), at, glm::quat(1, 0, 0, 0));
    auto* pm = car->GetComponent<PlayerManager>();
    pm->Init(role);
    StepFrames(2);
    return pm;
  }
  static GameObject* Panel(PlayerManager& car, const char* name) {
    Transform* t = car.transform().Find(name);
    return t ? t->gameObject() : nullptr;
  }
  static DetachablePart* Part(PlayerManager& car, const char* name) {
    for (const Ref<DetachablePart>& p : car.damageManager->detachableParts)
      if (p && p->name() == name) return p.get();
    return nullptr;
  }
  /// A collision of the car whose first contact is the panel `own` against `other`, as the controller
  /// raises it, with an accumulated impact of `speed` m/s; the two sides met at `strike` m/s.
  static void Hit(PlayerManager& car, Collider* own, Collider* other, float speed = 10.0f, float strike = 8.0f) {
    car.driveController->localImpactVelocity = {0.0f, 0.0f, speed};
    Collision c;
    c.relativeVelocity = {0.0f, 0.0f, strike};
    c.collider = other;
    c.gameObject = other ? other->gameObject() : nullptr;
    ContactPoint p;
    p.thisCollider = own;
    p.otherCollider = other;
    c.contacts.push_back(p);
    car.driveController->onCollision.Invoke(c);
  }
  Collider* WallCollider() const { return wall->GetComponent<Collider>(); }
  GameObject* wall = nullptr;
};

TEST_F(DetachablePartsTest, EveryCarCarriesSixLoosePanelsAndFourTiresGatheredWithItsRole) {
  for (const char* model : {"Sedan_Regent", "Compact_Bolt", "Muscle_Brute"}) {
    SCOPED_TRACE(model);
    PlayerManager* car = Car(VariantType::Player, model);
    ASSERT_EQ(car->damageManager->detachableParts.size(), 6u);
    ASSERT_EQ(car->damageManager->detachableTires.size(), 4u);
    for (const char* name : kPanels) {
      DetachablePart* part = Part(*car, name);
      ASSERT_NE(part, nullptr) << name;
      EXPECT_TRUE(part->meshCollider && part->meshCollider->convex());
      EXPECT_EQ(part->gameObject()->layer(), Layers::NameToLayer("BodyPlayer"));
      EXPECT_EQ(part->gameObject()->tag(), "BodyPlayer");
      EXPECT_NE(part->GetComponent<HingeJointPart>(), nullptr);
    }
    for (const Ref<DetachableTire>& tire : car->damageManager->detachableTires) {
      ASSERT_TRUE(tire->wheelCollider);
      EXPECT_FLOAT_EQ(tire->initialWheelRadius, tire->wheelCollider->radius);
      EXPECT_NE(tire->VisibleWheel(), nullptr);
    }
    Destroy(car->gameObject());
    StepFrames(1);
  }
}

// Each panel, set swinging hard both ways on a standing car, stays within its limits and does not break.
TEST_F(DetachablePartsTest, EachHingedPanelSwingsWithinItsLimits) {
  struct Row {
    const char* panel;
    float lower, upper;
  };
  const Row rows[] = {{VehicleNames::kDoorLeft, 0, 90},     {VehicleNames::kDoorRight, 0, 90},
                      {VehicleNames::kTrunk, 0, 50},        {VehicleNames::kHood, -55, 0},
                      {VehicleNames::kBumperFront, -3, 3}, {VehicleNames::kBumperRear, -3, 3}};
  for (const Row& r : rows) {
    float lo = 1e9f, hi = -1e9f;  // over both directions
    for (float spin : {3.0f, -3.0f}) {
      SCOPED_TRACE(std::string(r.panel) + " spin " + std::to_string(spin));
      PlayerManager* car = Car(VariantType::Player);
      DetachablePart* part = Part(*car, r.panel);
      part->Detach();
      auto* joint = part->GetComponent<HingeJoint>();
      ASSERT_NE(joint, nullptr);
      EXPECT_TRUE(joint->useLimits());
      EXPECT_FLOAT_EQ(joint->limits().min, r.lower);
      EXPECT_FLOAT_EQ(joint->limits().max, r.upper);
      EXPECT_EQ(joint->connectedBody().get(), car->rigidBody.get());
      StepFrames(1);
      RigidBody* body = part->GetComponent<RigidBody>();
      ASSERT_NE(body, nullptr);
      EXPECT_FLOAT_EQ(body->mass(), 10.0f);
      body->SetAngularVelocity(part->transform().TransformDirection(joint->axis()) * spin);
      for (int i = 0; i < 60; ++i) {
        StepFrames(1);
        lo = std::min(lo, joint->angle());
        hi = std::max(hi, joint->angle());
      }
      EXPECT_GE(lo, r.lower - 4.0f);
      EXPECT_LE(hi, r.upper + 4.0f);
      EXPECT_TRUE(part->GetComponent<HingeJoint>()) << "a swing alone does not break it";
      EXPECT_EQ(part->transform().parent(), &car->transform());
      Destroy(car->gameObject());
      StepFrames(1);
    }
    EXPECT_GT(hi - lo, (r.upper - r.lower) * 0.5f) << r.panel << " swings";
  }
}

// Hinged, the panels of a standing car neither hit its body nor each other: none comes off by itself.
TEST_F(DetachablePartsTest, AStandingCarWithEveryPanelSwingingKeepsThemAll) {
  for (const char* model : {"Sedan_Regent", "Compact_Bolt", "Muscle_Brute"}) {
    SCOPED_TRACE(model);
    PlayerManager* car = Car(VariantType::Player, model);
    StepSeconds(0.5);
    for (const Ref<DetachablePart>& p : car->damageManager->detachableParts) p->Detach();
    StepSeconds(5.0);
    for (const Ref<DetachablePart>& p : car->damageManager->detachableParts) {
      EXPECT_EQ(p->transform().parent(), &car->transform()) << p->name();
      EXPECT_NE(p->GetComponent<HingeJoint>(), nullptr) << p->name();
    }
    EXPECT_FLOAT_EQ(car->damageManager->currentDamage, 0.0f);
    Destroy(car->gameObject());
    StepFrames(2);
  }
}

// A steady pull through the hinge line: it holds below the break force and tears the door off above it,
// which costs the car 50 once and drops the door in the street.
TEST_F(DetachablePartsTest, ADoorBreaksOffAtItsForceOnceAndCostsFifty) {
  struct Row {
    float pull;  // N, upwards at the hinge on top of the door's weight
    bool breaks;
  };
  for (const Row r : {Row{3000.0f, false}, Row{3600.0f, false}, Row{4600.0f, true}, Row{6000.0f, true}}) {
    SCOPED_TRACE(r.pull);
    PlayerManager* car = Car(VariantType::Player);
    car->rigidBody->SetKinematic(true);
    DamageManager& damage = *car->damageManager;
    DetachablePart* door = Part(*car, VehicleNames::kDoorLeft);
    door->Detach();
    StepFrames(1);
    RigidBody* body = door->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    const float before = damage.currentDamage;
    for (int i = 0; i < 30 && door->transform().parent(); ++i) {
      body->AddForceAtPosition({0.0f, r.pull, 0.0f}, door->transform().position());
      StepFrame(0.02);
    }
    if (r.breaks) {
      EXPECT_EQ(door->transform().parent(), nullptr);
      EXPECT_EQ(door->GetComponent<HingeJoint>(), nullptr);
      EXPECT_TRUE(door->detached);
      EXPECT_EQ(door->gameObject()->layer(), Layers::NameToLayer("CollidesWithMapOnly"));
      EXPECT_FLOAT_EQ(damage.currentDamage - before, 50.0f);
      // Later hits and a second report of the break change nothing.
      door->GetComponent<HingeJointPart>()->OnJointBreak(0.0f);
      door->Detach();
      EXPECT_FLOAT_EQ(damage.currentDamage - before, 50.0f);
      StepSeconds(5.5);
      EXPECT_FALSE(door->gameObject()->activeSelf()) << "a loose door is cleared from the street";
    } else {
      EXPECT_EQ(door->transform().parent(), &car->transform());
      EXPECT_NE(door->GetComponent<HingeJoint>(), nullptr);
      EXPECT_FLOAT_EQ(damage.currentDamage, before);
    }
    Destroy(car->gameObject());
    StepFrames(1);
  }
}

TEST_F(DetachablePartsTest, APlayersPanelTakesDamageThenCountsThroughItsCooldownThenComesOff) {
  PlayerManager* car = Car(VariantType::Player);
  DamageManager& damage = *car->damageManager;
  DetachablePart* door = Part(*car, VehicleNames::kDoorLeft);
  DetachablePart* hood = Part(*car, VehicleNames::kHood);
  Collider* own = door->meshCollider.get();

  // The car touching itself is no hit; another car of the same model, named alike, is one.
  Hit(*car, own, hood->meshCollider.get());
  EXPECT_EQ(door->currentHitCount, 0);
  PlayerManager* twin = Car(VariantType::Ai, "Sedan_Regent", {10, 0.05f, 0});
  twin->gameObject()->SetName(car->gameObject()->name());
  Hit(*car, own, Part(*twin, VehicleNames::kHood)->meshCollider.get());
  EXPECT_EQ(door->currentHitCount, 1);
  door->currentHitCount = 0;
  door->impacted = false;
  damage.currentDamage = 0.0f;

  Hit(*car, own, WallCollider());
  EXPECT_EQ(door->currentHitCount, 1);
  EXPECT_EQ(door->hitTreshold, 1);
  EXPECT_GE(damage.currentDamage, 25.0f * 0.1f - 0.01f);  // the wall is tagged as the floor: weighed down
  EXPECT_EQ(damage.lastCollisionOtherTag, "MapFloor");
  EXPECT_TRUE(door->impacted);
  EXPECT_EQ(hood->currentHitCount, 0) << "only the panel of the first contact reacts";
  wall->SetTag("Untagged");
  damage.lastCollisionOtherTag.clear();
  const float afterFirst = damage.currentDamage;

  Hit(*car, own, WallCollider());  // inside the cooldown: counted only
  EXPECT_EQ(door->currentHitCount, 2);
  EXPECT_FLOAT_EQ(damage.currentDamage, afterFirst);
  EXPECT_FALSE(door->detached);

  StepSeconds(0.9 / Time::timeScale());
  EXPECT_FALSE(door->impacted);
  Hit(*car, own, WallCollider());
  EXPECT_TRUE(door->detached);
  EXPECT_NE(door->GetComponent<HingeJoint>(), nullptr) << "the door now swings on its hinge";
  EXPECT_FLOAT_EQ(damage.currentDamage, afterFirst);
}

TEST_F(DetachablePartsTest, APlayersFirstPanelHitAddsTwentyFiveToTwentyNineWhenItHasAnImpactBehindIt) {
  wall->SetTag("Untagged");
  struct Row {
    const char* panel;
    float speed;  // of the pending impact, m/s
    bool damages;
  };
  const Row rows[] = {{VehicleNames::kDoorLeft, 10.0f, true},   {VehicleNames::kDoorRight, 10.0f, true},
                      {VehicleNames::kTrunk, 3.0f, true},       {VehicleNames::kHood, 10.0f, true},
                      {VehicleNames::kBumperFront, 1.1f, true}, {VehicleNames::kBumperRear, 0.9f, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.panel);
    PlayerManager* car = Car(VariantType::Player);
    DetachablePart* part = Part(*car, r.panel);
    Hit(*car, part->meshCollider.get(), WallCollider(), r.speed);
    const float d = car->damageManager->currentDamage;
    if (r.damages) {
      EXPECT_GE(d, 25.0f);
      EXPECT_LE(d, 29.0f);
    } else {
      EXPECT_FLOAT_EQ(d, 0.0f) << "a touch without an impact behind it";
    }
    EXPECT_EQ(part->currentHitCount, 1);
    Destroy(car->gameObject());
    StepFrames(1);
  }
}

TEST_F(DetachablePartsTest, ATrafficCarsPanelComesOffAtItsFirstHitWithoutHitDamage) {
  PlayerManager* car = Car(VariantType::Ai);
  DetachablePart* door = Part(*car, VehicleNames::kDoorLeft);
  EXPECT_EQ(door->gameObject()->layer(), Layers::NameToLayer("BodyAi"));
  Hit(*car, door->meshCollider.get(), WallCollider());
  EXPECT_TRUE(door->detached);
  EXPECT_EQ(door->hitTreshold, 0);
  EXPECT_FLOAT_EQ(car->damageManager->currentDamage, 0.0f);

  // The template's bumpers, hood and trunk hold several hits, each with the traffic's hit damage.
  DetachablePart* trunk = Part(*car, VehicleNames::kTrunk);
  EXPECT_EQ(trunk->hitTreshold, 10);  // the sedan's 780 of capacity
  Hit(*car, trunk->meshCollider.get(), WallCollider());
  EXPECT_FALSE(trunk->detached);
  EXPECT_GE(car->damageManager->currentDamage, 22.0f);
  EXPECT_LE(car->damageManager->currentDamage, 35.0f);
}

// A touch at walking pace (a nudge in a queue, a car rolling against a wall) is no hit on the player's car:
// no damage, nothing counted. From 2 m/s between the two sides it is one. A computer car's panel comes off
// at its first contact however slow: the chases and the queues of traffic drive with that.
TEST_F(DetachablePartsTest, ATouchAtWalkingPaceSparesThePlayersCarOnly) {
  wall->SetTag("Untagged");
  const float strikes[] = {0.0f, 1.0f, 1.9f, 2.0f, 15.0f};
  for (float strike : strikes) {
    SCOPED_TRACE("strike " + std::to_string(strike) + " m/s");
    const bool hit = strike >= 2.0f;
    PlayerManager* traffic = Car(VariantType::Ai);
    DetachablePart* door = Part(*traffic, VehicleNames::kDoorLeft);
    Hit(*traffic, door->meshCollider.get(), WallCollider(), 10.0f, strike);
    EXPECT_TRUE(door->detached);
    PlayerManager* player = Car(VariantType::Player, "Sedan_Regent", {10, 0.05f, 0});
    DetachablePart* hood = Part(*player, VehicleNames::kHood);
    Hit(*player, hood->meshCollider.get(), WallCollider(), 10.0f, strike);
    EXPECT_EQ(hood->currentHitCount, hit ? 1 : 0);
    EXPECT_EQ(player->damageManager->currentDamage > 0.0f, hit);
    Destroy(traffic->gameObject());
    Destroy(player->gameObject());
    StepFrames(1);
  }
}

// The bumpers, the hood and the trunk of the player's car take a damaging hit after each cooldown until
// their threshold, then swing; the doors come off at their second hit as the role decides.
TEST_F(DetachablePartsTest, APlayersBumperTakesItsTemplatesHitsBeforeItSwings) {
  wall->SetTag("Untagged");
  PlayerManager* car = Car(VariantType::Player);
  DamageManager& damage = *car->damageManager;
  DetachablePart* bumper = Part(*car, VehicleNames::kBumperFront);
  ASSERT_EQ(bumper->hitTreshold, 10);
  for (int hit = 1; hit <= 10; ++hit) {
    const float before = damage.currentDamage;
    Hit(*car, bumper->meshCollider.get(), WallCollider());
    EXPECT_GE(damage.currentDamage - before, 25.0f) << "hit " << hit;
    EXPECT_FALSE(bumper->detached) << "hit " << hit;
    StepSeconds(0.9 / Time::timeScale());
  }
  Hit(*car, bumper->meshCollider.get(), WallCollider());
  EXPECT_TRUE(bumper->detached);
  EXPECT_NE(bumper->GetComponent<HingeJoint>(), nullptr);
  EXPECT_EQ(Part(*car, VehicleNames::kDoorRight)->hitTreshold, 1) << "the car's first hit chose the doors' one";
}

// What a panel of the player's car touched weighs the damage for that crash only: a graze of the road
// must not soften every later crash into the untagged buildings. A computer car keeps who hit it last.
TEST_F(DetachablePartsTest, ThePlayersFloorWeightLastsForItsCrashOnly) {
  struct Row {
    VariantType role;
    const char* afterCooldown;
  };
  for (const Row r : {Row{VariantType::Player, ""}, Row{VariantType::Ai, "MapFloor"}}) {
    SCOPED_TRACE(static_cast<int>(r.role));
    PlayerManager* car = Car(r.role);
    DamageManager& damage = *car->damageManager;
    Hit(*car, Part(*car, VehicleNames::kHood)->meshCollider.get(), WallCollider());  // the wall is tagged as floor
    EXPECT_EQ(damage.lastCollisionOtherTag, "MapFloor");
    StepSeconds(0.5 / Time::timeScale());
    EXPECT_EQ(damage.lastCollisionOtherTag, "MapFloor") << "the crash's own impacts are weighed down";
    StepSeconds(0.4 / Time::timeScale());
    EXPECT_EQ(damage.lastCollisionOtherTag, r.afterCooldown);
    if (r.role == VariantType::Player) {
      // A later tag stays until its own hit's cooldown ends.
      damage.lastCollisionOtherTag = "BodyPolice";
      Hit(*car, Part(*car, VehicleNames::kDoorLeft)->meshCollider.get(), WallCollider());
      damage.lastCollisionOtherTag = "BodyPolice";  // a police car touched another panel meanwhile
      StepSeconds(0.9 / Time::timeScale());
      EXPECT_EQ(damage.lastCollisionOtherTag, "BodyPolice");
    }
    Destroy(car->gameObject());
    StepFrames(1);
  }
}

TEST_F(DetachablePartsTest, WornTiresComeOffPastTheSmokeThresholdTwoAtMost) {
  PlayerManager* car = Car(VariantType::Player);
  DamageManager& damage = *car->damageManager;
  auto collide = [&](int n) {
    for (int i = 0; i < n; ++i) Hit(*car, nullptr, WallCollider(), 0.0f);
  };
  damage.currentDamage = static_cast<float>(damage.damageWhenSmokeStarts);
  collide(60);
  EXPECT_EQ(damage.countOfDetachedTires, 0) << "at the threshold tires do not wear";
  for (const Ref<DetachableTire>& t : damage.detachableTires) EXPECT_EQ(t->totalHealth, 100);

  damage.currentDamage += 1.0f;
  collide(32);
  EXPECT_EQ(damage.countOfDetachedTires, 0);
  collide(1);  // the 33rd brings every tire to 1
  EXPECT_EQ(damage.countOfDetachedTires, 2);
  collide(20);
  EXPECT_EQ(damage.countOfDetachedTires, 2);

  int off = 0;
  for (const Ref<DetachableTire>& t : damage.detachableTires) {
    if (!t->detached) {
      EXPECT_NE(t->VisibleWheel(), nullptr);
      continue;
    }
    ++off;
    EXPECT_EQ(t->VisibleWheel(), nullptr) << "the wheel on the car is hidden";
    EXPECT_FLOAT_EQ(t->wheelCollider->radius, t->initialWheelRadius * 0.75f);
    ASSERT_TRUE(t->instantiatedTire);
    EXPECT_EQ(t->instantiatedTire->transform().parent(), nullptr);
    EXPECT_EQ(t->instantiatedTire->layer(), Layers::NameToLayer("CollidesWithMapOnly"));
    ASSERT_TRUE(t->instantiatedTireRigidBody);
    EXPECT_FLOAT_EQ(t->instantiatedTireRigidBody->mass(), 12.0f);
    auto* collider = t->instantiatedTire->GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FLOAT_EQ(collider->bounciness(), 0.85f);
  }
  EXPECT_EQ(off, 2);
  StepSeconds(1.0);
  for (const Ref<DetachableTire>& t : damage.detachableTires) {
    if (!t->detached) continue;
    EXPECT_GT(glm::length(t->instantiatedTireRigidBody->velocity()), 1.0f) << "it flies";
  }
  StepSeconds(5.0);
  for (const Ref<DetachableTire>& t : damage.detachableTires) {
    if (!t->detached) continue;
    EXPECT_FALSE(t->instantiatedTire) << "the flying copy is gone after 5 s";
  }
}

TEST_F(DetachablePartsTest, TheExplosionThrowsEveryPanelAndTireAndAWreckIsNotRepaired) {
  PlayerManager* car = Car(VariantType::Ai);
  DamageManager& damage = *car->damageManager;
  Part(*car, VehicleNames::kDoorRight)->Detach();  // one already swinging
  StepFrames(1);
  std::vector<Ref<GameObject>> panels;
  for (const char* name : kPanels) panels.emplace_back(Panel(*car, name));
  damage.Kill();
  EXPECT_TRUE(damage.exploded());
  EXPECT_EQ(damage.countOfDetachedTires, 4);
  for (const Ref<DetachableTire>& t : damage.detachableTires) EXPECT_TRUE(t->detached);
  for (const Ref<GameObject>& panel : panels) {
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->transform().parent(), nullptr);
    EXPECT_EQ(panel->GetComponent<HingeJoint>(), nullptr);
    EXPECT_EQ(panel->GetComponent<DetachablePart>(), nullptr);
    EXPECT_NE(panel->GetComponent<RigidBody>(), nullptr);
  }
  StepFrames(2);
  damage.Repair(1000.0f, false);
  EXPECT_EQ(damage.countOfDetachedTires, 4) << "a wreck stays a wreck";
  EXPECT_GE(damage.currentDamage, damage.maxDamage);
  StepSeconds(5.5);
  for (const Ref<GameObject>& panel : panels) EXPECT_FALSE(panel) << "the blown-off panels are gone";
  damage.Repair(1000.0f, false);  // nothing left to put back, and nothing breaks
}

TEST_F(DetachablePartsTest, ARepairPutsEveryPartBackAtItsRestPose) {
  PlayerManager* car = Car(VariantType::Player);
  DamageManager& damage = *car->damageManager;
  struct Rest {
    Ref<DetachablePart> part;
    glm::vec3 pos;
    glm::quat rot;
  };
  std::vector<Rest> rest;
  for (const Ref<DetachablePart>& p : damage.detachableParts) rest.push_back({p, p->transform().localPosition(), p->transform().localRotation()});

  // A door swinging, the hood torn off and lying in the street, a bumper fallen off without its hinge,
  // two tires gone.
  Part(*car, VehicleNames::kDoorLeft)->Detach();
  DetachablePart* hood = Part(*car, VehicleNames::kHood);
  hood->Detach();
  DetachablePart* bumper = Part(*car, VehicleNames::kBumperRear);
  Destroy(bumper->GetComponent<HingeJointPart>());
  StepFrames(1);
  bumper->Detach();
  hood->GetComponent<HingeJointPart>()->OnJointBreak(5000.0f);
  damage.currentDamage = static_cast<float>(damage.damageWhenSmokeStarts) + 10.0f;
  damage.detachableTires[0]->Detach(true);
  damage.detachableTires[3]->Detach(true);
  ASSERT_EQ(damage.countOfDetachedTires, 2);
  StepSeconds(1.0);
  for (const Ref<DetachablePart>& p : damage.detachableParts)
    if (p->detached) p->currentHitCount = 3;

  damage.Repair(200.0f, false);
  StepFrames(1);
  EXPECT_EQ(damage.countOfDetachedTires, 0);
  for (const Ref<DetachableTire>& t : damage.detachableTires) {
    EXPECT_FALSE(t->detached);
    EXPECT_EQ(t->totalHealth, 100);
    EXPECT_NE(t->VisibleWheel(), nullptr);
    EXPECT_FLOAT_EQ(t->wheelCollider->radius, t->initialWheelRadius);
  }
  for (const Rest& r : rest) {
    SCOPED_TRACE(r.part->name());
    EXPECT_FALSE(r.part->detached);
    EXPECT_EQ(r.part->transform().parent(), &car->transform());
    EXPECT_LT(glm::length(r.part->transform().localPosition() - r.pos), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(r.part->transform().localRotation(), r.rot)), 0.9999f);
    EXPECT_EQ(r.part->GetComponent<HingeJoint>(), nullptr);
    EXPECT_EQ(r.part->GetComponent<RigidBody>(), nullptr);
    EXPECT_EQ(r.part->currentHitCount, 0);
    EXPECT_EQ(r.part->gameObject()->layer(), Layers::NameToLayer("BodyPlayer"));
  }
  // The hood was put back before it was cleared from the street: it stays.
  StepSeconds(6.0);
  EXPECT_TRUE(hood->gameObject()->activeSelf());
  EXPECT_EQ(hood->transform().parent(), &car->transform());

  // A panel that no longer exists is passed over; the rest come back again.
  Part(*car, VehicleNames::kTrunk)->Detach();
  Destroy(Panel(*car, VehicleNames::kDoorRight));
  StepFrames(1);
  damage.Repair(0.0f, false);
  EXPECT_FALSE(Part(*car, VehicleNames::kTrunk)->detached);
}

// A police car's panel goes back onto the layer its car drives on (police cars share the traffic's).
TEST_F(DetachablePartsTest, APoliceCarsRepairedPanelReturnsToItsCarsLayer) {
  GameObject* go = Instantiate(*Resources::Load("Player/Police/Police_Cruiser"), {0, 0.05f, 0}, glm::quat(1, 0, 0, 0));
  auto* car = go->GetComponent<PlayerManager>();
  car->Init(VariantType::PoliceAi);
  StepFrames(2);
  DetachablePart* door = Part(*car, VehicleNames::kDoorLeft);
  ASSERT_NE(door, nullptr);
  const int carLayer = door->gameObject()->layer();
  EXPECT_EQ(carLayer, Layers::NameToLayer("BodyAi"));
  EXPECT_EQ(door->gameObject()->tag(), "BodyPolice");
  door->Detach();
  StepFrames(1);
  car->damageManager->Repair(0.0f, false);
  EXPECT_FALSE(door->detached);
  EXPECT_EQ(door->gameObject()->layer(), carLayer);
}

}  // namespace
