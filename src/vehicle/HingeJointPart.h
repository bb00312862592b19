// Beside the loose-panel component on a panel that swings before it comes off: it makes the panel's hinge
// with the car's body, with the panel's axis and limits, and lets the panel go when the hinge breaks.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class DamageManager;
class HingeJoint;
class PlayerManager;

class HingeJointPart : public Component {
 public:
  enum class BodyPart { LeftDoor = 0, RightDoor = 1, Trunk = 2, Hood = 3, FrontBumper = 4, RearBumper = 5 };

  Ref<DamageManager> damageManager;
  Ref<PlayerManager> playerManager;
  Ref<GameObject> initialParent;
  Ref<HingeJoint> hingeJoint;
  BodyPart bodyPart = BodyPart::LeftDoor;
  bool useCustomAnchor = false;
  Ref<GameObject> customAnchor;
  bool centerAnchor = false;
  bool forceCustomMinMax = false;
  float forcedMin = 0.0f;
  float forcedMax = 0.0f;
  bool forceDifferentAxis = false;
  glm::vec3 forcedAxis{1.0f, 0.0f, 0.0f};

  static constexpr float kBreakForce = 4000.0f;   // N
  static constexpr float kBreakTorque = 5000.0f;  // N·m
  /// Whether a hinged panel collides with its own car's body (and its other hinged panels). Off: with it
  /// on, a panel rests against the body where it hangs and that contact alone breaks the hinge of a
  /// standing car (every panel of three models within 5 s); off, panels swing and break only in crashes.
  static constexpr bool kCollideWithBody = false;

  void Start() override;
  void OnClone(const CloneMap& map) override;
  void OnJointBreak(float breakForce) override;

  /// Hinges the panel to the car's body.
  void AddHingeJoint();
  /// Takes the hinge away (a repair, or the car's explosion); the panel stays where it is.
  void RemoveHingeJoint();
  /// The hinge axis (panel frame) and the limits in degrees, lower first, for a body part.
  static void DefaultSwing(BodyPart part, glm::vec3& axis, float& lower, float& upper);

 private:
  void FindCar();
};
