// Bodies, colliders, triggers, hinges and collision events on the real engine and real Bullet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "PhysicsFixtures.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

// Drives the engine through whole frames with real Bullet behind it, then compares the resulting
// poses, velocities and recorded events with values worked out by hand. A typical test builds a
// scene from the fixtures, changes it through the components, steps time with StepFrames,
// StepSeconds or StepUntil, and only then reads the result, because colliders, layers and joints
// written by a test are mostly judged by what the following steps do with them. A Recorder placed
// on an object keeps the callbacks it receives so that they can be checked after stepping. Tests
// that loop over rows destroy their bodies and step again before the next row, since the rows
// reuse the same places in one world.
class PhysicsTest : public EngineTest {};

// Records what reaches an object.
class Recorder : public Component {
 public:
  // Keeps a copy, so a test can look at the event after stepping. References into this vector
  // become invalid when a later event makes it grow.
  void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
  void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject()->name()); }
  // Stay arrives repeatedly during an overlap, so a run for one object is folded into a single
  // entry and the list does not depend on the number of steps. Only the last entry is compared:
  // two objects staying at once would alternate and add entries again.
  void OnTriggerStay(Collider& other) override {
    if (events.empty() || events.back() != "stay:" + other.gameObject()->name())
      events.push_back("stay:" + other.gameObject()->name());
  }
  void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject()->name()); }
  // Counts the calls as well as keeping the force, because a break has to be reported exactly
  // once, not merely at least once.
  void OnJointBreak(float force) override {
    ++breaks;
    lastBreakForce = force;
  }
  std::vector<Collision> collisions;
  std::vector<std::string> events;
  int breaks = 0;
  float lastBreakForce = 0.0f;
};

