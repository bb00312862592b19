// Bullet behind the physics world. Every collision object carries an ObjectRecord as its user
// pointer, every Bullet shape its ShapeImpl, so filters and contact reports can name our shapes.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "platform/physics/PhysicsLog.h"

namespace physics {
namespace {

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// glm's constructor takes w first while Bullet's takes it last, so the components must be
// reordered here.
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const Pose& p) { return btTransform(ToBt(glm::normalize(p.rotation)), ToBt(p.position)); }
Pose ToPose(const btTransform& t) { return Pose{ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
         std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

constexpr float kTouchDistance = 0.01f;  // a manifold point this close or closer counts as touching
// Least half-extent of a box and least radius of a sphere, so that a flat or zero-sized collider
// still has some volume.
constexpr float kMinExtent = 0.001f;

class BodyImpl;
class ShapeImpl;
class HingeImpl;

// What the broadphase filter and the contact report need to know of a collision object.
struct ObjectRecord {
  // Static is a solid shape on no body. A Trigger may stand alone or ride on a body, which the
  // next field then names.
  enum class Kind { Body, Static, Trigger } kind = Kind::Static;
  BodyImpl* body = nullptr;    // the body itself, or the body an attached trigger rides on
  ShapeImpl* shape = nullptr;  // static and trigger objects: their one shape
  // One bit for a static or trigger object, the union of its shapes' layers for a body. A body
  // without solid shapes has 0 and so meets nothing.
  uint32_t layerMask = 1;
  bool detect = true;
  bool isStatic() const { return kind == Kind::Static; }
  bool isTrigger() const { return kind == Kind::Trigger; }
};

// Bullet keeps ready-made pools for contact manifolds and pair algorithms, 4096 of each by default
// (about 4 MB, all touched when made). A city full of cars uses a few hundred; past the pool Bullet takes
// them from the heap, so a smaller pool only trades a little speed in a crowded pile-up for memory.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace

// Declaration order matters: the Bullet world takes pointers to the configuration, dispatcher,
// broadphase and solver, so they are built before it and destroyed after it.
struct World::Impl {
  explicit Impl(const PhysicsLayers& l);
  ~Impl();

  PhysicsLayers layers;
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;

  std::vector<std::unique_ptr<BodyImpl>> bodies;
  std::vector<std::unique_ptr<ShapeImpl>> shapes;
  std::vector<std::unique_ptr<HingeImpl>> hinges;
  // Pairs are keyed by serial numbers rather than addresses, since a new shape may get the address
  // of a freed one.
  uint32_t nextSerial = 1;
  glm::vec3 boundsMin, boundsMax;

  // For trigger overlaps a is the trigger and b the shape inside it; for contacts the order has no
  // meaning.
  struct PairState {
    ShapeImpl* a = nullptr;
    ShapeImpl* b = nullptr;
  };
  std::unordered_map<uint64_t, PairState> touching;         // shape pairs in contact after the last step
  std::unordered_map<uint64_t, PairState> triggerOverlaps;  // trigger pairs overlapping after the last step
  // Each new contact pair takes two neighbouring entries, one as seen from either shape.
  std::vector<ContactEvent> begun;
  std::vector<TriggerEvent> triggerEvents;
  std::vector<Hinge*> broken;

  bool LayersCollide(uint32_t maskA, uint32_t maskB) const {
    // Takes the lowest set bit, then clears it: 0b101 gives layer 0, then layer 2. The loop ends
    // at zero, for which __builtin_ctz is undefined.
    while (maskA) {
      const int la = __builtin_ctz(maskA);
      maskA &= maskA - 1;
      if (layers.CollisionMask(la) & maskB) return true;
    }
    return false;
  }
  void ForgetShape(ShapeImpl* s);
  void ReportContacts();
  void CheckBodies();
  void CheckHinges(float dt);
};

namespace {


// An enabled shape is in the Bullet world in one of two ways: as a child of its body's compound
// when solid and attached, or through a collision object of its own when static or a trigger.
// InCompound and NeedsOwnObject decide which. Changes that move it from one to the other remove
// the own object first, change the state, mark the body dirty and then call AddOwnObject, which
// does nothing if none is needed.
class ShapeImpl final : public Shape {
 public:
  ShapeImpl(World::Impl* w, const ShapeDesc& d, const Pose& pose) : world(w), staticPose(pose) {
    serial = w->nextSerial++;
    record.kind = ObjectRecord::Kind::Static;
    record.shape = this;
    // The collision object points at the Bullet shape, so the shape must be built first. It starts
    // as a static, solid shape on layer 0.
    Build(d);
    AddOwnObject();
  }
  ~ShapeImpl() override { RemoveOwnObject(); }

  void SetLayer(int l) override;
  int layer() const override { return layerIndex; }
  void SetTrigger(bool t) override;
  bool isTrigger() const override { return trigger; }
  void SetBounciness(float r) override {
    // A non-finite value counts as 0, and the rest is held between 0 and 1.
    bounce = std::clamp(std::isfinite(r) ? r : 0.0f, 0.0f, 1.0f);
    if (own) own->setRestitution(bounce);
    // The body keeps a restitution and friction worked out from its shapes, so it has to be
    // rebuilt as well.
    MarkBodyDirty();
  }
  float bounciness() const override { return bounce; }
  void SetFriction(float f) override {
    // Friction has a floor of 0 but no upper limit.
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
  // The Bullet mesh shape reads its triangles through this array, which only points into the two
  // vectors below, so all of them are kept beside the shape.
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btVector3> meshVertices;
  std::vector<int> meshIndices;
  // Not owned. DestroyBody detaches its shapes before the body is freed.
  BodyImpl* attached = nullptr;
  Pose localPose;   // owner frame in the body's frame, while attached
  Pose staticPose;  // owner frame in the world, while unattached
  std::unique_ptr<btCollisionObject> own;  // static or trigger object
  ObjectRecord record;
};

class HingeImpl;

// Bullet puts a body's origin at its centre of mass, while callers mean the object's origin; pose
// and SetPose convert between them by com. Adding, removing or changing shapes only sets dirty.
// Rebuild then makes the compound, mass properties and layer mask anew, before a step or before a
// read or push that depends on them.
class BodyImpl final : public Body {
 public:
  // The floor matters because Bullet treats a body of mass 0 as immovable.
  BodyImpl(World::Impl* w, const Pose& pose, float kg) : world(w), massKg(std::max(kg, 1e-4f)) {
    record.kind = ObjectRecord::Kind::Body;
    record.body = this;
    record.layerMask = 0;
    // There is no motion state, so poses are read from and written to Bullet's world transform
    // directly.
    btRigidBody::btRigidBodyConstructionInfo info(massKg, nullptr, &empty, btVector3(1, 1, 1) * massKg);
    rb = std::make_unique<btRigidBody>(info);
    rb->setUserPointer(&record);
    rb->setWorldTransform(ToBt(pose));
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    // Bullet calls the contact-added hook, CombineMaterials here, only for objects with this flag.
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Linear and angular speeds under which Bullet may let the body fall asleep.
    rb->setSleepingThresholds(0.1f, 0.1f);
    // Rebuild ends by taking the body out of the world and adding it again, so it is added before
    // that.
    world->world.addRigidBody(rb.get());
    Rebuild();
  }
  ~BodyImpl() override { world->world.removeRigidBody(rb.get()); }

  void SetMass(float kg) override {
    // Written so that zero, negative, infinite and NaN masses are all refused and the old mass
    // stays.
    if (!std::isfinite(kg) || kg <= 0.0f) {
      PhysicsLog::Error("Physics: mass must be a positive number; kept " + std::to_string(massKg));
      return;
    }
    massKg = kg;
    dirty = true;
    Rebuild();
  }
  float mass() const override { return massKg; }
  void SetDrag(float d) override {
    linearDrag = std::max(0.0f, std::isfinite(d) ? d : 0.0f);
    // Bullet multiplies velocity by (1 - damping) to the power dt, so this damping gives a decay
    // of exp(-drag * dt). Drag 1 becomes a damping of about 0.632 and leaves about 0.368 of the
    // speed after one second. Both values are passed because Bullet sets them together.
    rb->setDamping(1.0f - std::exp(-linearDrag), 1.0f - std::exp(-angularDragValue));
  }
  float drag() const override { return linearDrag; }
  void SetAngularDrag(float d) override {
    angularDragValue = std::max(0.0f, std::isfinite(d) ? d : 0.0f);
    rb->setDamping(1.0f - std::exp(-linearDrag), 1.0f - std::exp(-angularDragValue));
  }
  float angularDrag() const override { return angularDragValue; }
  void SetKinematic(bool k) override;
  bool isKinematic() const override { return kinematic; }
  void SetUseGravity(bool g) override {
    gravityOn = g;
    ApplyGravity();
  }
  bool useGravity() const override { return gravityOn; }
  void SetDetectCollisions(bool d) override {
    if (detect == d) return;
    detect = d;
    record.detect = d;
    // The broadphase filter reads record.detect only when a pair is formed, so existing pairs have
    // to be dropped for the change to count.
    RefreshInWorld();
  }
  bool detectCollisions() const override { return detect; }

  glm::vec3 velocity() const override { return ToGlm(rb->getLinearVelocity()); }
  void SetVelocity(const glm::vec3& v) override {
    // Kinematic bodies are driven by SetPose, so a velocity given to them is ignored.
    if (kinematic || !Finite(v)) return;
    rb->setLinearVelocity(ToBt(v));
    rb->activate(true);
  }
  glm::vec3 angularVelocity() const override { return ToGlm(rb->getAngularVelocity()); }
  void SetAngularVelocity(const glm::vec3& w) override {
    if (kinematic || !Finite(w)) return;
    rb->setAngularVelocity(ToBt(w));
    rb->activate(true);
  }
  glm::vec3 GetPointVelocity(const glm::vec3& p) const override {
    Refresh();
    // Bullet wants the point relative to the centre of mass, so a pending rebuild, which may move
    // that centre, must come first.
    return ToGlm(rb->getVelocityInLocalPoint(ToBt(p) - rb->getCenterOfMassPosition()));
  }

  void AddForce(const glm::vec3& f, ForceMode mode) override;
  void AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) override;
  void AddTorque(const glm::vec3& t, ForceMode mode) override;
  void AddExplosionForce(float force, const glm::vec3& center, float radius, float up, ForceMode mode) override;

  Pose pose() const override {
    const btTransform& t = rb->getWorldTransform();
    Pose p = ToPose(t);
    // Steps back from the centre of mass to the object's origin. With com (0,1,0), no rotation and
    // Bullet's origin at y = 5, the pose is at y = 4.
    p.position -= p.rotation * com;
    return p;
  }
  void SetPose(const Pose& p) override {
    if (!Finite(p.position)) {
      PhysicsLog::Error("Physics: ignored a non-finite body position");
      return;
    }
    btTransform t = ToBt(p) * btTransform(btQuaternion::getIdentity(), ToBt(com));
    rb->setWorldTransform(t);
    // With both transforms equal, Bullet derives no velocity from the jump for a kinematic body.
    rb->setInterpolationWorldTransform(t);
    if (kinematic) {
      rb->setLinearVelocity(btVector3(0, 0, 0));
      rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (frozen) {
      // A new pose brings a body stopped at the world bounds back into play. The flag is cleared
      // before ApplyGravity, which reads it; if the new place is outside too, the next step
      // freezes the body again.
      frozen = false;
      ApplyGravity();
    }
    // Lets a ray cast before the next step find the body at its new place.
    world->world.updateSingleAabb(rb.get());
    rb->activate(true);
  }
  glm::vec3 worldCenterOfMass() const override {
    Refresh();
    return ToGlm(rb->getCenterOfMassPosition());
  }
  void SetCenterOfMass(const glm::vec3& local) override {
    if (!Finite(local)) return;
    // A centre set by hand stays through later shape changes until ResetCenterOfMass.
    comAuto = false;
    comSet = local;
    dirty = true;
    Rebuild();
  }
  void ResetCenterOfMass() override {
    comAuto = true;
    dirty = true;
    Rebuild();
  }
  glm::vec3 centerOfMass() const override {
    Refresh();
    return com;
  }
  glm::vec3 inertiaTensor() const override {
    Refresh();
    return inertia;
  }
  void WakeUp() override { rb->activate(true); }
  bool isSleeping() const override { return rb->getActivationState() == ISLAND_SLEEPING; }
  int shapeCount() const override { return static_cast<int>(children.size()); }

  void Rebuild();
  // Colliders gained or lost since the last step are built in now, so that mass properties read and
  // pushes given before the next step already see them.
  void Refresh() const { const_cast<BodyImpl*>(this)->Rebuild(); }
  void RefreshInWorld() {
    // Re-adding the body drops its broadphase pairs so filters apply from the next step.
    world->world.removeRigidBody(rb.get());
    world->world.addRigidBody(rb.get());
    ApplyGravity();  // adding a body gives it the world's gravity
  }
  void ApplyGravity() {
    // Bodies that ignore gravity or are frozen get a zero vector. It must be called again whenever
    // the body is added to the world or the world's gravity changes.
    rb->setGravity(gravityOn && !frozen ? world->world.getGravity() : btVector3(0, 0, 0));
  }
  // Falls back to the first child when the index names none, such as -1, and gives null only for a
  // body without solid shapes.
  ShapeImpl* ChildAt(int index) const {
    if (index >= 0 && index < static_cast<int>(compoundChildren.size())) return compoundChildren[index];
    return compoundChildren.empty() ? nullptr : compoundChildren.front();
  }
  // The inertia is a diagonal in the body's axes, so the vector is turned into the body's frame,
  // multiplied per axis and turned back.
  glm::vec3 WorldInertiaTimes(const glm::vec3& v) const {
    const glm::quat r = ToGlm(rb->getWorldTransform().getRotation());
    return r * (inertia * (glm::inverse(r) * v));
  }

  World::Impl* world;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ShapeImpl*> children;          // every attached shape, in attach order
  std::vector<ShapeImpl*> compoundChildren;  // the compound's children by child index
  // Kept here because Bullet is told mass 0 while the body is kinematic.
  float massKg;
  float linearDrag = 0.0f;
  float angularDragValue = 0.05f;
  bool kinematic = false;
  bool gravityOn = true;
  bool detect = true;
  bool comAuto = true;
  // Set when the body leaves the world bounds, cleared by SetPose.
  bool frozen = false;
  bool dirty = true;
  glm::vec3 comSet{0.0f};
  glm::vec3 com{0.0f};
  glm::vec3 inertia{1.0f};
  // State from just before the step: the transform to return to if the motion turns non-finite,
  // the velocities for impact speeds.
  btTransform prevTransform;
  glm::vec3 prevVelocity{0.0f}, prevAngular{0.0f}, prevCom{0.0f};
  // Not owned. A moved centre of mass marks these for rebuilding, and DestroyBody detaches them.
  std::vector<HingeImpl*> hinges;
  ObjectRecord record;
};

// Wraps one Bullet constraint. The object can outlive its constraint's work: a broken hinge leaves
// the world but keeps its last force and torque for the caller to read, and a hinge whose body was
// destroyed has no constraint at all. Either way it stays until World::DestroyHinge.
class HingeImpl final : public Hinge {
 public:
  HingeImpl(World::Impl* w, const HingeDesc& d) : world(w), hingeDesc(d) { Create(); }
  ~HingeImpl() override { Remove(); }

  void SetLimits(bool use, float mn, float mx, float b) override {
    hingeDesc.useLimits = use;
    hingeDesc.minDegrees = mn;
    hingeDesc.maxDegrees = mx;
    hingeDesc.bounciness = b;
    ApplyLimits();
  }
  // Infinity means that the hinge never breaks from force; a NaN is taken as that.
  void SetBreakForce(float n) override { hingeDesc.breakForce = std::isnan(n) ? INFINITY : n; }
  void SetBreakTorque(float n) override { hingeDesc.breakTorque = std::isnan(n) ? INFINITY : n; }
  void SetEnableCollision(bool e) override {
    if (hingeDesc.enableCollision == e) return;
    hingeDesc.enableCollision = e;
    // Bullet takes the collision flag only when a constraint is added, so the constraint is
    // removed and added again.
    if (inWorld) {
      Remove();
      AddToWorld();
    }
  }
  float angleDegrees() const override {
    return constraint ? glm::degrees(static_cast<float>(constraint->getHingeAngle())) : 0.0f;
  }
  bool broken() const override { return isBroken; }
  glm::vec3 reactionForce() const override { return force; }
  glm::vec3 reactionTorque() const override { return torque; }
  const HingeDesc& desc() const override { return hingeDesc; }

  void Create();
  void AddToWorld() {
    if (constraint && !inWorld && !isBroken) {
      // The second argument switches collisions between the linked bodies off, hence the negation.
      world->world.addConstraint(constraint.get(), !hingeDesc.enableCollision);
      inWorld = true;
    }
  }
  void Remove() {
    if (constraint && inWorld) world->world.removeConstraint(constraint.get());
    inWorld = false;
  }
  void ApplyLimits();
  void DetachBody(BodyImpl* b) {
    // The body is going away: the joint stops acting but stays until its owner destroys it.
    Remove();
    // The constraint refers to both Bullet bodies, so it has to be gone before either of them is.
    constraint.reset();
    if (hingeDesc.body == b) hingeDesc.body = nullptr;
    if (hingeDesc.connectedBody == b) hingeDesc.connectedBody = nullptr;
  }

  World::Impl* world;
  HingeDesc hingeDesc;
  std::unique_ptr<btHingeConstraint> constraint;
  // Bullet writes the constraint's force and torque here during a step, and CheckHinges reads them
  // afterwards.
  btJointFeedback feedback;
  bool inWorld = false;
  bool isBroken = false;
  bool pending = false;  // rebuild before the next step (a body's centre of mass moved)
  glm::vec3 force{0.0f}, torque{0.0f};
  // The anchor measured from body A's centre of mass, in A's axes; CheckHinges uses it as the
  // lever arm.
  glm::vec3 anchorInCom{0.0f};
};

// ---- shape ----

void ShapeImpl::Build(const ShapeDesc& d) {
  desc = d;
  if (!Finite(desc.scale) || !Finite(desc.center) || !Finite(desc.size) || !std::isfinite(desc.radius)) {
    PhysicsLog::Error("Physics: collider with non-finite size or scale; using a unit box");
    desc = ShapeDesc{};
  }
  // Boxes and spheres need positive sizes, so mirroring is dropped for them; mesh points below
  // keep the signed scale.
  const glm::vec3 s = glm::abs(desc.scale);
  meshArray.reset();
  switch (desc.type) {
    case ShapeType::Box: {
      // The size is the full extent, while Bullet takes half of it: size 2 with scale 3 gives 3.
      const glm::vec3 half = glm::max(glm::abs(desc.size) * s * 0.5f, glm::vec3(kMinExtent));
      shape = std::make_unique<btBoxShape>(ToBt(half));
      break;
    }
    case ShapeType::Sphere: {
      // A sphere cannot be stretched, so the largest axis counts: radius 0.5 with scale (1,2,1)
      // gives 1.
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
      // A triangle mesh without even one full triangle is treated as the convex hull of its
      // points.
      const bool mesh = desc.type == ShapeType::TriangleMesh && desc.indices.size() >= 3;
      if (mesh) {
        meshVertices.clear();
        meshIndices.clear();
        for (const auto& p : desc.points) meshVertices.push_back(ToBt(p * desc.scale));
        // Indices left over after the last full triangle are dropped: 7 indices make 2 triangles
        // and use 6.
        const size_t triangles = desc.indices.size() / 3;
        for (size_t i = 0; i < triangles * 3; ++i) {
          const uint32_t idx = desc.indices[i];
          // An index past the last point is turned into 0, so Bullet does not read beyond the
          // vertices.
          meshIndices.push_back(idx < desc.points.size() ? static_cast<int>(idx) : 0);
        }
        meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(triangles), meshIndices.data(), 3 * sizeof(int), static_cast<int>(meshVertices.size()),
            &meshVertices[0][0], sizeof(btVector3));
        shape = std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true);
      } else {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds, which are worked out once after the last point.
        for (const auto& p : desc.points) hull->addPoint(ToBt(p * desc.scale), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        // Less than Bullet's default margin of 0.04, so the hull is padded less around its points.
        hull->setMargin(0.01f);
        shape = std::move(hull);
      }
      break;
    }
  }
  // CombineMaterials and ChildPairAllowed get from a Bullet shape back to this object through the
  // pointer.
  shape->setUserPointer(this);
}

void ShapeImpl::AddOwnObject() {
  if (!NeedsOwnObject() || own) return;
  own = std::make_unique<btCollisionObject>();
  own->setCollisionShape(shape.get());
  own->setUserPointer(&record);
  own->setRestitution(bounce);
  own->setFriction(friction);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Overlaps are still found and reported, but nothing is pushed.
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (attached) {
    // A trigger on a body is moved by hand before each step, which for Bullet makes it kinematic,
    // and it is kept from falling asleep so that its pairs stay checked.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    own->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    // Asleep, a static object costs nothing per step; it is re-bounded by hand when moved.
    own->setActivationState(ISLAND_SLEEPING);
  }
  own->setCollisionFlags(flags);
  // Filled in before the object is added, because adding may already ask the broadphase filter
  // about pairs.
  record.kind = trigger ? ObjectRecord::Kind::Trigger : ObjectRecord::Kind::Static;
  record.body = attached;
  record.layerMask = 1u << layerIndex;
  own->setWorldTransform(WorldTransform());
  world->world.addCollisionObject(own.get());
}

void ShapeImpl::RemoveOwnObject() {
  if (!own) return;
  world->world.removeCollisionObject(own.get());
  own.reset();
}

void ShapeImpl::SyncOwnObject() {
  if (!own) return;
  own->setWorldTransform(WorldTransform());
  // Bullet is set to refresh the bounds of active objects only, so a sleeping static object would
  // keep its old ones.
  world->world.updateSingleAabb(own.get());
}

btTransform ShapeImpl::WorldTransform() const {
  if (attached) {
    const Pose bodyPose = attached->pose();
    // From right to left: the shape's offset in its owner, the owner within the body, the body in
    // the world.
    return ToBt(bodyPose) * ToBt(localPose) * OffsetInOwner();
  }
  return ToBt(staticPose) * OffsetInOwner();
}

// A rough volume from the bounding box, used only to weigh shapes when the centre of mass is
// averaged. A box 2 units wide each way gives about 8, a sphere of radius 1 about 4.19. The floor
// keeps the later division away from zero.
float ShapeImpl::Volume() const {
  btVector3 mn, mx;
  shape->getAabb(btTransform::getIdentity(), mn, mx);
  const btVector3 e = mx - mn;
  float v = e.x() * e.y() * e.z();
  if (desc.type == ShapeType::Sphere) v *= 0.5236f;  // pi / 6 of the bounding cube
  return std::max(v, 1e-6f);
}

void ShapeImpl::MarkBodyDirty() {
  // Triggers are not in the compound, so they do not affect the body.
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
    // Adding the object again drops its pairs, so they are filtered afresh under the new layer.
    world->world.removeCollisionObject(own.get());
    world->world.addCollisionObject(own.get());
  }
  // The body's mask is the union of its shapes' layers and has to be gathered again.
  MarkBodyDirty();
}

void ShapeImpl::SetTrigger(bool t) {
  if (t == trigger) return;
  // Read before the flag changes, so that both leaving and entering the compound are noticed.
  // InCompound is true only with a body, so attached is not null where it is used below.
  const bool wasInCompound = InCompound();
  RemoveOwnObject();
  trigger = t;
  if (wasInCompound || InCompound()) attached->dirty = true;
  // Contacts and overlaps of the old role are dropped without an exit event; if they still hold
  // after the next step, they are reported as new.
  world->ForgetShape(this);
  AddOwnObject();
}

void ShapeImpl::SetEnabled(bool e) {
  if (e == isEnabled) return;
  const bool wasInCompound = InCompound();
  RemoveOwnObject();
  isEnabled = e;
  if (wasInCompound || InCompound()) attached->dirty = true;
  // A disabled shape ends its pairs silently, with no exit event. On enabling there is nothing
  // left to forget.
  if (!e) world->ForgetShape(this);
  AddOwnObject();
}

void ShapeImpl::AttachTo(Body* b, const Pose& local) {
  auto* target = static_cast<BodyImpl*>(b);
  // Same body: only the offset changes, so contact history and the place in the child list stay.
  // Detaching a shape that is already free also ends here and leaves it where it is.
  if (target == attached) {
    localPose = local;
    MarkBodyDirty();
    SyncOwnObject();
    return;
  }
  // A detached shape stays where it is in the world. This must be worked out while it still has
  // its body, and the offset is taken off again because staticPose is that of the owner's frame.
  if (!target) staticPose = Pose{ToPose(WorldTransform() * OffsetInOwner().inverse())};
  RemoveOwnObject();
  if (attached) {
    auto& list = attached->children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    attached->dirty = true;
  }
  // The shape starts anew with its next body, so pairs still in contact are reported again.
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
  // While the shape is attached this has no effect, as detaching replaces the pose.
  staticPose = p;
  if (!attached) SyncOwnObject();
}

void ShapeImpl::SetGeometry(const ShapeDesc& d) {
  // The collision object points at the Bullet shape that Build replaces, so it goes first. Known
  // pairs are not forgotten, so a contact that lasts through the change is not reported as new.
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

// ---- body ----

void BodyImpl::Rebuild() {
  if (!dirty) return;
  dirty = false;
  // pose depends on com, which changes below, so the object's pose is read first and restored at
  // the end.
  const Pose owner = pose();
  compoundChildren.clear();
  float totalVolume = 0.0f;
  glm::vec3 centroid(0.0f);
  float maxBounce = 0.0f, sumFriction = 0.0f;
  uint32_t mask = 0;
  for (ShapeImpl* s : children) {
    if (!s->InCompound()) continue;
    compoundChildren.push_back(s);
    const float v = s->Volume();
    // Sums each shape's centre in the body's frame, weighted by its volume. Volumes 1 and 3 at x =
    // 0 and x = 4 give a centre at x = 3.
    centroid += (s->localPose.position + s->localPose.rotation * (s->desc.center * s->desc.scale)) * v;
    totalVolume += v;
    maxBounce = std::max(maxBounce, s->bounce);
    sumFriction += s->friction;
    mask |= 1u << s->layerIndex;
  }
  // With no solid shapes the automatic centre is the object's origin, which also avoids dividing
  // by zero.
  const glm::vec3 newCom = comAuto ? (totalVolume > 0.0f ? centroid / totalVolume : glm::vec3(0.0f)) : comSet;
  const bool comMoved = newCom != com;
  com = newCom;
  record.layerMask = mask;

  compound = std::make_unique<btCompoundShape>(true, static_cast<int>(compoundChildren.size()));
  // Children are shifted by -com, so that the compound's origin is the centre of mass, as Bullet
  // expects.
  const btTransform toCom(btQuaternion::getIdentity(), ToBt(-com));
  for (ShapeImpl* s : compoundChildren) compound->addChildShape(toCom * ToBt(s->localPose) * s->OffsetInOwner(), s->shape.get());

  btVector3 localInertia(1, 1, 1);
  if (!compoundChildren.empty()) {
    compound->calculateLocalInertia(massKg, localInertia);
    rb->setCollisionShape(compound.get());
  } else {
    rb->setCollisionShape(&empty);
    localInertia = btVector3(1, 1, 1) * massKg * 0.1f;
  }
  // Bullet takes an inertia of zero as an axis that cannot turn, so each axis gets a small minimum
  // in proportion to the mass.
  for (int i = 0; i < 3; ++i) localInertia[i] = std::max(localInertia[i], massKg * 1e-4f);
  inertia = ToGlm(localInertia);
  // Mass 0 makes forces and contacts unable to move a kinematic body. massKg and inertia keep the
  // real values for when it is released.
  rb->setMassProps(kinematic ? 0.0f : massKg, kinematic ? btVector3(0, 0, 0) : localInertia);
  rb->updateInertiaTensor();
  // The body as a whole bounces like its bounciest shape and has the mean friction.
  // CombineMaterials uses these only where it cannot name the shape.
  rb->setRestitution(maxBounce);
  rb->setFriction(compoundChildren.empty() ? 0.6f : sumFriction / compoundChildren.size());
  const btTransform t = ToBt(owner) * btTransform(btQuaternion::getIdentity(), ToBt(com));
  rb->setWorldTransform(t);
  rb->setInterpolationWorldTransform(t);
  ApplyGravity();
  RefreshInWorld();
  if (comMoved)
    for (HingeImpl* h : hinges) h->pending = true;
}

void BodyImpl::SetKinematic(bool k) {
  // Motion is cleared even when the flag does not change.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->clearForces();
  if (k == kinematic) return;
  kinematic = k;
  int flags = rb->getCollisionFlags();
  if (k) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // A kinematic body must not fall asleep, or Bullet would stop refreshing its bounds.
    rb->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION.
    rb->forceActivationState(ACTIVE_TAG);
  }
  rb->setCollisionFlags(flags);
  // Mass and inertia given to Bullet depend on the flag.
  dirty = true;
  Rebuild();
}

void BodyImpl::AddForce(const glm::vec3& f, ForceMode mode) {
  if (kinematic || !Finite(f)) return;
  // Shapes changed since the last step count first, and Rebuild clears nothing given earlier in
  // the same step.
  Rebuild();
  rb->activate(true);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(ToBt(f)); break;
    // Force and Acceleration act over the next step, Impulse and VelocityChange at once. For mass
    // 2 and a value of 10, Force gives 5 units per second squared, Acceleration 10, Impulse adds 5
    // units per second and VelocityChange 10.
    case ForceMode::Acceleration: rb->applyCentralForce(ToBt(f * massKg)); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(f)); break;
  }
}

void BodyImpl::AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
  if (kinematic || !Finite(f) || !Finite(p)) return;
  Rebuild();
  rb->activate(true);
  // The lever arm starts at the centre of mass, so a push through that point causes no spin.
  const btVector3 rel = ToBt(p) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: rb->applyForce(ToBt(f * massKg), rel); break;
    case ForceMode::Impulse: rb->applyImpulse(ToBt(f), rel); break;
    // There is no direct velocity change off centre, so an impulse scaled by the mass stands for
    // it and turns the body as well.
    case ForceMode::VelocityChange: rb->applyImpulse(ToBt(f * massKg), rel); break;
  }
}

