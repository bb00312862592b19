// What a collision callback receives: the other collider, its object and body, the contacts and the
// relative velocity. Plain copies, safe to keep past the callback.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Object.h"

class Collider;
class GameObject;
class RigidBody;
class Transform;

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  ///< pointing from the other collider towards this one
  float separation = 0.0f;
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

class Collision {
 public:
  Ref<Collider> collider;      ///< the other collider
  Ref<GameObject> gameObject;  ///< the other collider's object
  Ref<RigidBody> rigidbody;    ///< the other collider's body, if it has one
  /// This body's velocity minus the other's at the contact, just before they met (m/s, world axes).
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
  /// The other collider's transform, or null when it is gone.
  Transform* transform() const;
};
