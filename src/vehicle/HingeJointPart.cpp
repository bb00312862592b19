#include "vehicle/HingeJointPart.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/PanelLayers.h"
#include "vehicle/PlayerManager.h"

void HingeJointPart::Start() { FindCar(); }

void HingeJointPart::FindCar() {
  if (!initialParent) {
    Transform* parent = transform().parent();
    initialParent = parent ? parent->gameObject() : nullptr;
  }
  GameObject* root = transform().root()->gameObject();
  if (!damageManager) damageManager = root->GetComponent<DamageManager>();
  if (!playerManager) playerManager = root->GetComponent<PlayerManager>();
}

void HingeJointPart::OnClone(const CloneMap& map) {
  customAnchor = map.Remap(customAnchor);
  initialParent = map.Remap(initialParent);
  hingeJoint.reset();
}

void HingeJointPart::DefaultSwing(BodyPart part, glm::vec3& axis, float& lower, float& upper) {
  axis = {1.0f, 0.0f, 0.0f};
  lower = 0.0f;
  upper = 90.0f;
  switch (part) {
    case BodyPart::LeftDoor: axis = {0.0f, 0.0f, 1.0f}; break;
    case BodyPart::RightDoor: axis = {0.0f, 0.0f, -1.0f}; break;
    case BodyPart::Trunk: upper = 50.0f; break;
    case BodyPart::Hood: lower = -55.0f; upper = 0.0f; break;
    // A bumper hangs by its top edge and gives a little either way.
    case BodyPart::FrontBumper:
    case BodyPart::RearBumper: lower = -3.0f; upper = 3.0f; break;
  }
}

void HingeJointPart::AddHingeJoint() {
  FindCar();
  if (hingeJoint) return;  // already swinging
  GameObject* root = transform().root()->gameObject();
  RigidBody* carBody = playerManager && playerManager->rigidBody ? playerManager->rigidBody.get() : root->GetComponent<RigidBody>();
  if (initialParent && transform().parent() != &initialParent->transform())
    transform().SetParent(&initialParent->transform(), true);

  auto* joint = gameObject()->AddComponent<HingeJoint>();  // brings the panel its own body
  hingeJoint = joint;
  RigidBody* body = GetComponent<RigidBody>();
  if (body) {
    body->SetMass(10.0f);
    body->interpolation = RigidbodyInterpolation::Extrapolate;
    // The panel moves with the car when it comes loose, so the hinge does not have to yank it along.
    if (carBody && carBody->body() && !carBody->isKinematic()) {
      body->SetVelocity(carBody->GetPointVelocity(transform().position()));
      body->SetAngularVelocity(carBody->angularVelocity());
    }
  }
  if (carBody && carBody != body) joint->SetConnectedBody(carBody);

  glm::vec3 anchor(0.0f);
  if (useCustomAnchor && customAnchor) anchor = customAnchor->transform().localPosition();
  if (centerAnchor && body) anchor = body->centerOfMass();
  joint->SetAnchor(anchor);

  if (playerManager) {
    if (playerManager->activeType == VariantType::Ai || playerManager->activeType == VariantType::Player) {
      const int layer = PanelLayers::ForRole(playerManager->activeType);
      if (layer >= 0) gameObject()->SetLayer(layer);
    }
  }
  joint->SetEnableCollision(kCollideWithBody);
  // Nor with the car's other swinging panels: a hatch and a bumper that touch at rest would pry each
  // other off.
  if (body && !kCollideWithBody) {
    for (HingeJointPart* other : root->GetComponentsInChildren<HingeJointPart>(true)) {
      if (other == this || !other->hingeJoint) continue;
      if (RigidBody* otherBody = other->GetComponent<RigidBody>()) Physics::IgnoreCollision(*body, *otherBody);
    }
  }
  joint->SetBreakForce(kBreakForce);
  joint->SetBreakTorque(kBreakTorque);

  glm::vec3 axis;
  float lower = 0.0f, upper = 0.0f;
  DefaultSwing(bodyPart, axis, lower, upper);
  if (forceCustomMinMax) {
    lower = forcedMin;
    upper = forcedMax;
  }
  if (forceDifferentAxis) axis = forcedAxis;
  // A pair given the wrong way round would leave the hinge without limits: it is the same range.
  if (lower > upper) std::swap(lower, upper);
  joint->SetAxis(axis);
  JointLimits limits = joint->limits();
  limits.min = lower;
  limits.max = upper;
  limits.bounciness = 0.0f;
  limits.bounceMinVelocity = 0.0f;
  joint->SetLimits(limits);
  joint->SetUseLimits(true);
}

void HingeJointPart::RemoveHingeJoint() {
  if (HingeJoint* joint = hingeJoint.get()) Destroy(joint);
  else if (HingeJoint* other = GetComponent<HingeJoint>()) Destroy(other);
  hingeJoint.reset();
}

void HingeJointPart::OnJointBreak(float /*breakForce*/) {
  // The engine has removed the joint; a panel that is no longer hinged (put back, or already off) stays.
  if (!hingeJoint) return;
  hingeJoint.reset();
  auto* part = GetComponent<DetachablePart>();
  FindCar();
  if (damageManager) damageManager->AddDamage(damageManager->addDamageForDetachablePart);
  if (HingeJoint* joint = GetComponent<HingeJoint>()) Destroy(joint);
  if (part) {
    part->LetGo();
  } else {
    const int loose = PanelLayers::Loose();
    if (loose >= 0) gameObject()->SetLayer(loose);
    transform().SetParent(nullptr, true);
    Invoke([this] { gameObject()->SetActive(false); }, DetachablePart::kSwitchOffAfter);
  }
}
