// The rigid-body world under the game: bodies, colliders, hinges, ray casts and the contacts of one
// fixed step, over Bullet. This layer knows nothing of game objects; the physics system maps the
// scene's components onto it. Every pointer handed out stays valid until the matching Destroy call.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/PhysicsLayers.h"

namespace physics {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// A dynamic body falls asleep once it and everything it touches or is jointed to have moved slower than
/// 0.1 m/s and 0.1 rad/s for this long; asleep it is not simulated and costs almost nothing per step.
/// Steady forces on an awake body do not keep it awake. It wakes when pushed (any force on a sleeping
/// body, any impulse or velocity change), given a velocity, teleported, switched from kinematic, when
/// its colliders change, when a moving body touches it and when something it touches leaves the world.
inline constexpr float kSleepSeconds = 2.0f;

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ShapeType { Box, Sphere, ConvexHull, TriangleMesh };

/// Geometry of one collider, in its owner's local frame before the owner's scale.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 center{0.0f};        ///< offset of the shape's centre
  glm::vec3 size{1.0f};          ///< box: full edge lengths
  float radius = 0.5f;           ///< sphere
  std::vector<glm::vec3> points;      ///< hull points or mesh vertices
  std::vector<uint32_t> indices;      ///< triangle mesh: three per triangle
  glm::vec3 scale{1.0f};         ///< the owner's world scale, baked into the geometry
};

class Body;
class Shape;
class Hinge;
class World;

/// One collider. Unattached it is static at its pose; attached it is a child of a body's compound.
class Shape {
 public:
  virtual ~Shape() = default;
  virtual void SetLayer(int layer) = 0;   ///< filters from the next step
  virtual int layer() const = 0;
  virtual void SetTrigger(bool trigger) = 0;
  virtual bool isTrigger() const = 0;
  virtual void SetBounciness(float restitution) = 0;
  virtual float bounciness() const = 0;
  virtual void SetFriction(float friction) = 0;
  /// A disabled shape takes no part in the world (a collider switched off).
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  /// Makes the shape a child of `body` at `localPose` in the body's frame; null makes it static.
  virtual void AttachTo(Body* body, const Pose& localPose) = 0;
  virtual Body* body() const = 0;
  /// Pose of an unattached shape in the world (its owner's frame).
  virtual void SetStaticPose(const Pose& worldPose) = 0;
  /// Replaces the geometry (a new size or scale); keeps layer, trigger, material and attachment.
  virtual void SetGeometry(const ShapeDesc& desc) = 0;
  virtual const ShapeDesc& geometry() const = 0;
  /// World-space bounds of the shape as it is now.
  virtual void GetBounds(glm::vec3& min, glm::vec3& max) const = 0;

  void* userData = nullptr;  ///< the owning collider component, if any
};

class Body {
 public:
  virtual ~Body() = default;
  virtual void SetMass(float kg) = 0;
  virtual float mass() const = 0;
  /// Linear drag per second: velocity shrinks by about drag × dt each step.
  virtual void SetDrag(float drag) = 0;
  virtual float drag() const = 0;
  virtual void SetAngularDrag(float drag) = 0;
  virtual float angularDrag() const = 0;
  /// Switching either way clears both velocities.
  virtual void SetKinematic(bool kinematic) = 0;
  virtual bool isKinematic() const = 0;
  virtual void SetUseGravity(bool use) = 0;
  virtual bool useGravity() const = 0;
  virtual void SetDetectCollisions(bool detect) = 0;
  virtual bool detectCollisions() const = 0;

  virtual glm::vec3 velocity() const = 0;
  virtual void SetVelocity(const glm::vec3& v) = 0;
  /// Radians per second, world axes.
  virtual glm::vec3 angularVelocity() const = 0;
  virtual void SetAngularVelocity(const glm::vec3& w) = 0;
  virtual glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const = 0;

  virtual void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force) = 0;
  virtual void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                  ForceMode mode = ForceMode::Force) = 0;
  virtual void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force) = 0;
  /// Force falling off linearly from `force` at the centre to zero at `radius` (full everywhere when
  /// the radius is 0), pushing away from the centre lowered by `upwardsModifier`.
  virtual void AddExplosionForce(float force, const glm::vec3& center, float radius,
                                 float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force) = 0;

  /// The owner's frame (not the centre of mass).
  virtual Pose pose() const = 0;
  /// Teleports the body; velocities are kept.
  virtual void SetPose(const Pose& pose) = 0;
  virtual glm::vec3 worldCenterOfMass() const = 0;
  /// Centre of mass in the owner's frame; until set, the volume-weighted centre of the colliders.
  virtual void SetCenterOfMass(const glm::vec3& local) = 0;
  virtual void ResetCenterOfMass() = 0;
  virtual glm::vec3 centerOfMass() const = 0;
  /// Inertia about the principal axes at the centre of mass.
  virtual glm::vec3 inertiaTensor() const = 0;
  /// Wakes the body and starts its time at rest again (see kSleepSeconds).
  virtual void WakeUp() = 0;
  virtual bool isSleeping() const = 0;
  virtual int shapeCount() const = 0;

  void* userData = nullptr;  ///< the owning rigid body component, if any
};

