// The world over Bullet: its pools and broadphase filter, creating and destroying bodies, colliders and
// hinges, the step with the checks that follow it (bodies gone non-finite or out of bounds, hinges
// overloaded), and ray casts.
#include <algorithm>
#include <cmath>
#include <iterator>

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/PhysicsLog.h"
#include "platform/physics/bullet/BulletBody.h"
#include "platform/physics/bullet/BulletHinge.h"
#include "platform/physics/bullet/BulletInternal.h"
#include "platform/physics/bullet/BulletShape.h"

namespace physics::bullet {

// Owns the bodies, colliders and hinges, decides which pairs may collide, advances the simulation
// and casts rays. World::Step brings bodies, hinges and attached triggers up to date, saves each
// body's motion, simulates once, and then runs CheckBodies, CheckHinges and ReportContacts, which
// read what was saved or measured around that step. World::Raycast goes through RayCallback for
// filtering; with a RayCache, nearby static mesh triangles come from a stored copy that is valid
// only while staticGeneration stands still.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace physics::bullet

namespace physics {

using namespace bullet;

bool World::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  auto* r0 = static_cast<ObjectRecord*>(o0->getUserPointer());
  auto* r1 = static_cast<ObjectRecord*>(o1->getUserPointer());
  // An object without a record collides with nothing.
  if (!r0 || !r1) return false;
  if (r0->isStatic() && r1->isStatic()) return false;
  if (r0->isTrigger() && r1->isTrigger()) return false;
  if (!r0->detect || !r1->detect) return false;
  // An attached trigger's record names the body it rides on, so this keeps it from reporting its
  // own body.
  if (r0->body && r0->body == r1->body) return false;
  if (r0->body && r1->body && impl->Ignored(r0->body, r1->body)) return false;
  // A trigger that rides on no body ignores static colliders; one on a body can still detect them.
  if (r0->isTrigger() && r1->isStatic() && !r0->body) return false;
  if (r1->isTrigger() && r0->isStatic() && !r1->body) return false;
  return impl->LayersCollide(r0->layerMask, r1->layerMask);
}

World::Impl::Impl(const PhysicsLayers& l) : layers(l) {
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(layers.gravity));
  // Bullet then refreshes the bounds of active objects only, which is why SyncOwnObject updates a
  // moved static collider by hand.
  world.setForceUpdateAllAabbs(false);
  boundsMin = layers.worldBoundsMin;
  boundsMax = layers.worldBoundsMax;
  // These callbacks and the sleep time are Bullet globals, shared by every world in the process;
  // each world sets the same values.
  gCompoundChildShapePairCallback = &ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
  gContactAddedCallback = &CombineMaterials;
  gDeactivationTime = kSleepSeconds;
}

World::Impl::~Impl() {
  // The order matters: removing a hinge touches its bodies, and a collider leaving the world may
  // wake bodies near it, so the bodies go last. The Bullet world itself is a member and outlives
  // all three.
  hinges.clear();
  shapes.clear();
  bodies.clear();
}