void BodyImpl::AddTorque(const glm::vec3& t, ForceMode mode) {
  if (kinematic || !Finite(t)) return;
  Rebuild();
  rb->activate(true);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(ToBt(t)); break;
    // Multiplying by the inertia cancels Bullet's division, so the body gets the asked angular
    // acceleration whatever its shape.
    case ForceMode::Acceleration: rb->applyTorque(ToBt(WorldInertiaTimes(t))); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + ToBt(t)); break;
  }
}

// Pushes the body at its centre of mass, so it gains no spin, with a strength that falls evenly to
// nothing at the radius. A radius of 0 or less means full strength at any distance.
void BodyImpl::AddExplosionForce(float force, const glm::vec3& center, float radius, float up, ForceMode mode) {
  if (kinematic || !std::isfinite(force) || !Finite(center) || !std::isfinite(radius) || !std::isfinite(up)) return;
  const glm::vec3 c = worldCenterOfMass();
  const float distance = glm::length(c - center);
  float scale = 1.0f;
  if (radius > 0.0f) {
    if (distance >= radius) return;
    // At distance 4 with radius 10 the push has 0.6 of its strength.
    scale = 1.0f - distance / radius;
  }
  // Only the direction uses a centre lowered by up, which tilts the push upwards; the falloff
  // above uses the real distance.
  glm::vec3 dir = c - (center - glm::vec3(0.0f, up, 0.0f));
  const float len = glm::length(dir);
  // A body right at the centre has no direction of its own and is pushed straight up.
  dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
  AddForce(dir * (force * scale), mode);
}

