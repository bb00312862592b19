// Contacts: the material and layer rules Bullet calls back into, and the report of each step's begun
// contacts and trigger phases, read from the dispatcher's manifolds.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/physics/bullet/BulletBody.h"
#include "platform/physics/bullet/BulletInternal.h"
#include "platform/physics/bullet/BulletShape.h"

namespace physics::bullet {

// Sets the pair rules Bullet asks for during a step and turns the manifolds it leaves into contact
// and trigger events. The World::Impl constructor installs CombineMaterials and ChildPairAllowed
// as Bullet's global callbacks. ReportContacts runs last in World::Step: it names the two shapes
// behind each manifold point through ResolveShape, keys the pair with PairKey, and compares the
// result with the pairs kept from the step before. Those kept pairs hold raw shape pointers, so
// ForgetShape has to run before a shape is freed.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  auto* s0 = static_cast<const ShapeImpl*>(w0->getCollisionShape()->getUserPointer());
  auto* s1 = static_cast<const ShapeImpl*>(w1->getCollisionShape()->getUserPointer());
  // A child of a compound answers with its own bounce and friction. A shape with no ShapeImpl
  // behind it, such as the temporary triangle Bullet tests for a mesh, falls back to the values on
  // the collision object.
  const float r0 = s0 ? s0->bounce : w0->getCollisionObject()->getRestitution();
  const float r1 = s1 ? s1->bounce : w1->getCollisionObject()->getRestitution();
  const float f0 = s0 ? s0->friction : w0->getCollisionObject()->getFriction();
  const float f1 = s1 ? s1->friction : w1->getCollisionObject()->getFriction();
  // Replaces Bullet's default of multiplying the two: bounce 0.2 and 0.8 give 0.8, friction 0.6
  // and 0.2 give 0.4.
  cp.m_combinedRestitution = std::max(r0, r1);
  cp.m_combinedFriction = 0.5f * (f0 + f1);
  return true;
}

bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  auto* sa = static_cast<const ShapeImpl*>(a->getUserPointer());
  auto* sb = static_cast<const ShapeImpl*>(b->getUserPointer());
  if (!sa || !sb) return true;
  return sa->world->layers.Collides(sa->layerIndex, sb->layerIndex);
}

ShapeImpl* ResolveShape(const btCollisionObject* obj, int childIndex) {
  auto* rec = static_cast<ObjectRecord*>(obj->getUserPointer());
  if (!rec) return nullptr;
  // Only a body has several shapes to pick from. For a static mesh the index is a triangle's, and
  // is ignored.
  if (rec->kind == ObjectRecord::Kind::Body) return rec->body->ChildAt(childIndex);
  return rec->shape;
}

}  // namespace physics::bullet

namespace physics {

using namespace bullet;

namespace {

uint64_t PairKey(const ShapeImpl* a, const ShapeImpl* b) {
  // Sorting gives both orders the same key: serials 7 and 3 become (3 << 32) | 7 either way.
  const uint64_t x = std::min(a->serial, b->serial), y = std::max(a->serial, b->serial);
  return (x << 32) | y;
}

}  // namespace

bool World::Touching(const Shape* a, const Shape* b) const {
  auto* sa = static_cast<const ShapeImpl*>(a);
  auto* sb = static_cast<const ShapeImpl*>(b);
  if (!sa || !sb || sa == sb) return false;
  return impl->touching.count(PairKey(sa, sb)) > 0;
}

void World::Impl::ForgetShape(ShapeImpl* s) {
  // A pair dropped here gets no Exit event, and if it still touches in the next step it is
  // reported as new.
  for (auto* map : {&touching, &triggerOverlaps})
    for (auto it = map->begin(); it != map->end();)
      it = (it->second.a == s || it->second.b == s) ? map->erase(it) : std::next(it);
}

void World::Impl::WakeTouching(const btCollisionObject* object) {
  const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  if (!proxy) return;
  struct Waker : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* p) override {
      auto* other = static_cast<const btCollisionObject*>(p->m_clientObject);
      // Static colliders are also parked as ISLAND_SLEEPING, so the state alone does not tell a
      // sleeping body.
      if (other != self && other->getActivationState() == ISLAND_SLEEPING && !other->isStaticOrKinematicObject())
        other->activate(true);
      return true;
    }
  } waker;
  waker.self = object;
  const btVector3 margin(kRestReach, kRestReach, kRestReach);
  broadphase.aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, waker);
}