// The expected speed is impulse / mass * (1 - distance / radius): at 5 m of 10 m, 10 * 0.5 = 5
// m/s. Beyond the radius nothing is applied, and a radius of zero means no falloff at all, so 40 m
// away still gets the full 10 m/s.
TEST_F(PhysicsTest, ExplosionForceFallsOffWithDistanceAndTiltsUpwards) {
  struct Row {
    const char* name;
    float distance;  // along +x from the centre
    float radius;
    float upwards;
    // The row at 0.01 m really gives 10 * (1 - 0.001) = 9.99 m/s, which the 0.02 tolerance below
    // accepts as 10.
    float expectedSpeed;  // impulse 10 on 1 kg
    bool expectUpwardTilt;
  };
  const Row rows[] = {
      {"at the centre side", 0.01f, 10.0f, 0.0f, 10.0f, false},
      {"half the radius", 5.0f, 10.0f, 0.0f, 5.0f, false},
      {"outside the radius", 12.0f, 10.0f, 0.0f, 0.0f, false},
      {"radius zero, far away", 40.0f, 0.0f, 0.0f, 10.0f, false},
      {"upward modifier", 5.0f, 10.0f, 2.0f, 5.0f, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RigidBody* rb = fixtures::MakeBox({row.distance, 100.0f, 0.0f}, glm::vec3(0.5f), 1.0f);
    rb->SetUseGravity(false);
    rb->AddExplosionForce(10.0f, {0.0f, 100.0f, 0.0f}, row.radius, row.upwards, ForceMode::Impulse);
    // Read without a step in between: an impulse has to show in the velocity at once.
    const glm::vec3 v = rb->velocity();
    EXPECT_NEAR(glm::length(v), row.expectedSpeed, 0.02f);
    if (row.expectedSpeed > 0.0f) {
      EXPECT_GT(v.x, 0.0f);
      // The upward modifier acts as if the centre lay 2 m lower, so the push points along (5, 2)
      // and v.y / v.x is 0.4. The strength still follows the true distance of 5 m; the lowered
      // centre is 5.39 m away and would give about 4.6 m/s instead of the expected 5.
      if (row.expectUpwardTilt) EXPECT_NEAR(v.y / v.x, 2.0f / 5.0f, 0.01f);
      else EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    }
    Destroy(rb->gameObject());
    StepFrames(1);
  }
}

// The eight rows pair each mode with a push and a turn. For the 2 kg cube the pushes give 0.04,
// 0.08, 2 and 4 m/s for Force, Acceleration, Impulse and VelocityChange; the turns give 0.24,
// 0.08, 12 and 4 rad/s.
TEST_F(PhysicsTest, ForceAndTorqueModesScaleByMassInertiaAndStep) {
  struct Row {
    ForceMode mode;
    bool torque;
    bool byMass;   // divided by the mass (or, turning, by the inertia about the axis)
    bool perStep;  // times the 0.02 s step
  };
  // A 2 kg unit cube pushed with 4 along x, or turned with 4 about y, for one step.
  const Row rows[] = {{ForceMode::Force, false, true, true},           {ForceMode::Acceleration, false, false, true},
                      {ForceMode::Impulse, false, true, false},        {ForceMode::VelocityChange, false, false, false},
                      {ForceMode::Force, true, true, true},            {ForceMode::Acceleration, true, false, true},
                      {ForceMode::Impulse, true, true, false},         {ForceMode::VelocityChange, true, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(row.mode) << (row.torque ? " torque" : " force"));
    RigidBody* rb = fixtures::MakeBox({0.0f, 50.0f, 0.0f}, glm::vec3(1.0f), 2.0f);
    rb->SetUseGravity(false);
    // Angular drag would take a little off the turning rate within the step and spoil the
    // comparison with the plain formula.
    rb->SetAngularDrag(0.0f);
    StepFrames(1);
    Engine::GetSystem<PhysicsSystem>()->Sync();
    // A solid box turns about y with m * (x² + z²) / 12, here 2 * 2 / 12 = 0.333. The torque rows
    // divide by this value, so it is checked before they use it.
    EXPECT_NEAR(rb->inertiaTensor().y, 2.0f * (1.0f + 1.0f) / 12.0f, 1e-4f);
    if (row.torque) rb->AddTorque({0.0f, 4.0f, 0.0f}, row.mode);
    else rb->AddForce({4.0f, 0.0f, 0.0f}, row.mode);
    // Steps the world directly instead of running a frame, because a frame may hold no step or
    // several, and the expected values are for exactly one step of 0.02 s.
    Engine::GetSystem<PhysicsSystem>()->world().Step(0.02f);
    const float divisor = row.byMass ? (row.torque ? rb->inertiaTensor().y : rb->mass()) : 1.0f;
    const float expected = 4.0f / divisor * (row.perStep ? 0.02f : 1.0f);
    const float got = row.torque ? rb->angularVelocity().y : rb->velocity().x;
    // The tolerance grows with the expected value: 0.001 for the small results, 0.012 for the 12
    // rad/s of the torque impulse.
    EXPECT_NEAR(got, expected, 1e-3f * std::max(1.0f, expected));
    // The other kind of motion must stay at zero: a push through the centre causes no spin, and a
    // pure torque causes no travel.
    EXPECT_NEAR(row.torque ? glm::length(rb->velocity()) : glm::length(rb->angularVelocity()), 0.0f, 1e-5f);
    Destroy(rb->gameObject());
    StepFrames(1);
  }
}

TEST_F(PhysicsTest, SphereAndConvexHullRestOnTheMeshGroundAndNoDetectionFallsThrough) {
  fixtures::MakeFlatGround(50.0f, /*asMesh=*/true);
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetPosition({-3.0f, 2.0f, 0.0f});
  ball->AddComponent<SphereCollider>()->SetRadius(0.4f);
  ball->AddComponent<RigidBody>();
  // A square pyramid, apex up: its hull is no box, so a ray near a base corner meets the sloping face.
  auto pyramidMesh = std::make_shared<Mesh>();
  // The base lies at local y = 0, so the object's own position should come to rest at height 0
  // rather than at half its height.
  pyramidMesh->vertices = {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f}};
  GameObject* pyramid = GameObject::Create("Pyramid");
  pyramid->transform().SetPosition({3.0f, 1.0f, 0.0f});
  auto* hull = pyramid->AddComponent<MeshCollider>();
  hull->SetSharedMesh(pyramidMesh);
  hull->SetConvex(true);
  pyramid->AddComponent<RigidBody>()->SetMass(5.0f);
  RigidBody* ghost = fixtures::MakeBox({0.0f, 2.0f, 0.0f}, glm::vec3(1.0f), 1.0f, "Ghost");
  // Falling freely for 2 s takes the ghost about 19.6 m down, far below the -5 m checked later,
  // while a box that collided would stop at 0.5 m.
  ghost->SetDetectCollisions(false);
  auto* ghostRecorder = ghost->gameObject()->AddComponent<Recorder>();
  StepSeconds(2.0);

  EXPECT_NEAR(ball->transform().position().y, 0.4f, 0.03f);
  EXPECT_NEAR(pyramid->transform().position().y, 0.0f, 0.03f);
  EXPECT_GT(pyramid->transform().up().y, 0.999f);  // sat down on its base
  RaycastHit hit;
  // The ray comes down 0.4 m from the axis in both x and z. The side falls from height 1 at the
  // apex to 0 at 0.5 m out, so it is met at 1 - 0.4 / 0.5 = 0.2 m. A bounding box would be hit at
  // 1 m.
  ASSERT_TRUE(Physics::Raycast({3.4f, 5.0f, 0.4f}, {0.0f, -1.0f, 0.0f}, hit, 10.0f));
  EXPECT_EQ(hit.collider.get(), hull);
  EXPECT_NEAR(hit.point.y, 0.2f, 0.03f);  // on the slope, far below the top of its bounding box
  EXPECT_LT(ghost->transform().position().y, -5.0f);  // no collisions: straight through the ground
  EXPECT_TRUE(ghostRecorder->collisions.empty());

  // Detection back on, dropped again: it lands.
  ghost->SetDetectCollisions(true);
  ghost->transform().SetPosition({0.0f, 2.0f, 0.0f});
  // The ghost still carries nearly 20 m/s from its fall, and a teleport alone keeps velocity, so
  // it is cleared to make this an ordinary drop from 2 m.
  ghost->SetVelocity(glm::vec3(0.0f));
  StepSeconds(2.0);
  EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(ghostRecorder->collisions.size(), 1u);
}