// ---- hinge ----

void HingeImpl::Create() {
  // Also run on an existing hinge whose body changed its centre of mass, so the old constraint
  // leaves the world first.
  Remove();
  constraint.reset();
  pending = false;
  auto* a = static_cast<BodyImpl*>(hingeDesc.body);
  auto* b = static_cast<BodyImpl*>(hingeDesc.connectedBody);
  if (!a) return;
  // The frames below are measured from the centres of mass, which must be up to date.
  a->Rebuild();
  if (b) b->Rebuild();
  glm::vec3 axis = hingeDesc.axis;
  if (!Finite(axis) || glm::length(axis) < 1e-6f) {
    PhysicsLog::Error("Physics: hinge axis is zero or not finite; using (1, 0, 0)");
    axis = glm::vec3(1, 0, 0);
  }
  axis = glm::normalize(axis);
  // Bullet turns a hinge about the z axis of its frame.
  btVector3 z = ToBt(axis), x, y;
  // Gives two directions at right angles to the axis and to each other; with the axis as z they
  // form the columns of the frame.
  btPlaneSpace1(z, x, y);
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  // An anchor at (0,2,0) on a body with its centre of mass at (0,0.5,0) becomes (0,1.5,0).
  anchorInCom = hingeDesc.anchor - a->com;
  btTransform frameA(basis, ToBt(anchorInCom));
  // The frame in the connected body comes from where both bodies stand now, so this pose is angle
  // zero for the limits.
  const btTransform worldFrame = a->rb->getWorldTransform() * frameA;
  if (b)
    constraint = std::make_unique<btHingeConstraint>(*a->rb, *b->rb, frameA, b->rb->getWorldTransform().inverse() * worldFrame);
  else
    constraint = std::make_unique<btHingeConstraint>(*a->rb, frameA);
  constraint->setJointFeedback(&feedback);
  constraint->setUserConstraintPtr(this);
  // Limits live in the constraint, so a newly made one needs them set again.
  ApplyLimits();
  AddToWorld();
}

