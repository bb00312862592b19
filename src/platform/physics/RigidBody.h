// A simulated body on a game object. Its colliders are the colliders on its object and below it (up to
// a child that has a body of its own); they form one compound. Writing the transform teleports it.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

using ForceMode = physics::ForceMode;

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

class RigidBody : public Component {
 public:
  RigidBody() = default;
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  void Awake() override;

  float mass() const { return mass_; }
  void SetMass(float kg);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool isKinematic() const { return kinematic_; }
  /// Switching either way leaves the body at rest.
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool detect);
  /// Smoothing between physics steps: the transform shows the body between its last two steps
  /// (Interpolate, one step behind) or ahead along its velocity (Extrapolate) for frames that fall
  /// between steps; the body itself is untouched and the real pose is back before the next step.
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  /// Radians per second, world axes.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
  void AddExplosionForce(float force, const glm::vec3& center, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 worldCenterOfMass() const;
  /// In the object's frame; until set, the volume-weighted centre of the colliders.
  glm::vec3 centerOfMass() const;
  void SetCenterOfMass(const glm::vec3& local);
  void ResetCenterOfMass();
  glm::vec3 inertiaTensor() const;
  void WakeUp();
  bool IsSleeping() const;

  /// The simulated body, made on first use; null while the object is inactive or the engine has no world.
  physics::Body* body() const;
  bool live() const;

 private:
  friend class PhysicsSystem;
  physics::Body* EnsureBody() const;
  void ReleaseBody();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool detectCollisions_ = true;
  bool comSet_ = false;
  glm::vec3 com_{0.0f};
  mutable physics::Body* body_ = nullptr;
  mutable uint64_t syncedVersion_ = 0;
  bool registered_ = false;
  mutable physics::Pose previousPose_;  // before the last step
  mutable physics::Pose currentPose_;   // after the last step
  uint64_t shownVersion_ = 0;   // transform version once the smoothed pose was written
  bool showingSmoothed_ = false;
};
