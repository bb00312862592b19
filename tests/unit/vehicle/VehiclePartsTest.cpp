// Mesh damage, the vehicle camera and the standard input on a plain car.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PhysicsFixtures.h"
#include "VehicleTestRig.h"
#include "platform/core/Layers.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleStandardInput.h"

namespace {

// Each test builds a plain car with NewCar, adds the component it studies at run time and steps
// the simulation before reading results. Mesh damage is fed first by hand-made impacts and then by
// a real crash. The camera follows a bare target object parented to the car, and the standard
// input reads values planted in the static Input state. That state is shared between tests, so it
// is cleared after each one.
class VehiclePartsTest : public VehicleTestRig {
 protected:
  // Input is static and outlives the car: the last test ends with the Vertical axis still at -1
  // and Nitro at 1, which would otherwise reach whatever test runs next.
  void TearDown() override {
    Input::Reset();
    VehicleTestRig::TearDown();
  }

  // A body mesh: a grid of vertices over the car's top, 0.1 m apart.
  static std::shared_ptr<Mesh> BodyMesh() {
    // Every call builds a fresh mesh of 41 rows by 19 vertices, x from -0.9 to 0.9 and z from -2
    // to 2, so a second call can serve as the undented reference.
    auto mesh = std::make_shared<Mesh>();
    for (int z = -20; z <= 20; ++z)
      for (int x = -9; x <= 9; ++x) mesh->vertices.push_back({x * 0.1f, 0.8f, z * 0.1f});
    return mesh;
  }
};

TEST_F(VehiclePartsTest, MeshDamageDentsOnlyWithinRadiusUpToTheLimitAndRepairs) {
  fixtures::PlainCar car = NewCar();
  auto* filter = car.root->AddComponent<MeshFilter>();
  filter->sharedMesh = BodyMesh();
  // The hits land at z = 2.0. The hood at 1.8 is 0.2 m away, inside the 0.6 m node radius; the
  // trunk at -1.8 is 3.8 m away, far outside it.
  GameObject* hood = GameObject::Create("Hood", &car.root->transform());
  hood->transform().SetLocalPosition({0.0f, 0.8f, 1.8f});
  GameObject* trunk = GameObject::Create("Trunk", &car.root->transform());
  trunk->transform().SetLocalPosition({0.0f, 0.8f, -1.8f});
  auto* damage = car.root->AddComponent<MeshDamage>();
  damage->damageRadius = 0.5f;
  damage->nodeDamageRadius = 0.6f;
  damage->maxDisplacement = 0.15f;
  damage->maxNodeRotation = 10.0f;
  damage->minVelocity = 2.0f;
  damage->deformationMultiplier = 3.0f;
  int processed = 0;
  damage->onImpactProcessed.Subscribe([&](const VehicleImpact&) { ++processed; });
  StepFrames(2);
  // This must be a copy, since the damage rewrites the shared mesh's vertices in place; `dented`
  // below is a reference to the live ones.
  const std::vector<glm::vec3> original = filter->sharedMesh->vertices;

  const Transform& t = car.root->transform();
  // The fields are the world point, the same point in the car's space and the velocity in the
  // car's space. Its speed of 1 is under the minimum of 2; the hard hit's 40 is well over it.
  VehicleImpact gentle{t.TransformPoint({0.0f, 0.8f, 2.0f}), {0.0f, 0.8f, 2.0f}, {0.0f, 0.0f, 1.0f}};
  damage->ProcessImpact(gentle);  // below the minimum velocity: no mark, not processed
  EXPECT_EQ(processed, 0);
  EXPECT_EQ(filter->sharedMesh->vertices, original);

  VehicleImpact hard{t.TransformPoint({0.0f, 0.8f, 2.0f}), {0.0f, 0.8f, 2.0f}, {0.0f, 0.0f, 40.0f}};
  damage->ProcessImpact(hard);
  // The same hit again shows that the 0.15 m limit holds for the total shift from the original
  // shape, not for each hit.
  damage->ProcessImpact(hard);
  EXPECT_EQ(processed, 2);
  const std::vector<glm::vec3>& dented = filter->sharedMesh->vertices;
  int moved = 0;
  // Distances are taken from the undented positions. The impact sits on the grid's front edge, so
  // about 40 vertices lie within 0.5 m and more than ten moved is a loose bound.
  for (size_t i = 0; i < original.size(); ++i) {
    const float offset = glm::distance(dented[i], original[i]);
    const float fromImpact = glm::distance(original[i], glm::vec3(0.0f, 0.8f, 2.0f));
    if (fromImpact >= 0.5f) {
      EXPECT_EQ(offset, 0.0f) << i;
    }
    EXPECT_LE(offset, 0.15f + 1e-5f) << i;
    if (offset > 0.0f) {
      ++moved;
      EXPECT_LT(dented[i].z, original[i].z);  // pushed back, against the hit
    }
  }
  EXPECT_GT(moved, 10);
  // The hood, near the hit, moved and turned within the limits; the trunk did not.
  EXPECT_GT(glm::distance(hood->transform().localPosition(), glm::vec3(0.0f, 0.8f, 1.8f)), 0.01f);
  EXPECT_LE(glm::distance(hood->transform().localPosition(), glm::vec3(0.0f, 0.8f, 1.8f)), 0.15f + 1e-5f);
  // The hood was never rotated, so its angle to the identity is the whole turn the damage gave it.
  EXPECT_LE(Math::Angle(hood->transform().localRotation(), glm::quat(1, 0, 0, 0)), 10.0f + 0.01f);
  EXPECT_EQ(trunk->transform().localPosition(), glm::vec3(0.0f, 0.8f, -1.8f));
  EXPECT_FALSE(damage->IsRepaired());

  damage->StartRepair();
  // Repair runs over frames, hence the polling. The comparison after it is exact: the mesh has to
  // land on its original vertices, not merely come close.
  ASSERT_TRUE(StepUntil([&] { return damage->IsRepaired(); }, 200));
  EXPECT_EQ(filter->sharedMesh->vertices, original);
  damage->EndRepair();
  EXPECT_FALSE(damage->repairing);
}

TEST_F(VehiclePartsTest, MeshDamageFollowsTheControllersImpacts) {
  fixtures::PlainCar car = NewCar();
  car.root->AddComponent<MeshFilter>()->sharedMesh = BodyMesh();
  auto* damage = car.root->AddComponent<MeshDamage>();
  damage->minVelocity = 1.0f;
  // The radius is wide because the crash decides where the contact lies, and it must still reach
  // the vertex grid at the car's top.
  damage->damageRadius = 1.5f;
  std::vector<float> speeds;
  damage->onImpactProcessed.Subscribe([&](const VehicleImpact& i) { speeds.push_back(glm::length(i.localVelocity)); });
  fixtures::MakeWall(car.root->transform().position() + glm::vec3(0.0f, 1.0f, 15.0f), {6.0f, 2.0f, 1.0f});
  Launch(car, 12.0f);
  Drive(100);
  // One crash has to give one processed impact. The assertion also guards the indexing on the next
  // line.
  ASSERT_EQ(speeds.size(), 1u);
  EXPECT_GT(speeds[0], 8.0f);
  EXPECT_NE(car.root->GetComponent<MeshFilter>()->sharedMesh->vertices, BodyMesh()->vertices);
}

TEST_F(VehiclePartsTest, CameraFollowsBehindOrbitsAndSurvivesReparenting) {
  fixtures::PlainCar car = NewCar(90.0f);  // facing +x
  GameObject* target = GameObject::Create("CamTarget", &car.root->transform());
  GameObject* camObject = GameObject::Create("VehicleCamera");
  auto* cam = camObject->AddComponent<VehicleCamera>();
  cam->target = target;
  cam->distance = 6.0f;
  cam->height = 2.0f;
  auto* camera = camObject->AddComponent<Camera>();
  // Snap places the camera without a frame being run, so the car has not moved and carPos is
  // exact.
  cam->Snap();
  const glm::vec3 carPos = target->transform().position();
  EXPECT_NEAR(camObject->transform().position().x, carPos.x - 6.0f, 0.01f);
  EXPECT_NEAR(camObject->transform().position().y, carPos.y + 2.0f, 0.01f);
  // The camera looks slightly down, about 1.5 m over 6 m, which gives a dot product near 0.97.
  EXPECT_GT(glm::dot(camObject->transform().forward(), glm::vec3(1, 0, 0)), 0.9f);

  // Smooth follow: a turned car is caught up with over time, not at once.
  car.root->transform().SetRotation(Math::Euler(0.0f, 180.0f, 0.0f));
  StepFrames(1);
  // Facing -z, the car now wants the camera at +z. That is about 8.5 m from where it was, so one
  // frame may cover only part of the way.
  EXPECT_GT(glm::distance(camObject->transform().position(), carPos + glm::vec3(0, 2, 6)), 1.0f);
  StepFrames(200);
  // The target's position is read again because the car can shift while the frames run.
  EXPECT_NEAR(glm::distance(camObject->transform().position(), target->transform().position() + glm::vec3(0, 2, 6)), 0.0f, 0.3f);

  // Orbit: circles the target at its present distance, always looking at it.
  cam->SetOrbitMode(true);
  cam->autoOrbitSpeed = 90.0f;
  const float radius = glm::distance(camObject->transform().position(), target->transform().position());
  const glm::vec3 before = camObject->transform().position();
  StepFrames(50);
  // A 3 m chord on a circle of 6 m radius is a turn of about 29 degrees.
  EXPECT_GT(glm::distance(camObject->transform().position(), before), 3.0f);
  EXPECT_NEAR(glm::distance(camObject->transform().position(), target->transform().position()), radius, 0.05f);

  // Re-parented to the car, it keeps working in world space.
  camObject->transform().SetParent(&car.root->transform());
  cam->SetOrbitMode(false);
  cam->Snap();
  StepFrames(5);
  // A camera that wrote its place as local coordinates would be carried off by its new parent and
  // miss this distance of about 6.32 m.
  EXPECT_NEAR(glm::distance(camObject->transform().position(), target->transform().position()),
              std::sqrt(6.0f * 6.0f + 2.0f * 2.0f), 0.1f);

  cam->fieldOfView = 72.0f;
  StepFrames(1);
  // The field of view set on the vehicle camera reaches the Camera component when a frame runs.
  EXPECT_EQ(camera->fieldOfView, 72.0f);
}

// A post between the car and the camera: the camera comes in front of it at once rather than looking
// through it, and eases back out once the post is gone.
TEST_F(VehiclePartsTest, CameraComesInFrontOfAWallAndEasesBackOut) {
  fixtures::PlainCar car = NewCar(90.0f);  // facing +x: the camera sits towards -x
  GameObject* target = GameObject::Create("CamTarget", &car.root->transform());
  GameObject* camObject = GameObject::Create("VehicleCamera");
  auto* cam = camObject->AddComponent<VehicleCamera>();
  cam->target = target;
  cam->distance = 6.0f;
  cam->height = 2.0f;
  cam->obstacleMask = Layers::GetMask({"Map"});
  const glm::vec3 carPos = target->transform().position();
  // The post stands 3 m behind the car, halfway to the camera's usual place at 6 m.
  GameObject* post = fixtures::MakeWall(carPos + glm::vec3(-3.0f, 1.5f, 0.0f), {0.4f, 6.0f, 4.0f});
  StepFrames(1);  // the post's collider joins the world at the physics step
  cam->Snap();
  const glm::vec3 lookAt = carPos + glm::vec3(0.0f, cam->lookAtHeight, 0.0f);
  // The camera is 2 m above the target and the look-at point 0.5 m, so the free distance is the
  // root of 36 + 2.25, about 6.18 m.
  const float full = std::sqrt(6.0f * 6.0f + 1.5f * 1.5f);
  float d = glm::distance(camObject->transform().position(), lookAt);
  EXPECT_LT(d, 3.0f) << "in front of the post, not behind it";
  EXPECT_GT(d, 1.0f);
  EXPECT_GT(camObject->transform().position().x, post->transform().position().x);

  Destroy(post);
  StepFrames(2);
  const float justAfter = glm::distance(camObject->transform().position(), lookAt);
  // Two frames after the post is gone the camera must still be short of about 5.18 m.
  EXPECT_LT(justAfter, full - 1.0f) << "eases out, no jump";
  StepFrames(120);
  EXPECT_NEAR(glm::distance(camObject->transform().position(), lookAt), full, 0.05f);
}

TEST_F(VehiclePartsTest, StandardInputDrivesAndReleasesWhenSwitchedOff) {
  fixtures::PlainCar car = NewCar();
  auto* input = car.root->AddComponent<VehicleStandardInput>();
  Input::SetAxisSource("Horizontal", Input::Source::Touch, 0.5f);
  Input::SetAxisSource("Vertical", Input::Source::Touch, 1.0f);
  Input::SetKey(KeyCode::Space, true);
  Input::SetAxisSource("Nitro", Input::Source::Touch, 1.0f);
  StepFrames(2);
  EXPECT_FLOAT_EQ(input->nitroInput, 1.0f);
  EXPECT_FLOAT_EQ(car.controller->steerInput, 0.5f);
  EXPECT_FLOAT_EQ(car.controller->throttleInput, 1.0f);
  EXPECT_FLOAT_EQ(car.controller->handbrakeInput, 1.0f);
  Input::SetKey(KeyCode::Space, false);
  Drive(150);
  // The car must really be rolling forward here, because the same pull on the axis means brake or
  // reverse depending on the speed.
  ASSERT_GT(car.controller->speed(), 5.0f);

  // Pulling back while rolling forward brakes; once stopped it reverses.
  Input::SetAxisSource("Vertical", Input::Source::Touch, -1.0f);
  StepFrames(1);
  EXPECT_FLOAT_EQ(car.controller->brakeInput, 1.0f);
  EXPECT_FLOAT_EQ(car.controller->throttleInput, 0.0f);
  // The axis stays at -1 throughout; only the car's speed turns the brake into reverse throttle.
  ASSERT_TRUE(StepUntil([&] { return car.controller->speed() < -0.5f; }, 1000));
  EXPECT_FLOAT_EQ(car.controller->throttleInput, -1.0f);

  // The axes are still held at 0.5, -1 and 1, and no frame runs before the checks, so switching
  // off must itself zero the controls.
  input->SetEnabled(false);
  EXPECT_EQ(car.controller->steerInput, 0.0f);
  EXPECT_EQ(car.controller->throttleInput, 0.0f);
  EXPECT_EQ(car.controller->brakeInput, 0.0f);
  EXPECT_EQ(car.controller->handbrakeInput, 0.0f);
  EXPECT_EQ(input->nitroInput, 0.0f);
  StepFrames(5);
  EXPECT_EQ(car.controller->throttleInput, 0.0f);  // stays released while off
}

}  // namespace