void HingeImpl::ApplyLimits() {
  if (!constraint) return;
  if (!hingeDesc.useLimits) {
    constraint->setLimit(1.0f, -1.0f);  // lower above upper: free
    return;
  }
  float lo = hingeDesc.minDegrees, hi = hingeDesc.maxDegrees;
  // One non-finite limit makes both 0, which holds the hinge at its starting angle.
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = hi = 0.0f;
  if (lo > hi) std::swap(lo, hi);  // a reversed pair still means the range between them
  // Kept short of 180 degrees, where the angle jumps from one sign to the other.
  lo = std::clamp(lo, -179.0f, 179.0f);
  hi = std::clamp(hi, -179.0f, 179.0f);
  const float bounce = std::clamp(std::isfinite(hingeDesc.bounciness) ? hingeDesc.bounciness : 0.0f, 0.0f, 1.0f);
  // Softness 0.9 and bias 0.3 are Bullet's defaults, written out only to reach the last argument,
  // which carries the bounciness.
  constraint->setLimit(glm::radians(lo), glm::radians(hi), 0.9f, 0.3f, bounce);
}

// Per-contact material rule: bounciness takes the larger of the two, friction their mean.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  auto* s0 = static_cast<const ShapeImpl*>(w0->getCollisionShape()->getUserPointer());
  auto* s1 = static_cast<const ShapeImpl*>(w1->getCollisionShape()->getUserPointer());
  // Where the Bullet shape does not lead to one of ours, the values of the whole object are used.
  // Bounciness 0.2 against 0.8 gives 0.8, friction 0.6 against 0.2 gives 0.4.
  const float r0 = s0 ? s0->bounce : w0->getCollisionObject()->getRestitution();
  const float r1 = s1 ? s1->bounce : w1->getCollisionObject()->getRestitution();
  const float f0 = s0 ? s0->friction : w0->getCollisionObject()->getFriction();
  const float f1 = s1 ? s1->friction : w1->getCollisionObject()->getFriction();
  cp.m_combinedRestitution = std::max(r0, r1);
  cp.m_combinedFriction = 0.5f * (f0 + f1);
  return true;
}