TEST_F(PhysicsTest, BoxFallsAndRestsOnGround) {
  fixtures::MakeFlatGround(50.0f, /*asMesh=*/true);
  RigidBody* rb = fixtures::MakeBox({0.0f, 3.0f, 0.0f});
  // The 2.5 m drop takes about 0.7 s; the remaining time lets the box settle, so the small speed
  // checked below means rest and not a bounce.
  StepSeconds(3.0);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

TEST_F(PhysicsTest, KinematicSwitchAndTeleportLeaveBodyAtRestWherePut) {
  fixtures::MakeFlatGround();
  RigidBody* rb = fixtures::MakeBox({0.0f, 5.0f, 0.0f});
  // Gives the body linear and angular motion first, so that the switch to kinematic has something
  // to cancel.
  rb->SetVelocity({10.0f, 0.0f, 3.0f});
  rb->SetAngularVelocity({0.0f, 4.0f, 0.0f});
  StepSeconds(0.2);

  rb->SetKinematic(true);
  // Checked before any step: the switch itself has to clear the velocity.
  EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
  // Height 0.5 puts the box exactly on the ground, so once it is dynamic again it should neither
  // drop nor be pushed out, and any drift comes from motion left over.
  rb->transform().SetPositionAndRotation({20.0f, 0.5f, -7.0f}, Math::Euler(0.0f, 90.0f, 0.0f));
  StepSeconds(0.5);
  EXPECT_NEAR(glm::distance(rb->transform().position(), glm::vec3(20.0f, 0.5f, -7.0f)), 0.0f, 1e-4f);

  rb->SetKinematic(false);
  rb->SetVelocity(glm::vec3(0.0f));
  rb->SetAngularVelocity(glm::vec3(0.0f));
  StepSeconds(1.0);
  EXPECT_NEAR(glm::distance(rb->transform().position(), glm::vec3(20.0f, 0.5f, -7.0f)), 0.0f, 0.02f);
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
  // The yaw is checked separately because a leftover spin of 4 rad/s would turn the box in place
  // without moving its centre.
  EXPECT_NEAR(Math::EulerAngles(rb->transform().rotation()).y, 90.0f, 0.5f);
}

TEST_F(PhysicsTest, TeleportByTransformKeepsVelocity) {
  RigidBody* rb = fixtures::MakeBox({0.0f, 100.0f, 0.0f});
  rb->SetUseGravity(false);
  rb->SetVelocity({1.0f, 0.0f, 0.0f});
  StepFrames(2);
  rb->transform().SetPosition({50.0f, 100.0f, 0.0f});
  StepFrames(3);
  // Lying strictly beyond 50 proves that the body kept moving after the teleport. The upper bound
  // allows 0.2 s of travel at 1 m/s, and also shows that the old position near 0 was not written
  // back.
  EXPECT_GT(rb->transform().position().x, 50.0f);
  EXPECT_LT(rb->transform().position().x, 50.2f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
}

// The whole stay on the ground must give one enter event, however many steps the contact lasts,
// and the event is described from the recorder's side: the other object, its collider, and its
// body if it has one.
TEST_F(PhysicsTest, OneCollisionEventPerNewPairWithContactAndVelocity) {
  fixtures::MakeFlatGround();
  RigidBody* rb = fixtures::MakeBox({0.0f, 2.0f, 0.0f}, glm::vec3(1.0f), 5.0f, "Faller");
  auto* recorder = rb->gameObject()->AddComponent<Recorder>();
  StepSeconds(2.0);  // falls about 1.5 m, lands and rests on the ground
  ASSERT_EQ(recorder->collisions.size(), 1u);
  // Refers into the recorder's vector, which may reallocate when the second box lands below, so c
  // must not be read after that.
  const Collision& c = recorder->collisions[0];
  ASSERT_TRUE(c.gameObject);
  EXPECT_EQ(c.gameObject->name(), "Ground");
  EXPECT_TRUE(c.collider);
  // The ground is a collider without a body, so the event carries a collider and an object but no
  // rigidbody.
  EXPECT_FALSE(c.rigidbody);
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_GT(c.GetContact(0).normal.y, 0.9f);  // from the ground towards the box
  EXPECT_EQ(c.GetContact(0).thisCollider.get(), rb->GetComponent<BoxCollider>());
  // Dropped from 1.5 m: about 5.4 m/s downwards when it meets the ground.
  EXPECT_NEAR(c.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 1.5f), 0.4f);

  // A second body landing on the first is a new pair for both.
  RigidBody* top = fixtures::MakeBox({0.0f, 2.5f, 0.0f}, glm::vec3(1.0f), 1.0f, "Top");
  auto* topRecorder = top->gameObject()->AddComponent<Recorder>();
  StepSeconds(1.5);
  EXPECT_EQ(recorder->collisions.size(), 2u);
  ASSERT_EQ(topRecorder->collisions.size(), 1u);
  EXPECT_EQ(topRecorder->collisions[0].gameObject->name(), "Faller");
  EXPECT_EQ(topRecorder->collisions[0].rigidbody.get(), rb);
}

// The zone covers z from 8 to 12. The mover's front reaches it when its centre is at 7.5, after
// 0.75 s, and its back leaves at 12.5, after 1.25 s, so 2 s hold the full sequence. The zone has
// no body of its own and still gets the same events as the mover.
TEST_F(PhysicsTest, TriggerReportsEnterStayExitInOrder) {
  GameObject* zone = GameObject::Create("Zone");
  zone->SetLayer(Layers::NameToLayer("Trigger"));
  zone->transform().SetPosition({0.0f, 50.0f, 10.0f});
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize({4.0f, 4.0f, 4.0f});
  box->SetTrigger(true);
  auto* zoneRecorder = zone->AddComponent<Recorder>();

  RigidBody* rb = fixtures::MakeBox({0.0f, 50.0f, 0.0f}, glm::vec3(1.0f), 1.0f, "Mover");
  rb->SetUseGravity(false);
  rb->SetVelocity({0.0f, 0.0f, 10.0f});
  auto* moverRecorder = rb->gameObject()->AddComponent<Recorder>();
  StepSeconds(2.0);
  EXPECT_EQ(zoneRecorder->events, (std::vector<std::string>{"enter:Mover", "stay:Mover", "exit:Mover"}));
  EXPECT_EQ(moverRecorder->events, (std::vector<std::string>{"enter:Zone", "stay:Zone", "exit:Zone"}));
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);  // a trigger never pushes
  EXPECT_TRUE(moverRecorder->collisions.empty());

  // Ray casts go through triggers.
  RaycastHit hit;
  // This ray runs from z = 5 to z = 13, right through the zone. By now the mover is near z = 20,
  // out of its reach, so a hit could only come from the trigger.
  EXPECT_FALSE(Physics::Raycast({0.0f, 50.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, hit, 8.0f));
}

TEST_F(PhysicsTest, CollidesWithMapOnlyPassesThroughCarsAndLandsOnMap) {
  fixtures::MakeFlatGround();
  RigidBody* car = fixtures::MakeBox({0.0f, 0.75f, 0.0f}, {2.0f, 1.5f, 4.0f}, 1200.0f, "Car");
  car->gameObject()->SetLayer(Layers::NameToLayer("BodyAi"));
  RigidBody* part = fixtures::MakeBox({0.0f, 4.0f, 0.0f}, glm::vec3(0.5f), 10.0f, "Part");
  part->gameObject()->SetLayer(Layers::NameToLayer("CollidesWithMapOnly"));
  StepSeconds(2.0);
  // With a half height of 0.25 m the part rests at 0.25 on the ground, or at 1.5 + 0.25 = 1.75 on
  // the car's roof, so the height alone tells which one stopped it.
  EXPECT_NEAR(part->transform().position().y, 0.25f, 0.05f);  // through the car, onto the ground
  EXPECT_NEAR(car->transform().position().y, 0.75f, 0.05f);

  // The same part on the car's layer stops on the car's roof.
  part->gameObject()->SetLayer(Layers::NameToLayer("BodyAi"));
  part->transform().SetPosition({0.0f, 4.0f, 0.0f});
  StepSeconds(2.0);
  EXPECT_NEAR(part->transform().position().y, 1.75f, 0.05f);
}

// The layer tested is the one of the child that owns the collider, not that of the body's root,
// while the rigidbody reported is the root's in either case.
TEST_F(PhysicsTest, RaycastHonoursLayerMaskPerChildCollider) {
  GameObject* root = GameObject::Create("Car");
  root->transform().SetPosition({0.0f, 50.0f, 0.0f});
  root->SetLayer(Layers::NameToLayer("BodyAi"));
  root->AddComponent<BoxCollider>()->SetSize({2.0f, 1.0f, 4.0f});
  GameObject* roofBox = GameObject::Create("Roof", &root->transform());
  roofBox->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
  roofBox->SetLayer(Layers::NameToLayer("BodyPlayer"));
  roofBox->AddComponent<BoxCollider>();
  RigidBody* rb = root->AddComponent<RigidBody>();
  // Without gravity the car stays at exactly 50 m, which the 0.001 m tolerances below rely on.
  rb->SetUseGravity(false);
  StepSeconds(0.05);
  EXPECT_EQ(rb->body()->shapeCount(), 2);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.0f, 60.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Roof");
  EXPECT_EQ(hit.rigidbody.get(), rb);
  // The roof box is centred at 50 + 1.5 and is 1 m high, so its top is at 52.
  EXPECT_NEAR(hit.point.y, 52.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0.0f, 60.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f, Layers::GetMask({"BodyAi"})));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Car");
  // The mask skips the roof box in front, and the ray goes on to the car's own box, whose top is
  // at 50.5: 60 - 50.5 = 9.5.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0.0f, 60.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f, Layers::GetMask({"Map"})));
}