struct HingeDesc {
  Body* body = nullptr;              ///< the joint's own body (required, dynamic)
  Body* connectedBody = nullptr;     ///< null joins the body to the world
  glm::vec3 anchor{0.0f};            ///< in the body's frame
  glm::vec3 axis{1.0f, 0.0f, 0.0f};  ///< in the body's frame
  bool useLimits = false;
  float minDegrees = 0.0f;
  float maxDegrees = 0.0f;
  float bounciness = 0.0f;
  float breakForce = std::numeric_limits<float>::infinity();   ///< N
  float breakTorque = std::numeric_limits<float>::infinity();  ///< N·m about the anchor
  bool enableCollision = false;
};

class Hinge {
 public:
  virtual ~Hinge() = default;
  virtual void SetLimits(bool use, float minDegrees, float maxDegrees, float bounciness) = 0;
  virtual void SetBreakForce(float newtons) = 0;
  virtual void SetBreakTorque(float newtonMetres) = 0;
  virtual void SetEnableCollision(bool enable) = 0;
  virtual float angleDegrees() const = 0;
  virtual bool broken() const = 0;
  /// Force (N) and torque about the anchor (N·m) the joint carried in the last step.
  virtual glm::vec3 reactionForce() const = 0;
  virtual glm::vec3 reactionTorque() const = 0;
  virtual const HingeDesc& desc() const = 0;

  void* userData = nullptr;
};

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  ///< pointing from the other shape towards this one
  float separation = 0.0f;
};

/// A pair of shapes that began touching in the last step, seen from `self`.
struct ContactEvent {
  Shape* self = nullptr;
  Shape* other = nullptr;
  std::vector<ContactPoint> contacts;
  glm::vec3 relativeVelocity{0.0f};  ///< this shape's velocity minus the other's before the step
};

enum class TriggerPhase { Enter, Stay, Exit };

struct TriggerEvent {
  Shape* trigger = nullptr;
  Shape* other = nullptr;
  TriggerPhase phase = TriggerPhase::Enter;
};

struct RayHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Shape* shape = nullptr;
  Body* body = nullptr;
};

/// What a ray cast from about the same place step after step (a wheel's) keeps between casts: the
/// triangles of the static meshes round it, so that each cast need not walk the trees of the whole
/// city's meshes. The hits are the same as without it. Owned by the caster, one per ray or one for rays
/// cast close together (a car's four wheels, within its reach of each other); it notices by itself when
/// a ray has left what it gathered or the static world has changed, and gathers round that ray.
class RayCache {
 public:
  RayCache();
  ~RayCache();
  /// A copy starts empty: what it holds belongs to the place the original's ray was cast from.
  RayCache(const RayCache&);
  RayCache& operator=(const RayCache&);
  RayCache(RayCache&&) noexcept;
  RayCache& operator=(RayCache&&) noexcept;

  struct Impl;

 private:
  friend class World;
  std::unique_ptr<Impl> impl;
};

class World {
 public:
  explicit World(const PhysicsLayers& layers = PhysicsLayers::Global());
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Body* CreateBody(const Pose& pose, float mass = 1.0f);
  /// Removes the body; its shapes stay, unattached, until re-attached or destroyed; its hinges break
  /// off silently.
  void DestroyBody(Body* body);
  /// Makes two bodies pass through each other (every shape of one with every shape of the other), or
  /// collide again from the next time they come to overlap; forgotten when either body is destroyed.
  void IgnoreCollision(Body* a, Body* b, bool ignore = true);
  Shape* CreateShape(const ShapeDesc& desc, const Pose& staticPose = {});
  void DestroyShape(Shape* shape);
  Hinge* CreateHinge(const HingeDesc& desc);
  void DestroyHinge(Hinge* hinge);

  /// One step of `dt` seconds; afterwards the contact, trigger and break lists describe it.
  void Step(float dt);

  /// Pairs that began touching in the last step, once seen from each side.
  const std::vector<ContactEvent>& begunContacts() const;
  /// Whether the two shapes were touching after the last step (a contact that began and goes on).
  bool Touching(const Shape* a, const Shape* b) const;
  const std::vector<TriggerEvent>& triggerEvents() const;
  /// Hinges that broke in the last step; they are out of the simulation but not destroyed.
  const std::vector<Hinge*>& brokenHinges() const;

  /// Closest hit along the ray, skipping triggers, layers outside `layerMask` and `ignore`.
  /// With `cache`, the static meshes' triangles come from it (gathered again when needed).
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RayHit& hit,
               uint32_t layerMask = PhysicsLayers::kDefaultRaycastMask, const Body* ignore = nullptr,
               RayCache* cache = nullptr);

  void SetGravity(const glm::vec3& g);
  glm::vec3 gravity() const;
  void SetWorldBounds(const glm::vec3& min, const glm::vec3& max);
  PhysicsLayers& layers();
  int bodyCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl;
};

}  // namespace physics