// The broadphase filter knows only the union of a body's layers, so a body with shapes on layers 1
// and 5 passes if either one collides. This check then drops single child pairs whose layers do
// not. A shape it cannot name is allowed.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  auto* sa = static_cast<const ShapeImpl*>(a->getUserPointer());
  auto* sb = static_cast<const ShapeImpl*>(b->getUserPointer());
  if (!sa || !sb) return true;
  return sa->world->layers.Collides(sa->layerIndex, sb->layerIndex);
}

uint64_t PairKey(const ShapeImpl* a, const ShapeImpl* b) {
  // Ordering the serials gives one key for both orders: 7 with 3 and 3 with 7 are both (3 << 32) |
  // 7.
  const uint64_t x = std::min(a->serial, b->serial), y = std::max(a->serial, b->serial);
  return (x << 32) | y;
}

ShapeImpl* ResolveShape(const btCollisionObject* obj, int childIndex) {
  auto* rec = static_cast<ObjectRecord*>(obj->getUserPointer());
  if (!rec) return nullptr;
  // The child index means something only for a body's compound; static and trigger objects have
  // one shape, whatever part of it was hit.
  if (rec->kind == ObjectRecord::Kind::Body) return rec->body->ChildAt(childIndex);
  return rec->shape;
}

}  // namespace