// A collider belongs to the nearest body at or above it. Adding a body to the door therefore takes
// its shape out of the car's compound, and removing that body hands the shape back.
TEST_F(PhysicsTest, ChildWithOwnBodyLeavesCompoundAndComesBack) {
  fixtures::MakeFlatGround();
  GameObject* root = GameObject::Create("Car");
  root->transform().SetPosition({0.0f, 0.5f, 0.0f});
  root->AddComponent<BoxCollider>()->SetSize({2.0f, 1.0f, 4.0f});
  GameObject* door = GameObject::Create("Door", &root->transform());
  door->transform().SetLocalPosition({1.2f, 0.0f, 0.0f});
  door->AddComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 1.0f});
  RigidBody* carBody = root->AddComponent<RigidBody>();
  carBody->SetMass(1000.0f);
  StepFrames(2);
  EXPECT_EQ(carBody->body()->shapeCount(), 2);

  RigidBody* doorBody = door->AddComponent<RigidBody>();
  doorBody->SetMass(10.0f);
  StepFrames(2);
  EXPECT_EQ(carBody->body()->shapeCount(), 1);
  EXPECT_EQ(doorBody->body()->shapeCount(), 1);
  EXPECT_EQ(door->GetComponent<BoxCollider>()->attachedRigidbody(), doorBody);

  // Destroys only the body component. The door object and its collider live on, which is why the
  // car has something to take back.
  Destroy(doorBody);
  StepFrames(2);
  EXPECT_EQ(carBody->body()->shapeCount(), 2);
  EXPECT_EQ(door->GetComponent<BoxCollider>()->attachedRigidbody(), carBody);
}

TEST_F(PhysicsTest, ABodyFarFromTheOriginWithChildCollidersFallsAsleep) {
  // Far out, a child collider's offset read off world poses wobbles by rounding; taken for a move, it
  // rebuilt and woke the body every step, so a parked car out there never slept.
  fixtures::MakeFlatGround(1000.0f, /*asMesh=*/true);
  GameObject* root = GameObject::Create("Parked");
  // The feet reach 0.25 + 0.2 = 0.45 m below the root, so the car starts just touching the ground
  // and has no fall to settle from. The odd position and the turned root make the child offsets
  // inexact in floating point.
  root->transform().SetPositionAndRotation({613.7f, 0.45f, -712.3f}, Math::Euler({0.0f, 37.0f, 0.0f}));
  for (float side : {-1.0f, 1.0f}) {
    GameObject* foot = GameObject::Create("Foot", &root->transform());
    foot->transform().SetLocalPosition({0.8f * side, -0.25f, 0.3f});
    foot->transform().SetLocalRotation(Math::Euler({0.0f, 11.0f * side, 0.0f}));
    foot->AddComponent<BoxCollider>()->SetSize({0.6f, 0.4f, 3.0f});
  }
  RigidBody* rb = root->AddComponent<RigidBody>();
  rb->SetMass(1200.0f);
  EXPECT_TRUE(StepUntil([&] { return rb->IsSleeping(); }, 600));
}

