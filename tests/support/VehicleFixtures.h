// A plain car for tests: a box body of about 1,200 kg on four ray-cast wheels, with realistic settings.
#pragma once

#include <string>

#include "PhysicsFixtures.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

namespace fixtures {

// Plain pointers into the scene: the struct owns nothing, and they hold only as long as the root
// object lives.
struct PlainCar {
  GameObject* root = nullptr;
  RigidBody* body = nullptr;
  VehicleController* controller = nullptr;
  WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
};

/// Realistic road-car settings: 1,200 kg, 3,000 N of drive, rear-wheel drive.
inline void ApplyRoadCarSettings(VehicleController& c) {
  // Resets the settings part of the controller first, so a value not listed below falls back to
  // its default. At 1,200 kg, 3,000 N gives at most 2.5 m/s², so 30 m/s takes at least 12 s.
  static_cast<VehicleSettings&>(c) = VehicleSettings{};
  c.maxSpeedForward = 30.0f;
  c.maxSpeedReverse = 10.0f;
  c.maxDriveForce = 3000.0f;
  c.maxBrakeForce = 7000.0f;
  c.tireFriction = 1.0f;
  c.maxSteerAngle = 35.0f;
  c.impactInterval = 0.5f;
}

inline PlainCar MakePlainCar(glm::vec3 position, float yawDegrees = 0.0f, const std::string& name = "Car") {
  PlainCar car;
  car.root = GameObject::Create(name);
  car.root->SetLayer(Layers::NameToLayer("BodyPlayer"));
  // The given position is a point on the ground. The wheel mounts end up 0.45 m above it, within
  // the 0.54 m that radius (0.34) plus suspension (0.2) can reach.
  car.root->transform().SetPositionAndRotation(position + glm::vec3(0.0f, 0.45f, 0.0f),
                                               Math::Euler(0.0f, yawDegrees, 0.0f));
  auto* box = car.root->AddComponent<BoxCollider>();
  box->SetCenter({0.0f, 0.4f, 0.0f});
  box->SetSize({1.8f, 0.8f, 4.2f});
  // Same order as the names and PlainCar::wheels: left is -x and front is +z.
  const glm::vec3 mounts[4] = {{-0.8f, 0.0f, 1.35f}, {0.8f, 0.0f, 1.35f}, {-0.8f, 0.0f, -1.35f}, {0.8f, 0.0f, -1.35f}};
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::Create(names[i], &car.root->transform());
    w->transform().SetLocalPosition(mounts[i]);
    car.wheels[i] = w->AddComponent<WheelCollider>();
    car.wheels[i]->radius = 0.34f;
    car.wheels[i]->suspensionDistance = 0.2f;
  }
  car.body = car.root->AddComponent<RigidBody>();
  car.body->SetMass(1200.0f);
  // Well below the box's middle at 0.4, which makes the car harder to tip over.
  car.body->SetCenterOfMass({0.0f, 0.05f, 0.0f});
  car.controller = car.root->AddComponent<VehicleController>();
  ApplyRoadCarSettings(*car.controller);
  return car;
}

}  // namespace fixtures