// ---- world ----

bool World::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  auto* r0 = static_cast<ObjectRecord*>(o0->getUserPointer());
  auto* r1 = static_cast<ObjectRecord*>(o1->getUserPointer());
  if (!r0 || !r1) return false;
  if (r0->isStatic() && r1->isStatic()) return false;
  if (r0->isTrigger() && r1->isTrigger()) return false;
  if (!r0->detect || !r1->detect) return false;
  // A trigger does not notice its own body, nor anything else riding on that body.
  if (r0->body && r0->body == r1->body) return false;
  // A trigger on no body does not report static shapes; one carried by a body does.
  if (r0->isTrigger() && r1->isStatic() && !r0->body) return false;
  if (r1->isTrigger() && r0->isStatic() && !r1->body) return false;
  // Only a coarse test of whether some layers of the two collide; ChildPairAllowed and
  // ReportContacts check the single shapes.
  return impl->LayersCollide(r0->layerMask, r1->layerMask);
}

World::Impl::Impl(const PhysicsLayers& l) : layers(l) {
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(layers.gravity));
  // Sleeping objects then cost no bounds update, which is why poses set by hand call
  // updateSingleAabb themselves.
  world.setForceUpdateAllAabbs(false);
  boundsMin = layers.worldBoundsMin;
  boundsMax = layers.worldBoundsMax;
  // These hooks are global in Bullet and thus shared by every world in the process, so they hold
  // no world themselves and find it through the shapes.
  gCompoundChildShapePairCallback = &ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
  gContactAddedCallback = &CombineMaterials;
}

World::Impl::~Impl() {
  // Hinges go first because their constraints refer to the bodies; shapes and bodies then take
  // their own objects out of the Bullet world, which still exists.
  hinges.clear();
  shapes.clear();
  bodies.clear();
}

// Drops the pairs a shape takes part in, so that no later exit event names it. It runs whenever a
// shape is destroyed, changes its body or changes its role.
void World::Impl::ForgetShape(ShapeImpl* s) {
  for (auto* map : {&touching, &triggerOverlaps})
    for (auto it = map->begin(); it != map->end();)
      it = (it->second.a == s || it->second.b == s) ? map->erase(it) : std::next(it);
}