void World::Impl::ReportContacts() {
  begun.clear();
  triggerEvents.clear();
  std::unordered_map<uint64_t, PairState> nowTouching, nowOverlapping;
  std::unordered_map<uint64_t, size_t> eventIndex;  // key -> index of the event seen from the lower serial
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int n = manifold->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    auto* r0 = static_cast<ObjectRecord*>(o0->getUserPointer());
    auto* r1 = static_cast<ObjectRecord*>(o1->getUserPointer());
    if (!r0 || !r1) continue;
    const bool triggerPair = r0->isTrigger() || r1->isTrigger();
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      const float distance = pt.getDistance();
      // A negative distance is penetration. A gap of 0.005 counts as touching for solid shapes but
      // not for a trigger.
      if (distance > (triggerPair ? 0.0f : kTouchDistance)) continue;
      ShapeImpl* s0 = ResolveShape(o0, pt.m_index0);
      ShapeImpl* s1 = ResolveShape(o1, pt.m_index1);
      if (!s0 || !s1 || s0 == s1) continue;
      // One manifold can cover several children of a body, so the layers are checked again for the
      // two shapes that meet.
      if (!layers.Collides(s0->layerIndex, s1->layerIndex)) continue;
      const uint64_t key = PairKey(s0, s1);
      if (triggerPair) {
        // The trigger goes first in the pair, and emplace ignores further points of a pair already
        // entered.
        nowOverlapping.emplace(key, PairState{s0->trigger ? s0 : s1, s0->trigger ? s1 : s0});
        continue;
      }
      nowTouching.emplace(key, PairState{s0, s1});
      if (touching.count(key)) continue;  // an old pair: no event
      const glm::vec3 point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      const glm::vec3 normalOn1 = ToGlm(pt.m_normalWorldOnB);  // points from object 1 towards object 0
      auto velocityAt = [&](const ObjectRecord* r) {
        if (r->kind != ObjectRecord::Kind::Body) return glm::vec3(0.0f);
        const BodyImpl* b = r->body;
        // Uses the motion saved before the step, since the solver has already changed the current
        // velocities. A spin of (0, 2, 0) with the point (1, 0, 0) from the centre adds (0, 0,
        // -2).
        return b->prevVelocity + glm::cross(b->prevAngular, point - b->prevCom);
      };
      const glm::vec3 rel = velocityAt(r0) - velocityAt(r1);
      auto found = eventIndex.find(key);
      if (found == eventIndex.end()) {
        ContactEvent e0{s0, s1, {}, rel};
        ContactEvent e1{s1, s0, {}, -rel};
        eventIndex.emplace(key, begun.size());
        begun.push_back(std::move(e0));
        begun.push_back(std::move(e1));
        found = eventIndex.find(key);
      }
      // The references are taken after the pushes, which may move the vector's storage. The two
      // views of a pair always sit next to each other.
      ContactEvent& first = begun[found->second];
      ContactEvent& second = begun[found->second + 1];
      // Another manifold may hold the same pair the other way round; the flip keeps each event's
      // normal pointing towards its own shape.
      const bool firstIs0 = first.self == s0;
      first.contacts.push_back({point, firstIs0 ? normalOn1 : -normalOn1, distance});
      second.contacts.push_back({point, firstIs0 ? -normalOn1 : normalOn1, distance});
    }
  }
  // Replaced only after the loop, which needs the old map to tell new pairs from standing ones.
  touching = std::move(nowTouching);

  // A pair in both maps is Stay, only in the new one Enter, only in the old one Exit, so the old
  // map must last until both loops are done.
  for (const auto& [key, pair] : nowOverlapping)
    triggerEvents.push_back({pair.a, pair.b, triggerOverlaps.count(key) ? TriggerPhase::Stay : TriggerPhase::Enter});
  for (const auto& [key, pair] : triggerOverlaps)
    if (!nowOverlapping.count(key)) triggerEvents.push_back({pair.a, pair.b, TriggerPhase::Exit});
  triggerOverlaps = std::move(nowOverlapping);
}

}  // namespace physics
