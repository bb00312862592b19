// Bullet behind the physics world: what this folder's files share. Every collision object carries an
// ObjectRecord as its user pointer, every Bullet shape its ShapeImpl, so filters and contact reports can
// name our shapes. Nothing outside physics/bullet/ includes this.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"

namespace physics::bullet {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(glm::normalize(p.rotation)), ToBt(p.position)); }
inline Pose ToPose(const btTransform& t) { return Pose{ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
         std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

inline constexpr float kTouchDistance = 0.01f;  // a manifold point this close or closer counts as touching
inline constexpr float kMinExtent = 0.001f;
inline constexpr float kRestReach = 1.5f;  // m: a car's body rides this far or less above what its wheels stand on

class BodyImpl;
class ShapeImpl;
class HingeImpl;

/// Grows whenever a static collision object comes, goes, moves or changes layer, in any world: what a
/// ray cache gathered before that may be stale.
inline uint64_t staticGeneration = 1;

// What the broadphase filter and the contact report need to know of a collision object.
struct ObjectRecord {
  enum class Kind { Body, Static, Trigger } kind = Kind::Static;
  BodyImpl* body = nullptr;    // the body itself, or the body an attached trigger rides on
  ShapeImpl* shape = nullptr;  // static and trigger objects: their one shape
  uint32_t layerMask = 1;
  bool detect = true;
  bool isStatic() const { return kind == Kind::Static; }
  bool isTrigger() const { return kind == Kind::Trigger; }
};

// Bullet keeps ready-made pools for contact manifolds and pair algorithms, 4096 of each by default
// (about 4 MB, all touched when made). A city full of cars uses a few hundred; past the pool Bullet takes
// them from the heap, so a smaller pool only trades a little speed in a crowded pile-up for memory.
btDefaultCollisionConstructionInfo SmallPools();

/// Per-contact material rule: bounciness takes the larger of the two, friction their mean.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int);
/// Whether two children of compounds may touch, by their layers.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b);
/// Our shape behind a collision object; `childIndex` picks the child of a body's compound.
ShapeImpl* ResolveShape(const btCollisionObject* obj, int childIndex);

}  // namespace physics::bullet

namespace physics {

struct World::Impl {
  explicit Impl(const PhysicsLayers& l);
  ~Impl();

  PhysicsLayers layers;
  btDefaultCollisionConfiguration config{bullet::SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;

  std::vector<std::unique_ptr<bullet::BodyImpl>> bodies;
  std::vector<std::unique_ptr<bullet::ShapeImpl>> shapes;
  std::vector<std::unique_ptr<bullet::HingeImpl>> hinges;
  uint32_t nextSerial = 1;
  glm::vec3 boundsMin, boundsMax;

  struct PairState {
    bullet::ShapeImpl* a = nullptr;
    bullet::ShapeImpl* b = nullptr;
  };
  std::unordered_map<uint64_t, PairState> touching;         // shape pairs in contact after the last step
  std::unordered_map<uint64_t, PairState> triggerOverlaps;  // trigger pairs overlapping after the last step
  std::vector<ContactEvent> begun;
  std::vector<TriggerEvent> triggerEvents;
  std::vector<Hinge*> broken;
  std::set<std::pair<const bullet::BodyImpl*, const bullet::BodyImpl*>> ignoredPairs;  // lower address first

  static std::pair<const bullet::BodyImpl*, const bullet::BodyImpl*> PairOf(const bullet::BodyImpl* a, const bullet::BodyImpl* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  }
  bool Ignored(const bullet::BodyImpl* a, const bullet::BodyImpl* b) const {
    return !ignoredPairs.empty() && ignoredPairs.count(PairOf(a, b)) > 0;
  }

  bool LayersCollide(uint32_t maskA, uint32_t maskB) const {
    while (maskA) {
      const int la = __builtin_ctz(maskA);
      maskA &= maskA - 1;
      if (layers.CollisionMask(la) & maskB) return true;
    }
    return false;
  }
  void ForgetShape(bullet::ShapeImpl* s);
  /// Wakes every sleeping body within kRestReach of `object`'s bounds (before it leaves the world or
  /// changes): a body may rest on something it does not touch, as a car stands on its wheels' rays.
  void WakeTouching(const btCollisionObject* object);
  void ReportContacts();
  void CheckBodies();
  void CheckHinges(float dt);
};

}  // namespace physics