// Compares the shape pairs that touch now with those kept from the step before. A pair that begins
// to touch gives two mirrored contact events; a trigger pair gives Enter, Stay or Exit. The new
// sets then replace the old ones.
void World::Impl::ReportContacts() {
  begun.clear();
  triggerEvents.clear();
  std::unordered_map<uint64_t, PairState> nowTouching, nowOverlapping;
  std::unordered_map<uint64_t, size_t> eventIndex;  // key -> index of the event seen from the lower serial
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int n = manifold->getNumContacts();
    // Bullet keeps a manifold as long as the bounds overlap, even with no contact points.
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
      // Manifolds also hold points with a gap. Solid shapes count as touching up to 0.01 apart,
      // triggers only once they really overlap.
      if (distance > (triggerPair ? 0.0f : kTouchDistance)) continue;
      ShapeImpl* s0 = ResolveShape(o0, pt.m_index0);
      ShapeImpl* s1 = ResolveShape(o1, pt.m_index1);
      if (!s0 || !s1 || s0 == s1) continue;
      if (!layers.Collides(s0->layerIndex, s1->layerIndex)) continue;
      const uint64_t key = PairKey(s0, s1);
      if (triggerPair) {
        // The trigger is always put first. Further points of the same pair change nothing, as
        // emplace keeps the first entry.
        nowOverlapping.emplace(key, PairState{s0->trigger ? s0 : s1, s0->trigger ? s1 : s0});
        continue;
      }
      nowTouching.emplace(key, PairState{s0, s1});
      if (touching.count(key)) continue;  // an old pair: no event
      const glm::vec3 point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      const glm::vec3 normalOn1 = ToGlm(pt.m_normalWorldOnB);  // points from object 1 towards object 0
      // Uses the velocities from before the step, because the solver has already changed the
      // present ones. Triggers and static shapes count as still.
      auto velocityAt = [&](const ObjectRecord* r) {
        if (r->kind != ObjectRecord::Kind::Body) return glm::vec3(0.0f);
        const BodyImpl* b = r->body;
        return b->prevVelocity + glm::cross(b->prevAngular, point - b->prevCom);
      };
      // A body falling at (0,-5,0) onto a static shape gives (0,-5,0) in its own event and (0,5,0)
      // in the other's.
      const glm::vec3 rel = velocityAt(r0) - velocityAt(r1);
      auto found = eventIndex.find(key);
      if (found == eventIndex.end()) {
        ContactEvent e0{s0, s1, {}, rel};
        ContactEvent e1{s1, s0, {}, -rel};
        // Stores an index, not a pointer, because the vector may move as it grows. The mirrored
        // event always follows directly.
        eventIndex.emplace(key, begun.size());
        begun.push_back(std::move(e0));
        begun.push_back(std::move(e1));
        found = eventIndex.find(key);
      }
      ContactEvent& first = begun[found->second];
      ContactEvent& second = begun[found->second + 1];
      // A pair can have several manifolds that list its objects in different orders, so the normal
      // is turned to fit the event and not the manifold.
      const bool firstIs0 = first.self == s0;
      first.contacts.push_back({point, firstIs0 ? normalOn1 : -normalOn1, distance});
      second.contacts.push_back({point, firstIs0 ? -normalOn1 : normalOn1, distance});
    }
  }
  // Pairs that no longer touch are dropped here, so touching again later counts as a new contact.
  touching = std::move(nowTouching);

  for (const auto& [key, pair] : nowOverlapping)
    triggerEvents.push_back({pair.a, pair.b, triggerOverlaps.count(key) ? TriggerPhase::Stay : TriggerPhase::Enter});
  for (const auto& [key, pair] : triggerOverlaps)
    if (!nowOverlapping.count(key)) triggerEvents.push_back({pair.a, pair.b, TriggerPhase::Exit});
  triggerOverlaps = std::move(nowOverlapping);
}

void World::Impl::CheckBodies() {
  for (auto& body : bodies) {
    BodyImpl* b = body.get();
    if (b->kinematic) continue;
    const btTransform& t = b->rb->getWorldTransform();
    const glm::vec3 v = ToGlm(b->rb->getLinearVelocity()), w = ToGlm(b->rb->getAngularVelocity());
    if (!Finite(t) || !Finite(v) || !Finite(w)) {
      PhysicsLog::Error("Physics: a body's motion became non-finite; it was put back and stopped");
      // Goes back to the transform Step saved just before simulating, with no motion, so a bad
      // value does not spread into later steps.
      b->rb->setWorldTransform(b->prevTransform);
      b->rb->setInterpolationWorldTransform(b->prevTransform);
      b->rb->setLinearVelocity(btVector3(0, 0, 0));
      b->rb->setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    const glm::vec3 p = ToGlm(t.getOrigin());
    const bool outside = glm::any(glm::lessThan(p, boundsMin)) || glm::any(glm::greaterThan(p, boundsMax));
    // Logged once, since frozen stays set until SetPose.
    if (outside && !b->frozen) {
      PhysicsLog::Warning("Physics: a body left the world bounds and was stopped there");
      b->frozen = true;
      b->ApplyGravity();
    }
    if (b->frozen) {
      // Repeated after every step, because pushes and contacts can still set a frozen body moving.
      b->rb->setLinearVelocity(btVector3(0, 0, 0));
      b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
  }
}

void World::Impl::CheckHinges(float dt) {
  broken.clear();
  for (auto& hinge : hinges) {
    HingeImpl* h = hinge.get();
    // Hinges that are broken or have lost a body take no load.
    if (!h->constraint || !h->inWorld) continue;
    auto* a = static_cast<BodyImpl*>(h->hingeDesc.body);
    h->force = ToGlm(h->feedback.m_appliedForceBodyA);
    // The feedback torque is about body A's centre of mass; the break rule wants it about the anchor.
    const glm::vec3 lever = ToGlm(a->rb->getWorldTransform().getBasis() * ToBt(h->anchorInCom));
    // Takes away the part of the torque that only comes from the force acting off centre: an arm
    // of (1,0,0) and a force of (0,10,0) account for (0,0,10).
    h->torque = ToGlm(h->feedback.m_appliedTorqueBodyA) - glm::cross(lever, h->force);
    const float f = glm::length(h->force), tq = glm::length(h->torque);
    if (f > h->hingeDesc.breakForce || tq > h->hingeDesc.breakTorque) {
      // The joint held through the step that overloaded it; take back what it did in that step, so
      // the parts move on as if it had let go at the start of it.
      a->rb->applyCentralImpulse(-h->feedback.m_appliedForceBodyA * dt);
      a->rb->applyTorqueImpulse(-h->feedback.m_appliedTorqueBodyA * dt);
      // With no connected body, or a kinematic one, there is no motion to take back on that side.
      if (auto* b = static_cast<BodyImpl*>(h->hingeDesc.connectedBody); b && !b->kinematic) {
        b->rb->applyCentralImpulse(-h->feedback.m_appliedForceBodyB * dt);
        b->rb->applyTorqueImpulse(-h->feedback.m_appliedTorqueBodyB * dt);
      }
      // Only the constraint leaves the world; the object stays, so that the caller can still read
      // its force and userData.
      h->Remove();
      h->isBroken = true;
      broken.push_back(h);
    }
  }
}

World::World(const PhysicsLayers& layers) : impl(std::make_unique<Impl>(layers)) {}
World::~World() = default;

Body* World::CreateBody(const Pose& pose, float mass) {
  // Bodies are held by unique_ptr, so the returned pointer stays valid as the list grows, until
  // DestroyBody.
  impl->bodies.push_back(std::make_unique<BodyImpl>(impl.get(), pose, mass));
  return impl->bodies.back().get();
}

void World::DestroyBody(Body* body) {
  auto* b = static_cast<BodyImpl*>(body);
  if (!b) return;
  for (HingeImpl* h : std::vector<HingeImpl*>(b->hinges)) {
    // The constraint must be gone before the body it refers to; the hinge object itself is left
    // for DestroyHinge.
    h->DetachBody(b);
    for (auto& other : impl->bodies) {
      auto& list = other->hinges;
      // The body at the other end forgets the hinge too, so a change of its centre of mass no
      // longer marks it for rebuilding.
      if (other.get() != b) list.erase(std::remove(list.begin(), list.end(), h), list.end());
    }
  }
  // Loops over a copy, because AttachTo takes each shape off b's list. The shapes stay in the
  // world, free and at their present place, which AttachTo works out while the body still exists.
  for (ShapeImpl* s : std::vector<ShapeImpl*>(b->children)) s->AttachTo(nullptr, {});
  auto& list = impl->bodies;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == b; }), list.end());
}

