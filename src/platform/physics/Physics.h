// Scene-level physics queries and settings: ray casts against the colliders of the scene, gravity and
// the layer collision matrix.
#pragma once

#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsLayers.h"

class Collider;
class RigidBody;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Ref<Collider> collider;
  Ref<RigidBody> rigidbody;
};

class Physics {
 public:
  static constexpr uint32_t kDefaultRaycastLayers = PhysicsLayers::kDefaultRaycastMask;

  /// Closest hit along the ray against colliders on `layerMask`; triggers are never hit. Uses the
  /// bodies as of the last physics step.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers);

  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  /// Makes two rigid bodies pass through each other, or collide again from their next meeting. Holds
  /// while both bodies live (an object switched off and on gets a new body); false when either has none.
  static bool IgnoreCollision(RigidBody& a, RigidBody& b, bool ignore = true);
};