void World::Impl::CheckBodies() {
  for (auto& body : bodies) {
    BodyImpl* b = body.get();
    if (b->kinematic) continue;
    const btTransform& t = b->rb->getWorldTransform();
    const glm::vec3 v = ToGlm(b->rb->getLinearVelocity()), w = ToGlm(b->rb->getAngularVelocity());
    if (!Finite(t) || !Finite(v) || !Finite(w)) {
      PhysicsLog::Error("Physics: a body's motion became non-finite; it was put back and stopped");
      // Goes back to the transform saved by Step just before simulating. The interpolation
      // transform is reset too, so that no non-finite copy stays behind in the body.
      b->rb->setWorldTransform(b->prevTransform);
      b->rb->setInterpolationWorldTransform(b->prevTransform);
      b->rb->setLinearVelocity(btVector3(0, 0, 0));
      b->rb->setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    const glm::vec3 p = ToGlm(t.getOrigin());
    // Leaving the box along a single axis is enough.
    const bool outside = glm::any(glm::lessThan(p, boundsMin)) || glm::any(glm::greaterThan(p, boundsMax));
    if (outside && !b->frozen) {
      PhysicsLog::Warning("Physics: a body left the world bounds and was stopped there");
      b->frozen = true;
      b->ApplyGravity();
    }
    // Runs after every step while the flag is set, so speed gained from a push or contact does not
    // last; the warning above comes only once.
    if (b->frozen) {
      b->rb->setLinearVelocity(btVector3(0, 0, 0));
      b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
  }
}

void World::Impl::CheckHinges(float dt) {
  // The list covers the latest step alone.
  broken.clear();
  for (auto& hinge : hinges) {
    HingeImpl* h = hinge.get();
    if (!h->constraint || !h->inWorld) continue;
    auto* a = static_cast<BodyImpl*>(h->hingeDesc.body);
    h->force = ToGlm(h->feedback.m_appliedForceBodyA);
    // The feedback torque is about body A's centre of mass; the break rule wants it about the anchor.
    const glm::vec3 lever = ToGlm(a->rb->getWorldTransform().getBasis() * ToBt(h->anchorInCom));
    // The lever runs from the centre of mass to the anchor, turned into world axes. With a force
    // of (0, 10, 0) and a lever of (0.5, 0, 0) the cross product is (0, 0, 5), so a feedback
    // torque of (0, 0, 5) leaves nothing about the anchor.
    h->torque = ToGlm(h->feedback.m_appliedTorqueBodyA) - glm::cross(lever, h->force);
    const float f = glm::length(h->force), tq = glm::length(h->torque);
    // The limits must be exceeded, not just met, and an infinite limit never breaks.
    if (f > h->hingeDesc.breakForce || tq > h->hingeDesc.breakTorque) {
      // The joint held through the step that overloaded it; take back what it did in that step, so
      // the parts move on as if it had let go at the start of it.
      a->rb->applyCentralImpulse(-h->feedback.m_appliedForceBodyA * dt);
      // Force or torque times the step is the impulse to undo: a torque of 30 over 0.02 s is 0.6.
      // The raw feedback is used here, not h->torque, because Bullet applies the impulse about the
      // centre of mass.
      a->rb->applyTorqueImpulse(-h->feedback.m_appliedTorqueBodyA * dt);
      if (auto* b = static_cast<BodyImpl*>(h->hingeDesc.connectedBody); b && !b->kinematic) {
        b->rb->applyCentralImpulse(-h->feedback.m_appliedForceBodyB * dt);
        b->rb->applyTorqueImpulse(-h->feedback.m_appliedTorqueBodyB * dt);
      }
      // The constraint leaves the world but the hinge object stays until DestroyHinge. From then
      // on isBroken keeps AddToWorld and Step from bringing it back.
      h->Remove();
      h->isBroken = true;
      broken.push_back(h);
    }
  }
}

World::World(const PhysicsLayers& layers) : impl(std::make_unique<Impl>(layers)) {}
World::~World() = default;

Body* World::CreateBody(const Pose& pose, float mass) {
  impl->bodies.push_back(std::make_unique<BodyImpl>(impl.get(), pose, mass));
  // The pointer stays good as the vector grows, since only the owning pointers move.
  return impl->bodies.back().get();
}

void World::DestroyBody(Body* body) {
  auto* b = static_cast<BodyImpl*>(body);
  if (!b) return;
  for (HingeImpl* h : std::vector<HingeImpl*>(b->hinges)) {
    // The hinge outlives the body without a constraint, and the loop below takes it off the other
    // body's list.
    h->DetachBody(b);
    for (auto& other : impl->bodies) {
      auto& list = other->hinges;
      if (other.get() != b) list.erase(std::remove(list.begin(), list.end(), h), list.end());
    }
  }
  // Loops over a copy because AttachTo erases from b->children. Each collider stays behind as a
  // static one at its present place, which is worked out from the body's pose, so the body must
  // still exist.
  for (ShapeImpl* s : std::vector<ShapeImpl*>(b->children)) s->AttachTo(nullptr, {});
  // Pairs are known by address; one left behind could apply to a later body created at the same
  // address.
  std::erase_if(impl->ignoredPairs, [b](const auto& pair) { return pair.first == b || pair.second == b; });
  auto& list = impl->bodies;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == b; }), list.end());
}

void World::IgnoreCollision(Body* a, Body* b, bool ignore) {
  auto* ba = static_cast<BodyImpl*>(a);
  auto* bb = static_cast<BodyImpl*>(b);
  if (!ba || !bb || ba == bb) return;
  if (!ignore) {
    impl->ignoredPairs.erase(Impl::PairOf(ba, bb));
    return;
  }
  // Recorded before the pair is dropped, so that the filter already refuses it if the broadphase
  // finds it again.
  impl->ignoredPairs.insert(Impl::PairOf(ba, bb));
  // A pair the broadphase already holds would go on colliding: drop it now.
  btBroadphaseProxy* pa = ba->rb->getBroadphaseHandle();
  btBroadphaseProxy* pb = bb->rb->getBroadphaseHandle();
  if (pa && pb) impl->world.getPairCache()->removeOverlappingPair(pa, pb, &impl->dispatcher);
}

