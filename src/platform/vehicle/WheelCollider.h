// One ray-cast wheel of a car: its size and suspension, and what it touched in the last physics step.
// The vehicle controller on the car's root drives every wheel below it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/vehicle/VehicleDynamics.h"

class WheelCollider : public Component {
 public:
  WheelCollider() = default;
  WheelCollider(const WheelCollider& other)
      : Component(other),
        radius(other.radius),
        suspensionDistance(other.suspensionDistance),
        suspensionSpring(other.suspensionSpring),
        suspensionDamper(other.suspensionDamper),
        mass(other.mass),
        visual(other.visual) {}

  void OnClone(const CloneMap& map) override { visual = map.Remap(visual); }

  float radius = 0.35f;              ///< m; may change at run time (a lost tire sags the corner)
  float suspensionDistance = 0.2f;   ///< m of travel below this object's position
  float suspensionSpring = 35000.0f; ///< N/m
  float suspensionDamper = 4000.0f;  ///< N·s/m
  float mass = 20.0f;                ///< kg, for drawing only
  /// The visible wheel the controller turns, steers and moves with the suspension (optional).
  Ref<GameObject> visual;

  bool isGrounded() const { return state.grounded; }
  /// Wheel centre in the world as of the last step.
  glm::vec3 WheelCenter() const;
  float rpm() const { return state.angularVelocity * 60.0f / 6.2831853f; }
  float steerAngle() const { return state.steerAngle; }

  WheelState state;  ///< written by the controller each physics step
};
