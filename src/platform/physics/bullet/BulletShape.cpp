// Colliders: building the Bullet geometry, their own collision objects, and moving between a body's
// compound and the static world.
#include "platform/physics/bullet/BulletShape.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/PhysicsLog.h"
#include "platform/physics/bullet/BulletBody.h"

namespace physics::bullet {

// Builds a collider's Bullet geometry and keeps it in the right place: as a solid child of a
// body's compound, or in a collision object of its own when it is unattached or a trigger. Most
// changes take the same path: RemoveOwnObject, change the state, mark the body dirty, then
// AddOwnObject, which does nothing unless NeedsOwnObject holds. World::Step calls Rebuild on the
// bodies before it simulates. Changes to static objects also raise staticGeneration, which makes
// ray caches gather again.
void ShapeImpl::Build(const ShapeDesc& d) {
  desc = d;
  if (!Finite(desc.scale) || !Finite(desc.center) || !Finite(desc.size) || !std::isfinite(desc.radius)) {
    PhysicsLog::Error("Physics: collider with non-finite size or scale; using a unit box");
    desc = ShapeDesc{};
  }
  const glm::vec3 s = glm::abs(desc.scale);
  meshArray.reset();
  switch (desc.type) {
    case ShapeType::Box: {
      // Size 2 at scale -3 gives a half extent of 3. The floor keeps a flat box from having no
      // thickness.
      const glm::vec3 half = glm::max(glm::abs(desc.size) * s * 0.5f, glm::vec3(kMinExtent));
      shape = std::make_unique<btBoxShape>(ToBt(half));
      break;
    }
    case ShapeType::Sphere: {
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) gives 1.
      const float r = std::max(std::abs(desc.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
      shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ShapeType::ConvexHull:
    case ShapeType::TriangleMesh: {
      if (desc.points.size() < 3) {
        PhysicsLog::Error("Physics: mesh collider with fewer than 3 points; using a unit box");
        shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        break;
      }
      // With fewer than three indices there is no triangle to build, and the points become a
      // convex hull instead.
      const bool mesh = desc.type == ShapeType::TriangleMesh && desc.indices.size() >= 3;
      if (mesh) {
        meshVertices.clear();
        meshIndices.clear();
        for (const auto& p : desc.points) meshVertices.push_back(ToBt(p * desc.scale));
        // Leftover indices are dropped: 8 indices make 2 triangles. An index past the points
        // becomes 0, so Bullet never reads beyond meshVertices.
        const size_t triangles = desc.indices.size() / 3;
        for (size_t i = 0; i < triangles * 3; ++i) {
          const uint32_t idx = desc.indices[i];
          meshIndices.push_back(idx < desc.points.size() ? static_cast<int>(idx) : 0);
        }
        // Bullet keeps these pointers and does not copy the data, so both vectors must stay
        // unchanged while the shape is in use. The stride is that of btVector3, which carries a
        // fourth, padding float.
        meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(triangles), meshIndices.data(), 3 * sizeof(int), static_cast<int>(meshVertices.size()),
            &meshVertices[0][0], sizeof(btVector3));
        shape = std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true);
      } else {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds, which are then worked out once for all points.
        for (const auto& p : desc.points) hull->addPoint(ToBt(p * desc.scale), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        shape = std::move(hull);
      }
      break;
    }
  }
  shape->setUserPointer(this);
}

void ShapeImpl::AddOwnObject() {
  if (!NeedsOwnObject() || own) return;
  ++staticGeneration;
  own = std::make_unique<btCollisionObject>();
  own->setCollisionShape(shape.get());
  own->setUserPointer(&record);
  own->setRestitution(bounce);
  own->setFriction(friction);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (attached) {
    // An attached collider gets here only as a trigger; kinematic and kept awake, it can follow
    // its body.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    own->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    // Asleep, a static object costs nothing per step; it is re-bounded by hand when moved.
    own->setActivationState(ISLAND_SLEEPING);
  }
  own->setCollisionFlags(flags);
  // The record is filled before the object is added, because adding it can make the broadphase
  // call the filter, which reads the record.
  record.kind = trigger ? ObjectRecord::Kind::Trigger : ObjectRecord::Kind::Static;
  record.body = attached;
  record.layerMask = 1u << layerIndex;
  own->setWorldTransform(WorldTransform());
  world->world.addCollisionObject(own.get());
}

void ShapeImpl::RemoveOwnObject() {
  if (!own) return;
  ++staticGeneration;
  world->WakeTouching(own.get());  // a body asleep on it must not hang in the air once it is gone
  world->world.removeCollisionObject(own.get());
  own.reset();
}

void ShapeImpl::SyncOwnObject() {
  if (!own) return;
  if (!attached) ++staticGeneration;
  own->setWorldTransform(WorldTransform());
  world->world.updateSingleAabb(own.get());
}

btTransform ShapeImpl::WorldTransform() const {
  if (attached) {
    // Read from the right: centre offset, then the owner's place on the body, then the body's
    // pose.
    const Pose bodyPose = attached->pose();
    return ToBt(bodyPose) * ToBt(localPose) * OffsetInOwner();
  }
  return ToBt(staticPose) * OffsetInOwner();
}

float ShapeImpl::Volume() const {
  btVector3 mn, mx;
  shape->getAabb(btTransform::getIdentity(), mn, mx);
  const btVector3 e = mx - mn;
  float v = e.x() * e.y() * e.z();
  // Other types count their whole bounding box. A sphere of radius 0.5 has a unit cube as its
  // bounds and gets 0.5236.
  if (desc.type == ShapeType::Sphere) v *= 0.5236f;  // pi / 6 of the bounding cube
  return std::max(v, 1e-6f);
}

void ShapeImpl::MarkBodyDirty() {
  if (attached && !trigger) attached->dirty = true;
}

void ShapeImpl::SetLayer(int l) {
  if (l < 0 || l >= PhysicsLayers::kCount) {
    PhysicsLog::Error("Physics: layer " + std::to_string(l) + " out of range; kept " + std::to_string(layerIndex));
    return;
  }
  if (l == layerIndex) return;
  layerIndex = l;
  record.layerMask = 1u << l;
  if (own) {
    ++staticGeneration;
    // Removing and adding again drops the old pairs and lets the filter judge them by the new
    // layer.
    world->world.removeCollisionObject(own.get());
    world->world.addCollisionObject(own.get());
  }
  MarkBodyDirty();
}

void ShapeImpl::SetTrigger(bool t) {
  if (t == trigger) return;
  // Taken before the flag changes, since InCompound reads it; a collider that leaves the compound
  // must dirty the body as much as one that joins it.
  const bool wasInCompound = InCompound();
  RemoveOwnObject();
  trigger = t;
  if (wasInCompound || InCompound()) attached->dirty = true;
  world->ForgetShape(this);
  AddOwnObject();
}

void ShapeImpl::SetEnabled(bool e) {
  if (e == isEnabled) return;
  const bool wasInCompound = InCompound();
  RemoveOwnObject();
  isEnabled = e;
  if (wasInCompound || InCompound()) attached->dirty = true;
  if (!e) world->ForgetShape(this);
  AddOwnObject();
}

void ShapeImpl::AttachTo(Body* b, const Pose& local) {
  auto* target = static_cast<BodyImpl*>(b);
  if (target == attached) {
    localPose = local;
    MarkBodyDirty();
    SyncOwnObject();
    return;
  }
  // Keeps a detached collider where it stands. This must come before `attached` changes, because
  // WorldTransform still needs the body, and the centre offset is taken out because staticPose is
  // the owner's frame.
  if (!target) staticPose = Pose{ToPose(WorldTransform() * OffsetInOwner().inverse())};
  RemoveOwnObject();
  if (attached) {
    auto& list = attached->children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    attached->dirty = true;
  }
  world->ForgetShape(this);
  attached = target;
  localPose = local;
  if (attached) {
    attached->children.push_back(this);
    attached->dirty = true;
  }
  AddOwnObject();
}

Body* ShapeImpl::body() const { return attached; }

void ShapeImpl::SetStaticPose(const Pose& p) {
  if (!Finite(p.position)) return;
  staticPose = p;
  if (!attached) SyncOwnObject();
}

void ShapeImpl::SetGeometry(const ShapeDesc& d) {
  // The object points at the shape that Build replaces, so it leaves the world first.
  RemoveOwnObject();
  Build(d);
  MarkBodyDirty();
  AddOwnObject();
}

void ShapeImpl::GetBounds(glm::vec3& mn, glm::vec3& mx) const {
  btVector3 a, b;
  shape->getAabb(WorldTransform(), a, b);
  mn = ToGlm(a);
  mx = ToGlm(b);
}

}  // namespace physics::bullet