Shape* World::CreateShape(const ShapeDesc& desc, const Pose& staticPose) {
  impl->shapes.push_back(std::make_unique<ShapeImpl>(impl.get(), desc, staticPose));
  return impl->shapes.back().get();
}

void World::DestroyShape(Shape* shape) {
  auto* s = static_cast<ShapeImpl*>(shape);
  if (!s) return;
  // Takes the collider off its body's list before it is freed. For one that was never attached
  // AttachTo returns early, hence the separate ForgetShape.
  s->AttachTo(nullptr, {});
  impl->ForgetShape(s);
  auto& list = impl->shapes;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == s; }), list.end());
}

Hinge* World::CreateHinge(const HingeDesc& desc) {
  if (!desc.body) {
    PhysicsLog::Error("Physics: a hinge needs a body; none created");
    return nullptr;
  }
  impl->hinges.push_back(std::make_unique<HingeImpl>(impl.get(), desc));
  HingeImpl* h = impl->hinges.back().get();
  static_cast<BodyImpl*>(desc.body)->hinges.push_back(h);
  if (desc.connectedBody) static_cast<BodyImpl*>(desc.connectedBody)->hinges.push_back(h);
  return h;
}

void World::DestroyHinge(Hinge* hinge) {
  auto* h = static_cast<HingeImpl*>(hinge);
  if (!h) return;
  // Searches every body, since DetachBody may have cleared the hinge's own body pointers.
  for (auto& b : impl->bodies) {
    auto& list = b->hinges;
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
  }
  // This list holds raw pointers that brokenHinges hands out, so a destroyed hinge must leave it
  // at once.
  auto& broken = impl->broken;
  broken.erase(std::remove(broken.begin(), broken.end(), hinge), broken.end());
  auto& list = impl->hinges;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == h; }), list.end());
}

void World::Step(float dt) {
  // Written as a negation so that NaN is refused along with zero and negative steps. A refused
  // step leaves the last events in place.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  // Bodies come before hinges because a hinge's frame is measured from the body's centre of mass,
  // which a rebuild can move.
  for (auto& b : impl->bodies) b->Rebuild();
  for (auto& h : impl->hinges)
    if (h->pending && !h->isBroken) h->Create();
  // Attached triggers are moved to their bodies' poses before the simulation, so their overlaps
  // are judged from where the bodies start the step.
  for (auto& s : impl->shapes)
    if (s->own && s->attached) s->SyncOwnObject();
  // CheckBodies falls back on the saved transform; ReportContacts uses the velocities and centre
  // for the speed at impact.
  for (auto& b : impl->bodies) {
    b->prevTransform = b->rb->getWorldTransform();
    b->prevVelocity = ToGlm(b->rb->getLinearVelocity());
    b->prevAngular = ToGlm(b->rb->getAngularVelocity());
    b->prevCom = ToGlm(b->rb->getCenterOfMassPosition());
  }
  // Bullet writes feedback only for joints it solves. Without this, a joint at rest in a sleeping
  // group would go on showing its last load.
  for (auto& h : impl->hinges) {
    h->feedback.m_appliedForceBodyA.setZero();
    h->feedback.m_appliedTorqueBodyA.setZero();
    h->feedback.m_appliedForceBodyB.setZero();
    h->feedback.m_appliedTorqueBodyB.setZero();
  }
  // With zero substeps allowed, Bullet advances once by the whole dt and neither splits nor saves
  // up time.
  impl->world.stepSimulation(dt, 0, dt);
  // Comes first so that CheckHinges turns its lever by a finite transform.
  impl->CheckBodies();
  impl->CheckHinges(dt);
  impl->ReportContacts();
}

// The three lists are references into the world, refilled by the next step; copy what must last
// longer.
const std::vector<ContactEvent>& World::begunContacts() const { return impl->begun; }
const std::vector<TriggerEvent>& World::triggerEvents() const { return impl->triggerEvents; }
const std::vector<Hinge*>& World::brokenHinges() const { return impl->broken; }

