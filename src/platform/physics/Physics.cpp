/*
 * Static entry points that forward scene queries and settings to the physics system's world. Ray
 * casts use a lookup that may find no system and then report no hit; the settings calls fetch the
 * system directly. World results are translated from shapes to colliders and bodies.
 */
#include "platform/physics/Physics.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
  PhysicsSystem* system = PhysicsSystem::Find();
  if (!system) return false;
  physics::RayHit h;
  // An infinite or NaN distance becomes 1,000,000 m, so the world gets a finite ray length.
  const float distance = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  // On a miss `hit` keeps its old contents; read it only after true.
  if (!system->world().Raycast(origin, direction, distance, h, layerMask)) return false;
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  // The shape's user data is read as its Collider; a shape without any yields a hit with no
  // collider or body.
  auto* c = h.shape ? static_cast<Collider*>(h.shape->userData) : nullptr;
  hit.collider = c;
  hit.rigidbody = c ? c->attachedRigidbody() : nullptr;
  return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask);
}

glm::vec3 Physics::gravity() { return PhysicsSystem::Get().world().gravity(); }
void Physics::SetGravity(const glm::vec3& g) { PhysicsSystem::Get().world().SetGravity(g); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The matrix stores who collides, hence the inverted flag.
  PhysicsSystem::Get().world().layers().SetCollision(a, b, !ignore);
}
bool Physics::IgnoreCollision(RigidBody& a, RigidBody& b, bool ignore) {
  physics::Body* ba = a.body();
  physics::Body* bb = b.body();
  if (!ba || !bb) return false;
  PhysicsSystem::Get().world().IgnoreCollision(ba, bb, ignore);
  return true;
}
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsSystem::Get().world().layers().Collides(a, b); }