Shape* World::CreateShape(const ShapeDesc& desc, const Pose& staticPose) {
  impl->shapes.push_back(std::make_unique<ShapeImpl>(impl.get(), desc, staticPose));
  return impl->shapes.back().get();
}

void World::DestroyShape(Shape* shape) {
  auto* s = static_cast<ShapeImpl*>(shape);
  if (!s) return;
  // Takes the shape off its body's list and marks the body for a rebuild without it.
  s->AttachTo(nullptr, {});
  // Needed for a shape on no body, where AttachTo returns before it forgets the pairs.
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
  // Both bodies list the hinge, so that losing either one detaches it.
  static_cast<BodyImpl*>(desc.body)->hinges.push_back(h);
  if (desc.connectedBody) static_cast<BodyImpl*>(desc.connectedBody)->hinges.push_back(h);
  return h;
}

void World::DestroyHinge(Hinge* hinge) {
  auto* h = static_cast<HingeImpl*>(hinge);
  if (!h) return;
  // Searches all bodies, since the ones named in the hinge's description may have been cleared by
  // DetachBody.
  for (auto& b : impl->bodies) {
    auto& list = b->hinges;
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
  }
  auto& broken = impl->broken;
  // Otherwise brokenHinges could still name a freed hinge until the next step.
  broken.erase(std::remove(broken.begin(), broken.end(), hinge), broken.end());
  auto& list = impl->hinges;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == h; }), list.end());
}

void World::Step(float dt) {
  // Written as a negation so that NaN is refused as well; nothing moves then.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  // The order matters: rebuilding bodies can move centres of mass and mark hinges, the hinges are
  // then made anew, and attached triggers are placed from the final body poses.
  for (auto& b : impl->bodies) b->Rebuild();
  for (auto& h : impl->hinges)
    if (h->pending && !h->isBroken) h->Create();
  for (auto& s : impl->shapes)
    if (s->own && s->attached) s->SyncOwnObject();
  for (auto& b : impl->bodies) {
    // Saved for CheckBodies, which may have to go back, and for impact velocities in
    // ReportContacts.
    b->prevTransform = b->rb->getWorldTransform();
    b->prevVelocity = ToGlm(b->rb->getLinearVelocity());
    b->prevAngular = ToGlm(b->rb->getAngularVelocity());
    b->prevCom = ToGlm(b->rb->getCenterOfMassPosition());
  }
  for (auto& h : impl->hinges) {
    // Cleared so that a load from an earlier step cannot break a hinge in this one.
    h->feedback.m_appliedForceBodyA.setZero();
    h->feedback.m_appliedTorqueBodyA.setZero();
    h->feedback.m_appliedForceBodyB.setZero();
    h->feedback.m_appliedTorqueBodyB.setZero();
  }
  // With 0 substeps Bullet advances once by exactly dt, without its own clock or interpolation;
  // the caller already keeps the fixed step.
  impl->world.stepSimulation(dt, 0, dt);
  // Bodies are checked first, so hinge corrections act on finite motion.
  impl->CheckBodies();
  impl->CheckHinges(dt);
  impl->ReportContacts();
}

const std::vector<ContactEvent>& World::begunContacts() const { return impl->begun; }
const std::vector<TriggerEvent>& World::triggerEvents() const { return impl->triggerEvents; }
const std::vector<Hinge*>& World::brokenHinges() const { return impl->broken; }

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t m, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), mask(m), ignore(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore) return false;
    auto* rec = static_cast<ObjectRecord*>(obj->getUserPointer());
    if (!rec || rec->isTrigger() || !rec->detect) return false;
    // Coarse test: some shape of the object must be on a wanted layer. addSingleResult then checks
    // the shape that was hit.
    return (rec->layerMask & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound Bullet gives the child index in this field; for a static mesh it is a
    // triangle, which ResolveShape ignores.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ShapeImpl* s = ResolveShape(r.m_collisionObject, child);
    // Returning the present fraction leaves the ray's length as it was, so shapes behind this one
    // can still be hit.
    if (!s || !(mask & (1u << s->layerIndex))) return m_closestHitFraction;
    hitShape = s;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  uint32_t mask;
  const btCollisionObject* ignore;
  ShapeImpl* hitShape = nullptr;
};
}  // namespace

// Finds the nearest solid shape on the wanted layers; triggers and bodies with detection off are
// passed over. On a miss or unusable input it returns false and leaves hit untouched.
bool World::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RayHit& hit,
                    uint32_t layerMask, const Body* ignore) {
  const float len = glm::length(direction);
  if (!(len > 1e-9f) || !Finite(origin) || !std::isfinite(maxDistance) || maxDistance <= 0.0f) return false;
  // The direction's length does not matter: maxDistance is in world units.
  const glm::vec3 dir = direction / len;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  const btCollisionObject* skip = ignore ? static_cast<const BodyImpl*>(ignore)->rb.get() : nullptr;
  RayCallback cb(from, to, layerMask, skip);
  impl->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hitShape) return false;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  // The fraction runs from 0 to 1 along the ray: 0.25 of 40 units is 10.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.shape = cb.hitShape;
  hit.body = cb.hitShape->attached;
  return true;
}

void World::SetGravity(const glm::vec3& g) {
  if (!Finite(g)) return;
  impl->world.setGravity(ToBt(g));
  // Bullet may hand the new gravity to its bodies itself, so each one gets its own rule again:
  // none if it ignores gravity or is frozen.
  for (auto& b : impl->bodies) b->ApplyGravity();
}
glm::vec3 World::gravity() const { return ToGlm(impl->world.getGravity()); }
void World::SetWorldBounds(const glm::vec3& mn, const glm::vec3& mx) {
  // Used from the next step's check on. A body already frozen stays so until it gets a new pose,
  // even if the new bounds contain it.
  impl->boundsMin = mn;
  impl->boundsMax = mx;
}
PhysicsLayers& World::layers() { return impl->layers; }
int World::bodyCount() const { return static_cast<int>(impl->bodies.size()); }

}  // namespace physics