namespace {
// Filters a ray twice: needsCollision judges a whole object by its record, then addSingleResult
// judges the single shape that was hit, since the children of a body may differ in layer.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t m, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), mask(m), ignore(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore) return false;
    auto* rec = static_cast<ObjectRecord*>(obj->getUserPointer());
    if (!rec || rec->isTrigger() || !rec->detect) return false;
    if (skipStaticMeshes && rec->isStatic() && obj->getCollisionShape()->isConcave()) return false;
    return (rec->layerMask & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound Bullet passes the child's index in the triangle field; without shape info the
    // index is -1.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ShapeImpl* s = ResolveShape(r.m_collisionObject, child);
    // Returning the unchanged fraction refuses the hit without shortening the ray, so something
    // behind this shape can still be found.
    if (!s || !(mask & (1u << s->layerIndex))) return m_closestHitFraction;
    hitShape = s;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  uint32_t mask;
  const btCollisionObject* ignore;
  bool skipStaticMeshes = false;  // a ray cache answers for them
  ShapeImpl* hitShape = nullptr;
};

// Hands a cached triangle's hit to the ray's result the way Bullet's own ray test of a mesh does.
struct CachedTriangleRay : btTriangleRaycastCallback {
  CachedTriangleRay(const btVector3& from, const btVector3& to, RayCallback& into, const btCollisionObject* of)
      : btTriangleRaycastCallback(from, to, into.m_flags), result(into), object(of) {}
  btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = partId;
    info.m_triangleIndex = triangleIndex;
    // The normal is turned into world axes here, which is why addSingleResult is told `true`.
    btCollisionWorld::LocalRayResult ray(object, &info, object->getWorldTransform().getBasis() * hitNormalLocal,
                                         hitFraction);
    // The returned fraction becomes the limit for the triangles that follow, so farther ones are
    // passed over.
    return result.addSingleResult(ray, true);
  }
  RayCallback& result;
  const btCollisionObject* object;
};

/// Room round a cached ray: it may move this far (m) sideways, or 2 m up or down, before the triangles
/// are gathered again. At 20 m/s a wheel gathers about every tenth step.
constexpr float kRayCacheReach = 4.0f;
constexpr float kRayCacheReachUp = 2.0f;
}  // namespace

// Keeps the mesh triangles near recent rays, for one world and one layer mask. The object pointers
// are raw and may be used only after Holds has agreed, because removing a static collider raises
// the generation.
struct RayCache::Impl {
  struct Triangle {
    btVector3 corners[3];
    int part = 0;
    int index = 0;
  };
  struct Mesh {
    const btCollisionObject* object = nullptr;
    std::vector<Triangle> triangles;  // in the object's frame
  };
  const World::Impl* world = nullptr;
  uint64_t generation = 0;
  uint32_t mask = 0;
  btVector3 boxMin, boxMax;
  std::vector<Mesh> meshes;

  bool Holds(const World::Impl* w, uint32_t m, const btVector3& from, const btVector3& to) const {
    if (w != world || m != mask || generation != staticGeneration) return false;
    // If both ends lie in the box, so does the whole ray between them.
    for (int i = 0; i < 3; ++i)
      if (std::min(from[i], to[i]) < boxMin[i] || std::max(from[i], to[i]) > boxMax[i]) return false;
    return true;
  }

  // Every triangle of the static meshes a ray within the box on this mask could hit.
  void Gather(World::Impl& w, uint32_t m, const btVector3& from, const btVector3& to) {
    world = &w;
    mask = m;
    generation = staticGeneration;
    // Height is y. A ray from (0, 1, 0) to (0, 0, 0) gives a box from (-4, -2, -4) to (4, 3, 4).
    const btVector3 reach(kRayCacheReach, kRayCacheReachUp, kRayCacheReach);
    boxMin = from;
    boxMin.setMin(to);
    boxMin -= reach;
    boxMax = from;
    boxMax.setMax(to);
    boxMax += reach;
    meshes.clear();
    struct Finder : btBroadphaseAabbCallback {
      std::vector<const btCollisionObject*> found;
      uint32_t mask = 0;
      bool process(const btBroadphaseProxy* p) override {
        auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
        auto* rec = static_cast<const ObjectRecord*>(obj->getUserPointer());
        // Must select the same objects that RayCallback skips under skipStaticMeshes; a difference
        // would lose a mesh or test it twice. The generation counts only static changes, so only
        // static objects may be stored.
        if (rec && rec->isStatic() && rec->detect && (rec->layerMask & mask) && obj->getCollisionShape()->isConcave())
          found.push_back(obj);
        return true;
      }
    } finder;
    finder.mask = m;
    w.broadphase.aabbTest(boxMin, boxMax, finder);
    struct Collector : btTriangleCallback {
      std::vector<Triangle>* out = nullptr;
      // The corners are copied because Bullet's array is good only during the call.
      void processTriangle(btVector3* t, int part, int index) override { out->push_back({{t[0], t[1], t[2]}, part, index}); }
    };
    for (const btCollisionObject* obj : finder.found) {
      // The box in the object's frame, as a box round its eight corners there.
      const btTransform toLocal = obj->getWorldTransform().inverse();
      // Starts inside out, so that the first corner sets both ends.
      btVector3 localMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localMax = -localMin;
      for (int c = 0; c < 8; ++c) {
        // Each bit of c picks a side: 5 takes the largest x, the smallest y and the largest z. For
        // a turned object the local box grows, which may gather extra triangles but misses none.
        const btVector3 corner((c & 1) ? boxMax.x() : boxMin.x(), (c & 2) ? boxMax.y() : boxMin.y(),
                               (c & 4) ? boxMax.z() : boxMin.z());
        const btVector3 local = toLocal * corner;
        localMin.setMin(local);
        localMax.setMax(local);
      }
      Mesh mesh;
      mesh.object = obj;
      Collector collector;
      collector.out = &mesh.triangles;
      // The cast holds because Finder accepts concave shapes only.
      static_cast<const btConcaveShape*>(obj->getCollisionShape())->processAllTriangles(&collector, localMin, localMax);
      if (!mesh.triangles.empty()) meshes.push_back(std::move(mesh));
    }
  }
};