// Events are kept per pair of colliders, not per pair of bodies, so one body landing on one ground
// reports two enters. The recorder sits on the root and receives the events of the children's
// colliders.
TEST_F(PhysicsTest, CompoundGainsAndLosesChildCollidersAtRunTimeAndEachChildBeginsItsOwnPair) {
  fixtures::MakeFlatGround();
  // A plank on two feet, dropped flat: each foot begins its own pair with the ground.
  GameObject* root = GameObject::Create("Plank");
  root->transform().SetPosition({0.0f, 1.0f, 0.0f});
  root->AddComponent<BoxCollider>()->SetSize({3.0f, 0.2f, 1.0f});
  BoxCollider* feet[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* foot = GameObject::Create(i == 0 ? "LeftFoot" : "RightFoot", &root->transform());
    foot->transform().SetLocalPosition({i == 0 ? -1.2f : 1.2f, -0.3f, 0.0f});
    feet[i] = foot->AddComponent<BoxCollider>();
    feet[i]->SetSize({0.4f, 0.4f, 1.0f});
  }
  RigidBody* rb = root->AddComponent<RigidBody>();
  rb->SetMass(20.0f);
  auto* recorder = root->AddComponent<Recorder>();
  StepSeconds(1.5);
  EXPECT_EQ(rb->body()->shapeCount(), 3);
  ASSERT_EQ(recorder->collisions.size(), 2u);
  std::vector<const Collider*> touched;
  for (const Collision& c : recorder->collisions) {
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_EQ(c.gameObject->name(), "Ground");
    // One event must not mix contacts of both feet: its contact points have to come from the same
    // collider of this body.
    for (const ContactPoint& p : c.contacts) EXPECT_EQ(p.thisCollider.get(), c.contacts[0].thisCollider.get());
    touched.push_back(c.contacts[0].thisCollider.get());
  }
  EXPECT_NE(touched[0], touched[1]);
  // With two events, two different colliders and both feet among them, the plank itself cannot
  // have touched the ground.
  for (const BoxCollider* foot : feet) EXPECT_NE(std::find(touched.begin(), touched.end(), foot), touched.end());
  EXPECT_NEAR(root->transform().position().y, 0.5f, 0.03f);  // standing on its feet, 0.5 m up

  // A third foot added under the middle while it rests: the body gains it, and it lifts the plank.
  GameObject* middle = GameObject::Create("MiddleFoot", &root->transform());
  // The new foot reaches 0.45 + 0.2 = 0.65 m below the root, which now stands at 0.5 m. It
  // therefore begins 0.15 m inside the ground and has to be pushed out, raising the plank to 0.65
  // m.
  middle->transform().SetLocalPosition({0.0f, -0.45f, 0.0f});
  middle->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 1.0f});
  StepSeconds(1.0);
  EXPECT_EQ(rb->body()->shapeCount(), 4);
  EXPECT_NEAR(root->transform().position().y, 0.65f, 0.03f);
  // The outer feet taken away: it loses them and rests on the middle one alone.
  Destroy(feet[0]);
  Destroy(feet[1]);
  StepSeconds(1.0);
  EXPECT_EQ(rb->body()->shapeCount(), 2);
  EXPECT_NEAR(root->transform().position().y, 0.65f, 0.03f);
  EXPECT_GT(root->transform().up().y, 0.99f);
}

// A door on a vertical hinge at its front edge, on a fixed frame.
struct HingeRig {
  // The rig only points at components that live in the scene; whoever makes it destroys both
  // objects. After a break the joint component is gone, so a test that may break it asks the door
  // for its joint instead of using the pointer kept here.
  RigidBody* frame;
  RigidBody* door;
  HingeJoint* joint;
  Recorder* recorder;
};

// The door is centred 0.5 m out along z, and the anchor at local z = -0.5 brings the hinge line
// back to z = 0, the middle of the frame. INFINITY as a limit gives a joint that does not break.
HingeRig MakeHingeRig(float breakForce, float breakTorque) {
  HingeRig rig;
  rig.frame = fixtures::MakeBox({0.0f, 10.0f, 0.0f}, glm::vec3(0.2f), 100.0f, "Frame");
  // A kinematic frame does not give way, so the load goes into the joint and the pivot stays at a
  // known point.
  rig.frame->SetKinematic(true);
  rig.door = fixtures::MakeBox({0.0f, 10.0f, 0.5f}, {0.1f, 1.0f, 1.0f}, 10.0f, "Door");
  // The door's weight would load the hinge with about 98 N of its own and blur the break limits
  // tested with this rig.
  rig.door->SetUseGravity(false);
  rig.joint = rig.door->gameObject()->AddComponent<HingeJoint>();
  rig.joint->SetConnectedBody(rig.frame);
  rig.joint->SetAnchor({0.0f, 0.0f, -0.5f});
  rig.joint->SetAxis({0.0f, 1.0f, 0.0f});
  rig.joint->SetUseLimits(true);
  rig.joint->SetLimits(JointLimits{0.0f, 60.0f, 0.0f, 0.0f});
  rig.joint->SetBreakForce(breakForce);
  rig.joint->SetBreakTorque(breakTorque);
  rig.recorder = rig.door->gameObject()->AddComponent<Recorder>();
  return rig;
}

TEST_F(PhysicsTest, HingeSwingsWithinLimitsAndStopsAtThem) {
  HingeRig rig = MakeHingeRig(INFINITY, INFINITY);
  StepFrames(1);
  const glm::vec3 pivot(0.0f, 10.0f, 0.0f);
  for (float push : {30.0f, -30.0f}) {
    SCOPED_TRACE(push);
    // Started afresh for each push, so both directions have to show a swing of their own.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 90; ++i) {
      // Pushed at the free edge, 1 m from the hinge, in a fixed world direction. The force is
      // applied anew in every frame to keep the door pressed against the limit it reaches.
      rig.door->AddForceAtPosition({push, 0.0f, 0.0f}, rig.door->transform().TransformPoint({0.0f, 0.0f, 0.5f}));
      StepFrames(1);
      lo = std::min(lo, rig.joint->angle());
      hi = std::max(hi, rig.joint->angle());
      // The hinge edge stays on the pivot.
      EXPECT_LT(glm::distance(rig.door->transform().TransformPoint({0.0f, 0.0f, -0.5f}), pivot), 0.03f);
    }
    EXPECT_GT(hi - lo, 20.0f);  // it swings
    EXPECT_GE(lo, -3.0f);
    EXPECT_LE(hi, 63.0f);
    const float rest = rig.joint->angle();
    // Accepts either end, since the two pushes finish at opposite limits. The swing check above
    // keeps a door that never moved from passing here.
    EXPECT_TRUE(std::abs(rest - 0.0f) < 3.0f || std::abs(rest - 60.0f) < 3.0f) << rest;
  }
  EXPECT_EQ(rig.recorder->breaks, 0);
}

