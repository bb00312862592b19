// One collider over Bullet. Unattached it owns a static collision object; attached it is a child of its
// body's compound, or, as a trigger, a kinematic object riding along with the body.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/physics/bullet/BulletInternal.h"

namespace physics::bullet {

class ShapeImpl final : public Shape {
 public:
  ShapeImpl(World::Impl* w, const ShapeDesc& d, const Pose& pose) : world(w), staticPose(pose) {
    serial = w->nextSerial++;
    record.kind = ObjectRecord::Kind::Static;
    record.shape = this;
    Build(d);
    AddOwnObject();
  }
  ~ShapeImpl() override { RemoveOwnObject(); }

  void SetLayer(int l) override;
  int layer() const override { return layerIndex; }
  void SetTrigger(bool t) override;
  bool isTrigger() const override { return trigger; }
  void SetBounciness(float r) override {
    bounce = std::clamp(std::isfinite(r) ? r : 0.0f, 0.0f, 1.0f);
    if (own) own->setRestitution(bounce);
    MarkBodyDirty();
  }
  float bounciness() const override { return bounce; }
  void SetFriction(float f) override {
    friction = std::max(0.0f, std::isfinite(f) ? f : 0.0f);
    if (own) own->setFriction(friction);
    MarkBodyDirty();
  }
  void SetEnabled(bool e) override;
  bool enabled() const override { return isEnabled; }
  void AttachTo(Body* b, const Pose& local) override;
  Body* body() const override;
  void SetStaticPose(const Pose& p) override;
  void SetGeometry(const ShapeDesc& d) override;
  const ShapeDesc& geometry() const override { return desc; }
  void GetBounds(glm::vec3& mn, glm::vec3& mx) const override;

  // Transform of the Bullet shape within its owner's frame.
  btTransform OffsetInOwner() const { return btTransform(btQuaternion::getIdentity(), ToBt(desc.center * desc.scale)); }
  btTransform WorldTransform() const;
  float Volume() const;
  bool InCompound() const { return attached && !trigger && isEnabled; }
  bool NeedsOwnObject() const { return isEnabled && (!attached || trigger); }
  void MarkBodyDirty();
  void AddOwnObject();
  void RemoveOwnObject();
  void SyncOwnObject();
  void Build(const ShapeDesc& d);

  World::Impl* world;
  uint32_t serial = 0;
  ShapeDesc desc;
  int layerIndex = 0;
  bool trigger = false;
  bool isEnabled = true;
  float bounce = 0.0f;
  float friction = 0.6f;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btVector3> meshVertices;
  std::vector<int> meshIndices;
  BodyImpl* attached = nullptr;
  Pose localPose;   // owner frame in the body's frame, while attached
  Pose staticPose;  // owner frame in the world, while unattached
  std::unique_ptr<btCollisionObject> own;  // static or trigger object
  ObjectRecord record;
};


}  // namespace physics::bullet