RayCache::RayCache() : impl(std::make_unique<Impl>()) {}
RayCache::~RayCache() = default;
// A copy starts empty and gathers for its own rays; copying the triangles would gain nothing once
// the two owners part.
RayCache::RayCache(const RayCache&) : impl(std::make_unique<Impl>()) {}
RayCache& RayCache::operator=(const RayCache& other) {
  if (this != &other) impl = std::make_unique<Impl>();
  return *this;
}
// Leaves the source without an Impl, a case Raycast checks for before using a cache.
RayCache::RayCache(RayCache&&) noexcept = default;
RayCache& RayCache::operator=(RayCache&&) noexcept = default;

bool World::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RayHit& hit,
                    uint32_t layerMask, const Body* ignore, RayCache* cache) {
  const float len = glm::length(direction);
  // The negated test also refuses a direction containing NaN.
  if (!(len > 1e-9f) || !Finite(origin) || !std::isfinite(maxDistance) || maxDistance <= 0.0f) return false;
  // Made unit length so that maxDistance is a true distance: (0, -2, 0) with 5 reaches 5 m down,
  // not 10.
  const glm::vec3 dir = direction / len;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  const btCollisionObject* skip = ignore ? static_cast<const BodyImpl*>(ignore)->rb.get() : nullptr;
  RayCallback cb(from, to, layerMask, skip);
  // Against convex shapes Bullet casts by default with a method that strays by millimetres; GJK hits
  // the face where it is, so wheels standing on a box come to rest.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  if (cache && cache->impl) {
    RayCache::Impl& c = *cache->impl;
    // Holds must pass or Gather must run before the stored objects are touched.
    if (!c.Holds(impl.get(), layerMask, from, to)) c.Gather(*impl, layerMask, from, to);
    for (const RayCache::Impl::Mesh& mesh : c.meshes) {
      const btTransform toLocal = mesh.object->getWorldTransform().inverse();
      CachedTriangleRay triangles(toLocal * from, toLocal * to, cb, mesh.object);
      // Carries over the nearest hit from earlier meshes, so that this one reports only something
      // closer.
      triangles.m_hitFraction = cb.m_closestHitFraction;
      for (const RayCache::Impl::Triangle& t : mesh.triangles) {
        // processTriangle takes a writable array; the copy keeps the cached corners unchanged.
        btVector3 corners[3] = {t.corners[0], t.corners[1], t.corners[2]};
        triangles.processTriangle(corners, t.part, t.index);
      }
    }
    // Set after the cached triangles and before rayTest, so the meshes are not tested again. The
    // callback keeps its nearest hit, and other objects replace it only when closer.
    cb.skipStaticMeshes = true;
  }
  impl->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hitShape) return false;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  // A fraction of 0.25 along an 8 m ray is 2 m.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.shape = cb.hitShape;
  // Null when the ray hit a static collider.
  hit.body = cb.hitShape->attached;
  return true;
}

void World::SetGravity(const glm::vec3& g) {
  if (!Finite(g)) return;
  impl->world.setGravity(ToBt(g));
  // Follows the world's own update, so that each body's gravity rule has the last word.
  for (auto& b : impl->bodies) b->ApplyGravity();
}
glm::vec3 World::gravity() const { return ToGlm(impl->world.getGravity()); }
// Takes effect at the next step's CheckBodies. Wider bounds do not free a body that is already
// frozen.
void World::SetWorldBounds(const glm::vec3& mn, const glm::vec3& mx) {
  impl->boundsMin = mn;
  impl->boundsMax = mx;
}
PhysicsLayers& World::layers() { return impl->layers; }
int World::bodyCount() const { return static_cast<int>(impl->bodies.size()); }


}  // namespace physics