// Each row loads the hinge once, by force or by twist, with the other limit at 1e9 so that only
// one can trip. Over a 0.02 s step 76 N·s is 3800 N and holds, 84 N·s is 4200 N and breaks; in the
// same way 5.7 N·m·s is 285 N·m and 6.3 N·m·s is 315 N·m.
TEST_F(PhysicsTest, HingeBreaksOnceAboveBreakForceOrTorqueAndNotBelow) {
  struct Row {
    const char* name;
    float impulse;        // N·s at the door's centre along z, away from the frame
    float twist;          // N·m·s about the door's long axis, which the hinge holds
    float breakForce, breakTorque;
    bool breaks;
  };
  // 4000 N over one 0.02 s step is 80 N·s; 300 N·m over one step is 6 N·m·s. The rows 5 % either side of
  // those tell a limit on the force (N) from one on the impulse of a step (N·s) or a step of another length.
  const Row rows[] = {{"below the break force", 40.0f, 0.0f, 4000.0f, 1e9f, false},
                      {"just below the break force", 76.0f, 0.0f, 4000.0f, 1e9f, false},
                      {"just above the break force", 84.0f, 0.0f, 4000.0f, 1e9f, true},
                      {"above the break force", 400.0f, 0.0f, 4000.0f, 1e9f, true},
                      {"below the break torque", 0.0f, 2.0f, 1e9f, 300.0f, false},
                      {"just below the break torque", 0.0f, 5.7f, 1e9f, 300.0f, false},
                      {"just above the break torque", 0.0f, 6.3f, 1e9f, 300.0f, true},
                      {"above the break torque", 0.0f, 40.0f, 1e9f, 300.0f, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HingeRig rig = MakeHingeRig(row.breakForce, row.breakTorque);
    StepFrames(2);
    rig.door->AddForce({0.0f, 0.0f, row.impulse}, ForceMode::Impulse);
    rig.door->AddTorque({0.0f, 0.0f, row.twist}, ForceMode::Impulse);
    StepSeconds(0.5);
    EXPECT_EQ(rig.recorder->breaks, row.breaks ? 1 : 0);
    // A broken joint has to remove its component from the door, and an unbroken one has to leave
    // it there.
    EXPECT_EQ(rig.door->GetComponent<HingeJoint>() == nullptr, row.breaks);
    // The door is created unrotated, so its angle to the identity rotation is the full turn it has
    // made.
    const float twisted = Math::Angle(rig.door->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (row.breaks && row.impulse > 0.0f) {
      EXPECT_GT(rig.recorder->lastBreakForce, row.breakForce);
      EXPECT_GT(rig.door->transform().position().z, 1.5f);  // flew off
    } else if (row.breaks) {
      EXPECT_GT(twisted, 30.0f);  // spins free about its own axis
    } else {
      // A held door keeps its centre about 0.5 m from the pivot, so it cannot get near this bound
      // without coming off.
      EXPECT_LT(rig.door->transform().position().z, 1.1f);
      EXPECT_LT(twisted, 3.0f);
    }
    Destroy(rig.door->gameObject());
    Destroy(rig.frame->gameObject());
    StepFrames(1);
  }
}

// The upper box can only sink from 1.5 m to 0.5 m if the lower one no longer supports it. The
// count is compared with the one before, so it does not matter what else the world holds.
TEST_F(PhysicsTest, DestroyedBodyLeavesWorldBeforeNextStep) {
  fixtures::MakeFlatGround();
  RigidBody* low = fixtures::MakeBox({0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 1.0f, "Low");
  RigidBody* high = fixtures::MakeBox({0.0f, 1.5f, 0.0f}, glm::vec3(1.0f), 1.0f, "High");
  StepSeconds(0.5);
  EXPECT_NEAR(high->transform().position().y, 1.5f, 0.05f);
  const int before = PhysicsSystem::Get().world().bodyCount();
  Destroy(low->gameObject());
  StepSeconds(1.0);
  EXPECT_EQ(PhysicsSystem::Get().world().bodyCount(), before - 1);
  EXPECT_NEAR(high->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, LayerFileErrorsAreLoggedAndKeepDefaults) {
  LogCapture capture;
  PhysicsLayers layers;
  EXPECT_FALSE(layers.LoadJson("{ not json", "broken.json"));
  EXPECT_FALSE(layers.LoadJson(R"({"layers": [1, 2]})", "types.json"));
  EXPECT_TRUE(capture.ContainsFragment("types.json"));
  // Neither failed load may leave anything half applied: the name and the collision of two
  // arbitrary layers are still those of the defaults.
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  EXPECT_TRUE(layers.Collides(0, 7));
  // Layers are numbered by their place in the list, so A is 1 and B is 2. A list of partners
  // replaces the default for its layer, and B, which has none, goes on colliding with itself. The
  // list for the undeclared name C does not make the load fail.
  EXPECT_TRUE(layers.LoadJson(R"({"layers": ["Default", "A", "B"], "collidesWith": {"A": ["Default"], "C": []}})",
                              "partial.json"));
  EXPECT_TRUE(layers.Collides(1, 0));
  // A leaves B out, and that is enough to separate them although B has no list: the pair is the
  // same seen from either side.
  EXPECT_FALSE(layers.Collides(1, 2));
  EXPECT_TRUE(layers.Collides(2, 2));

  const PhysicsLayers& game = PhysicsLayers::Global();
  // An index without a name gives an empty string.
  EXPECT_EQ(game.LayerToName(4), "");
  const int map = game.NameToLayer("Map"), loose = game.NameToLayer("CollidesWithMapOnly");
  EXPECT_TRUE(game.Collides(loose, map));
  EXPECT_FALSE(game.Collides(loose, game.NameToLayer("BodyPlayer")));
  EXPECT_FALSE(game.Collides(loose, loose));
}

TEST_F(PhysicsTest, LayerChangeOfOneCompoundChildFiltersFromTheNextStep) {
  fixtures::MakeFlatGround();
  GameObject* root = GameObject::Create("Car");
  root->SetLayer(Layers::NameToLayer("BodyAi"));
  root->transform().SetPosition({0.0f, 1.0f, 0.0f});
  GameObject* sides[2];
  for (int i = 0; i < 2; ++i) {
    sides[i] = GameObject::Create(i == 0 ? "Left" : "Right", &root->transform());
    sides[i]->SetLayer(Layers::NameToLayer("BodyAi"));
    sides[i]->transform().SetLocalPosition({i == 0 ? -2.0f : 2.0f, 0.0f, 0.0f});
    sides[i]->AddComponent<BoxCollider>()->SetSize({2.0f, 0.5f, 2.0f});
  }
  RigidBody* car = root->AddComponent<RigidBody>();
  // Kinematic, so the car hangs at 1 m without falling, and the landing box cannot tip it over.
  car->SetKinematic(true);
  StepSeconds(0.1);
  // Changed after the compound has been built and stepped, so the new layer has to reach a shape
  // already in the world. Only the left child changes; its sibling on the same body must go on
  // colliding.
  sides[0]->SetLayer(Layers::NameToLayer("CollidesWithMapOnly"));
  RigidBody* left = fixtures::MakeBox({-2.0f, 3.0f, 0.0f}, glm::vec3(0.5f), 1.0f, "OnLeft");
  RigidBody* right = fixtures::MakeBox({2.0f, 3.0f, 0.0f}, glm::vec3(0.5f), 1.0f, "OnRight");
  StepSeconds(2.0);
  EXPECT_NEAR(left->transform().position().y, 0.25f, 0.05f);   // through the re-layered child
  // The top of the right child is at 1 + 0.25 m, and the box's half height adds 0.25.
  EXPECT_NEAR(right->transform().position().y, 1.5f, 0.05f);   // resting on the other one
}

TEST_F(PhysicsTest, BadValuesAreLoggedAndLeaveTheWorldSound) {
  LogCapture capture;
  RigidBody* rb = fixtures::MakeBox({0.0f, 10.0f, 0.0f});
  rb->SetMass(-5.0f);
  // A refused mass leaves the previous value of 1 in place; it is not clamped to some small
  // number.
  EXPECT_EQ(rb->mass(), 1.0f);
  EXPECT_TRUE(capture.ContainsFragment("mass must be a positive number"));
  rb->SetVelocity({NAN, 0.0f, 0.0f});
  rb->AddForce({INFINITY, 0.0f, 0.0f});
  // Three different entrances for bad numbers: velocity, force and transform. One that got through
  // would spread into the body's state, and the velocity read after stepping would not be finite.
  rb->transform().SetPosition({NAN, 0.0f, 0.0f});
  StepSeconds(0.1);
  EXPECT_TRUE(std::isfinite(rb->velocity().x));
  EXPECT_TRUE(capture.ContainsFragment("non-finite"));

  // Flung past the world bounds, a body is stopped there rather than falling for ever.
  RigidBody* lost = fixtures::MakeBox({0.0f, -1990.0f, 0.0f}, glm::vec3(1.0f), 1.0f, "Lost");
  lost->SetVelocity({0.0f, -100.0f, 0.0f});
  StepSeconds(1.0);
  EXPECT_TRUE(capture.ContainsFragment("left the world bounds"));
  EXPECT_EQ(lost->velocity(), glm::vec3(0.0f));
  EXPECT_GT(lost->transform().position().y, -2010.0f);
  // Put back inside, it simulates again.
  lost->transform().SetPosition({0.0f, 100.0f, 0.0f});
  StepSeconds(0.5);
  // Half a second of gravity gives about -4.9 m/s, so -1 is passed easily by a body that really
  // moves again.
  EXPECT_LT(lost->velocity().y, -1.0f);
}

// Compares the position shown with where a body at a steady 3 m/s truly is at the frame's time.
// Steps of 20 ms do not fit evenly into frames of 33.3 ms, so without smoothing the time left over
// goes 0, 13.3, 6.7 ms and round again, and the lag varies by about 0.04 m.
TEST_F(PhysicsTest, InterpolationSmoothsFramesBetweenStepsAndNeverLeaksIntoThePhysics) {
  Application::targetFrameRate = 30;  // frames of 1/30 s: one or two steps each
  struct Row {
    RigidbodyInterpolation mode;
    const char* name;
  };
  for (const Row& row : {Row{RigidbodyInterpolation::None, "none"}, Row{RigidbodyInterpolation::Interpolate, "interpolate"},
                         Row{RigidbodyInterpolation::Extrapolate, "extrapolate"}}) {
    SCOPED_TRACE(row.name);
    RigidBody* rb = fixtures::MakeBox({0.0f, 100.0f, 0.0f});
    rb->SetUseGravity(false);
    rb->interpolation = row.mode;
    rb->SetVelocity({3.0f, 0.0f, 0.0f});
    StepFrames(3);
    // Taken from the body and not from the transform, whose position may be smoothed, and paired
    // with fixedTime, the moment that this position belongs to.
    const float x0 = rb->position().x;
    const double t0 = Time::fixedTime();
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 30; ++i) {
      StepFrames(1);
      // How far the shown box lags where it truly is at the frame's time.
      const float lag = x0 + 3.0f * static_cast<float>(Time::time() - t0) - rb->transform().position().x;
      lowest = std::min(lowest, lag);
      highest = std::max(highest, lag);
    }
    switch (row.mode) {
      case RigidbodyInterpolation::None: EXPECT_GT(highest - lowest, 0.03f); break;  // judders
      case RigidbodyInterpolation::Interpolate:
        EXPECT_LT(highest - lowest, 0.005f);  // an even lag of one step
        // One step of 0.02 s at 3 m/s is 0.06 m.
        EXPECT_NEAR(highest, 0.06f, 0.005f);
        break;
      // Extrapolation may miss in either direction, so the larger of the two deviations is
      // bounded.
      case RigidbodyInterpolation::Extrapolate: EXPECT_LT(std::max(highest, -lowest), 0.005f); break;
    }
    // The body itself moves on undisturbed.
    EXPECT_NEAR(rb->position().x, x0 + 3.0f * static_cast<float>(Time::fixedTime() - t0), 0.02f);
    // A teleport written by code still wins.
    rb->transform().SetPosition({50.0f, 100.0f, 0.0f});
    StepFrames(2);
    EXPECT_GT(rb->transform().position().x, 50.0f);
    EXPECT_LT(rb->transform().position().x, 50.5f);
    Destroy(rb->gameObject());
    StepFrames(1);
  }
  // The rate is static and outlives this test. The checks above are EXPECTs, which carry on after
  // a failure; an ASSERT would return early and skip this line.
  Application::targetFrameRate = 60;
}

TEST_F(PhysicsTest, HingeCollisionBetweenItsBodiesIsOnlyWhenEnabled) {
  // A flap hinged at the edge of a kinematic slab, falling onto it.
  for (bool enable : {false, true}) {
    SCOPED_TRACE(enable);
    RigidBody* slab = fixtures::MakeBox({0.0f, 10.0f, 0.0f}, {2.0f, 0.2f, 2.0f}, 100.0f, "Slab");
    slab->SetKinematic(true);
    RigidBody* flap = fixtures::MakeBox({0.0f, 10.6f, 1.5f}, {1.0f, 1.0f, 0.1f}, 5.0f, "Flap");
    auto* joint = flap->gameObject()->AddComponent<HingeJoint>();
    joint->SetConnectedBody(slab);
    // Puts the hinge on the flap's lower edge at y = 10.1, level with the slab's top, so the flap
    // folds down onto the slab.
    joint->SetAnchor({0.0f, -0.5f, 0.0f});
    joint->SetAxis({1.0f, 0.0f, 0.0f});
    joint->SetEnableCollision(enable);
    auto* recorder = flap->gameObject()->AddComponent<Recorder>();
    // The flap stands upright over its hinge and could stay balanced there. As a velocity change,
    // the nudge does not depend on its mass.
    flap->AddForce({0.0f, 0.0f, -2.0f}, ForceMode::VelocityChange);  // tip it over onto the slab
    StepSeconds(2.0);
    const bool touchedSlab = std::any_of(recorder->collisions.begin(), recorder->collisions.end(),
                                         [](const Collision& c) { return c.gameObject && c.gameObject->name() == "Slab"; });
    EXPECT_EQ(touchedSlab, enable);
    if (enable) {
      // A flap that passed through would swing on and hang with its centre about 0.5 m below the
      // hinge, near 9.6 m.
      EXPECT_GT(flap->transform().position().y, 10.05f);  // lies on the slab, not through it
    }
    Destroy(flap->gameObject());
    Destroy(slab->gameObject());
    StepFrames(2);
  }
}

}  // namespace

namespace {

TEST_F(PhysicsTest, IgnoredBodiesPassThroughEachOtherWhileOthersStillCollide) {
  fixtures::MakeFlatGround(50.0f);
  // A box dropped onto a resting box: it lands on it, unless the pair is ignored; the ground holds both.
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    RigidBody* below = fixtures::MakeBox({0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 10.0f, "Below");
    RigidBody* above = fixtures::MakeBox({0.0f, 1.6f, 0.0f}, glm::vec3(1.0f), 1.0f, "Above");
    // The gap between the boxes is only 0.1 m, a fall of about 0.14 s, so they are close but not
    // yet touching after this frame, and the recorder added below does not miss the landing.
    StepFrames(1);
    // Made once both are in the world, with their pair possibly held by the broadphase already.
    if (ignore) {
      EXPECT_TRUE(Physics::IgnoreCollision(*below, *above));
    }
    auto* recorder = above->gameObject()->AddComponent<Recorder>();
    StepSeconds(2.0);
    const bool touchedBelow = std::any_of(recorder->collisions.begin(), recorder->collisions.end(),
                                          [](const Collision& c) { return c.gameObject && c.gameObject->name() == "Below"; });
    EXPECT_EQ(touchedBelow, !ignore);
    // When ignored, the upper box sinks into the lower one until the ground stops it, and both end
    // at 0.5 m in the same place.
    EXPECT_NEAR(above->transform().position().y, ignore ? 0.5f : 1.5f, 0.1f);
    EXPECT_NEAR(below->transform().position().y, 0.5f, 0.1f);
    Destroy(above->gameObject());
    Destroy(below->gameObject());
    StepFrames(2);
  }
  // The pair is forgotten with its bodies: new ones at the same place collide.
  RigidBody* below = fixtures::MakeBox({0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 10.0f, "Below");
  RigidBody* above = fixtures::MakeBox({0.0f, 1.6f, 0.0f}, glm::vec3(1.0f), 1.0f, "Above");
  StepSeconds(2.0);
  EXPECT_NEAR(above->transform().position().y, 1.5f, 0.1f);
  GameObject* noBody = GameObject::Create("NoBody");
  // Deactivated before the body is added, so the body does not enter the world. IgnoreCollision
  // then has no pair to record and reports false.
  noBody->SetActive(false);
  auto* inactive = noBody->AddComponent<RigidBody>();
  EXPECT_FALSE(Physics::IgnoreCollision(*below, *inactive));
}

}  // namespace
