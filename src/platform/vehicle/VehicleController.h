// The car's driving model on its root object: four (or more) ray-cast wheels below it and the car's rigid
// body. Takes steering, throttle, brake and handbrake, applies wheel and aerodynamic forces, reports the
// signed forward speed, raises a collision event for every contact the body begins and an impact event
// at most once per impact interval.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/physics/Collision.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"

class RigidBody;
namespace physics {
class Body;
}

/// One impact event: where and how hard, accumulated since the previous event.
struct VehicleImpact {
  glm::vec3 position{0.0f};       ///< world
  glm::vec3 localPosition{0.0f};  ///< in the car's frame
  glm::vec3 localVelocity{0.0f};  ///< relative contact velocity summed since the last event, car frame, m/s
};

class VehicleController : public Component, public VehicleSettings {
 public:
  VehicleController() = default;
  VehicleController(const VehicleController& other);

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

  // inputs
  float steerInput = 0.0f;      ///< -1 … 1, positive right
  float throttleInput = 0.0f;   ///< -1 … 1, negative drives backwards
  float brakeInput = 0.0f;      ///< 0 … 1
  float handbrakeInput = 0.0f;  ///< 0 … 1

  /// Signed forward speed in m/s (negative backwards).
  float speed() const;
  /// Upright (roll and pitch cleared, heading kept) and at rest, where it stands.
  void Reset();
  /// Collects the wheels below the root again (after adding or removing some).
  void RefreshWheels();
  const std::vector<Ref<WheelCollider>>& wheels() const { return wheels_; }
  RigidBody* rigidBody() const;

  /// Raised for every contact the car's body begins, while the controller is enabled.
  Event<const Collision&> onCollision;
  /// Raised at most once per `impactInterval` while the controller is enabled.
  Event<const VehicleImpact&> onImpact;

  /// The pending impact: position of its strongest contact and the velocity accumulated since the last
  /// event (car frame). After an event it holds that event until the next contact.
  glm::vec3 impactPosition{0.0f};
  glm::vec3 localImpactPosition{0.0f};
  glm::vec3 localImpactVelocity{0.0f};

 private:
  void RaiseImpact();
  /// True while the car sleeps at rest and nothing its driver does wakes it: the step is skipped.
  bool StaysAsleep(physics::Body& body);

  std::vector<Ref<WheelCollider>> wheels_;
  std::vector<WheelGeometry> geometry_;
  std::vector<WheelState> states_;
  std::vector<physics::RayCache> rayCaches_;  // the ground round the wheels, shared by them
  double lastImpactTime_ = -1e9;
  bool impactPending_ = false;
  bool clearOnNextContact_ = false;
  float strongestContact_ = -1.0f;
  VehicleInputs restInputs_;  // the inputs of the last step simulated; a change wakes a sleeping car
};
