// The car model: four ray-cast wheels on one rigid body. Each step it casts the wheels to the ground,
// works out suspension, anti-roll, tire and aerodynamic forces and applies them to the body. It knows no
// game objects, so the benchmark and the controller component share it.
#pragma once

#include <cstdint>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleSettings.h"

struct WheelGeometry {
  glm::vec3 localPosition{0.0f};  ///< top of the suspension in the car's frame
  float radius = 0.35f;           ///< m; may change at run time
  float suspensionDistance = 0.2f;///< m of travel
  float spring = 35000.0f;        ///< N/m
  float damper = 4000.0f;         ///< N·s/m
  bool front = false;
  bool left = false;
};

struct WheelState {
  bool grounded = false;
  glm::vec3 contactPoint{0.0f};
  glm::vec3 contactNormal{0.0f, 1.0f, 0.0f};
  physics::Shape* groundShape = nullptr;
  float compression = 0.0f;      ///< m, 0 fully extended
  float suspensionLength = 0.0f; ///< m from the top of the suspension to the wheel centre
  float load = 0.0f;             ///< N pressing the tire on the ground
  float steerAngle = 0.0f;       ///< degrees
  float longitudinalSlip = 0.0f; ///< m/s, wheel surface speed minus ground speed (spin > 0 under drive)
  float lateralSlip = 0.0f;      ///< m/s of sideways sliding at the contact
  float angularVelocity = 0.0f;  ///< rad/s, positive rolling forward
  float spinAngle = 0.0f;        ///< degrees, for drawing
  glm::vec3 tireForce{0.0f};     ///< N, world, last step
};

class VehicleDynamics {
 public:
  /// One step of `dt` seconds. `pose` is the car's frame now; `groundMask` the layers the wheels stand on.
  /// `rayCaches`, when given, keep the ground round the wheels between steps: one per wheel, or fewer,
  /// the last one serving the wheels beyond (a single one for the whole car).
  static void Step(physics::World& world, physics::Body& body, const physics::Pose& pose,
                   const VehicleSettings& settings, const VehicleInputs& inputs,
                   std::span<const WheelGeometry> wheels, std::span<WheelState> states, float dt,
                   uint32_t groundMask, std::span<physics::RayCache> rayCaches = {});

  /// Signed forward speed (m/s) of a body whose frame is `pose`.
  static float ForwardSpeed(const physics::Body& body, const physics::Pose& pose);
  static constexpr float kBaseRollingCoefficient = 0.015f;
};
