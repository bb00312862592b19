/*
 * Keeps scene components and the physics world in agreement around each fixed step. Before a step,
 * transforms, colliders and joints are pushed into the world; after it, poses of moving bodies are
 * copied back and the world's contacts, trigger overlaps and hinge breaks reach the components as
 * callbacks. Transform change versions tell who wrote last: a version that differs from the stored
 * one is taken as a move by code, so the writes made here store the new version. Smoothed poses
 * shown between steps must be taken back before the next sync, or they would enter the world as
 * teleports.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"

namespace {

physics::Pose WorldPose(const Transform& t) { return physics::Pose{t.position(), t.rotation()}; }

// The pose of `t` in the frame of its ancestor `owner` (world units, the owner's rotation taken out),
// composed from the local values in between. Read off the world poses instead, a car moving by 400 m
// from the origin rounds a child's offset by more than Near allows, and the collider would be attached
// again, with its body rebuilt, every step.
physics::Pose PoseInAncestor(const Transform& t, const Transform& owner) {
  // A collider on the body's own object needs no walk: it has no offset.
  if (&t == &owner) return physics::Pose{glm::vec3(0.0f), glm::quat(1, 0, 0, 0)};
  glm::vec3 position = t.localPosition();
  glm::quat rotation = t.localRotation();
  const Transform* p = t.parent();
  for (; p && p != &owner; p = p->parent()) {
    // Carries the point from p's local frame into that of p's parent: scale, then turn, then
    // shift. With p at (1,0,0), scale 2 and no rotation, a child at (0,1,0) becomes (1,2,0).
    position = p->localPosition() + p->localRotation() * (p->localScale() * position);
    rotation = p->localRotation() * rotation;
  }
  if (!p) {  // not below the owner after all: measure in the world
    const glm::quat inv = glm::inverse(owner.rotation());
    return physics::Pose{inv * (t.position() - owner.position()), glm::normalize(inv * t.rotation())};
  }
  // The loop stops before the owner, so its scale is applied here; bodies carry no scale and need
  // the offset in world units. An offset of (0,1,0) under an owner of scale 2 gives (0,2,0).
  return physics::Pose{owner.lossyScale() * position, glm::normalize(rotation)};
}

// Positions match within 1e-5 units, since the squared length is compared. The absolute value of
// the dot product is used because q and -q are the same rotation.
bool Near(const physics::Pose& a, const physics::Pose& b) {
  const glm::vec3 d = a.position - b.position;
  return glm::dot(d, d) < 1e-10f && std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

// Matches within 1e-6 units; SyncColliders uses it to tell whether a scale really changed.
bool Near(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < 1e-12f;
}

// Number of ancestors: 0 for a root, 1 for its child. PullBodies orders bodies by it.
int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

// Calls `fn` on every component of `go` that has not been destroyed. The list is copied first so
// callbacks may add or destroy components.
template <class Fn>
void ForEachComponent(GameObject* go, Fn&& fn) {
  if (!go || go->IsDestroyed()) return;
  std::vector<Ref<Component>> list;
  list.reserve(go->components().size());
  for (const auto& c : go->components()) list.emplace_back(c.get());
  // A component destroyed by an earlier callback is skipped here, and one added during the loop is
  // not in the copied list, so it gets no call this time.
  for (auto& ref : list)
    if (ref.alive()) fn(*ref.get());
}

}  // namespace

Transform* Collision::transform() const {
  GameObject* go = gameObject.get();
  return go ? &go->transform() : nullptr;
}

// The world takes its own copy of the layer table, so layers loaded globally after this point do
// not reach it.
PhysicsSystem::PhysicsSystem() {
  world_ = std::make_unique<physics::World>(PhysicsLayers::Global());
}

PhysicsSystem::~PhysicsSystem() {
  // Components outliving the system (never in a normal shutdown) must not reach into a dead world.
  for (RigidBody* b : bodies_) {
    b->body_ = nullptr;
    b->registered_ = false;
  }
  for (Collider* c : colliders_) {
    c->shape_ = nullptr;
    c->registered_ = false;
  }
  for (HingeJoint* j : joints_) {
    j->hinge_ = nullptr;
    j->registered_ = false;
  }
  // Frees the bodies, shapes and hinges, which is why the loops above first clear the components'
  // pointers to them.
  world_.reset();
}

PhysicsSystem& PhysicsSystem::Get() { return Engine::GetOrAddSystem<PhysicsSystem>(); }
// Unlike Get, this makes no system, and it yields null while the engine is not initialized.
PhysicsSystem* PhysicsSystem::Find() { return Engine::initialized() ? Engine::GetSystem<PhysicsSystem>() : nullptr; }

void PhysicsSystem::Register(RigidBody* b) {
  bodies_.push_back(b);
  // Raises the epoch, so colliders that sit under the new body look for their owner again at the
  // next sync.
  BodiesChanged();
}
void PhysicsSystem::Unregister(RigidBody* b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  // Colliders hold raw pointers to their body, and DeliverEvents reads attached_, so both must be
  // cleared before the body goes away.
  for (Collider* c : colliders_) {
    if (c->attached_ == b) c->attached_ = nullptr;
    if (c->owner_ == b) c->owner_ = nullptr;
  }
  BodiesChanged();
}
void PhysicsSystem::Register(Collider* c) { colliders_.push_back(c); }
void PhysicsSystem::Unregister(Collider* c) { colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end()); }
void PhysicsSystem::Register(HingeJoint* j) { joints_.push_back(j); }
void PhysicsSystem::Unregister(HingeJoint* j) { joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end()); }

void PhysicsSystem::Sync() {
  // The order matters: colliders attach to bodies that must already exist at their current pose,
  // and creating a hinge rebuilds its bodies, which by then should have their shapes.
  SyncBodies();
  SyncColliders();
  SyncJoints();
}

void PhysicsSystem::ProcessInput() {
  // Before this frame's physics steps and FixedUpdates: real poses back in the transforms.
  RestoreRealPoses();
  // Kept for AfterPhysicsStep, which measures from the same frame time.
  frameTime_ = Time::time();
  const double behind = frameTime_ - Time::fixedTime();
  // Less than a step behind means that no step is due this frame, so the smoothed pose is shown
  // now. If the step were 0.02 s and the frame 0.015 s past the last one, alpha would be 0.75. The
  // 1e-9 keeps rounding from hiding a step that is just due.
  if (behind < Time::kFixedDeltaTime - 1e-9) ShowSmoothedPoses(static_cast<float>(behind / Time::kFixedDeltaTime));
}

void PhysicsSystem::BeforePhysicsStep() {
  Sync();
  // Taken after Sync, so a teleport is already in the previous pose and is not smoothed across the
  // jump.
  for (RigidBody* rb : bodies_)
    if (rb->body_) rb->previousPose_ = rb->body_->pose();
}

void PhysicsSystem::PhysicsStep(float dt) { world_->Step(dt); }

void PhysicsSystem::AfterPhysicsStep() {
  // Transforms are pulled before events go out, so callbacks see where the step left things, and
  // smoothing comes last, so they see real poses.
  PullBodies();
  DeliverEvents();
  // After the frame's last step, frames that fall between steps show smoothed poses.
  const double behind = frameTime_ - Time::fixedTime();
  // While more steps are due, behind is a step or more and nothing is shown. The max keeps alpha
  // from going negative when fixed time is ahead of the frame.
  if (behind < Time::kFixedDeltaTime - 1e-9) ShowSmoothedPoses(static_cast<float>(std::max(0.0, behind) / Time::kFixedDeltaTime));
}

void PhysicsSystem::ShowSmoothedPoses(float alpha) {
  for (RigidBody* rb : bodies_) {
    if (rb->interpolation == RigidbodyInterpolation::None || !rb->body_ || rb->kinematic_ || !rb->live() ||
        rb->body_->isSleeping())
      continue;
    Transform& t = rb->gameObject()->transform();
    if (t.changeVersion() != rb->syncedVersion_) continue;  // written by code since the step: leave it
    physics::Pose p = rb->currentPose_;
    if (rb->interpolation == RigidbodyInterpolation::Interpolate) {
      // Shows the body up to one step late, between two known poses. From x = 10 to x = 12 with
      // alpha 0.25 it is shown at 10.5.
      p.position = glm::mix(rb->previousPose_.position, rb->currentPose_.position, alpha);
      p.rotation = glm::slerp(rb->previousPose_.rotation, rb->currentPose_.rotation, alpha);
    } else {
      // Otherwise the pose is carried forward from the last step by the current velocity. At 10
      // units per second, with a 0.02 s step and alpha 0.5, that is 0.1 units ahead.
      const float ahead = alpha * Time::kFixedDeltaTime;
      p.position += rb->body_->velocity() * ahead;
      const glm::vec3 w = rb->body_->angularVelocity();
      const float angle = glm::length(w) * ahead;
      // The threshold avoids normalizing a zero vector. The turn is multiplied on the left because
      // the angular velocity is in world axes.
      if (angle > 1e-6f) p.rotation = glm::normalize(glm::angleAxis(angle, glm::normalize(w)) * p.rotation);
    }
    t.SetPositionAndRotation(p.position, p.rotation);
    // Stored apart from syncedVersion_, so RestoreRealPoses can tell this write from one made by
    // code afterwards.
    rb->shownVersion_ = t.changeVersion();
    rb->showingSmoothed_ = true;
  }
}

void PhysicsSystem::RestoreRealPoses() {
  for (RigidBody* rb : bodies_) {
    if (!rb->showingSmoothed_) continue;
    // Cleared before the checks, so a body that code has moved is not put back on a later call
    // either.
    rb->showingSmoothed_ = false;
    Transform& t = rb->gameObject()->transform();
    if (!rb->live() || t.changeVersion() != rb->shownVersion_) continue;  // moved by code: a teleport
    t.SetPositionAndRotation(rb->currentPose_.position, rb->currentPose_.rotation);
    // Without this SyncBodies would take the restored pose for a teleport and set it on the body
    // again.
    rb->syncedVersion_ = t.changeVersion();
  }
}

void PhysicsSystem::SyncBodies() {
  for (RigidBody* rb : bodies_) {
    if (!rb->live()) {
      if (rb->body_) {
        // Dropped before the body is released, so SyncColliders, which runs next, does not take
        // these colliders for still attached.
        for (Collider* c : colliders_)
          if (c->attached_ == rb) c->attached_ = nullptr;
        rb->ReleaseBody();
      }
      continue;
    }
    physics::Body* b = rb->EnsureBody();
    const Transform& t = rb->gameObject()->transform();
    if (b && t.changeVersion() != rb->syncedVersion_) {
      b->SetPose(WorldPose(t));  // written by code: a teleport
      rb->syncedVersion_ = t.changeVersion();
    }
  }
}

// For each collider, settles in turn whether its shape exists, its geometry, its layer and lastly
// what it hangs on. That is the nearest known live body as a child with a local pose, or nothing,
// as a static shape with a world pose.
void PhysicsSystem::SyncColliders() {
  for (Collider* c : colliders_) {
    if (!c->live()) {
      if (c->shape_) {
        // A destroyed collider loses its shape for good; one that is merely inactive keeps it,
        // disabled, to be switched on again below.
        if (c->IsDestroyed() || c->gameObject()->IsDestroyed()) {
          world_->DestroyShape(c->shape_);
          c->shape_ = nullptr;
        } else {
          c->shape_->SetEnabled(false);
        }
      }
      // Forgetting the body makes the collider attach afresh, with a new local pose, once it is
      // live again.
      c->attached_ = nullptr;
      continue;
    }
    const Transform& t = c->gameObject()->transform();
    const bool moved = t.changeVersion() != c->syncedVersion_;
    if (!c->shape_) {
      const glm::vec3 scale = t.lossyScale();
      physics::ShapeDesc d = c->Describe();
      d.scale = scale;
      c->shape_ = world_->CreateShape(d, WorldPose(t));
      // DeliverEvents finds its way from a reported shape back to the component through this
      // pointer.
      c->shape_->userData = c;
      c->shape_->SetTrigger(c->isTrigger_);
      c->shape_->SetBounciness(c->bounciness_);
      c->shape_->SetFriction(c->friction_);
      c->scale_ = scale;
      c->geometryDirty_ = false;
      // CreateShape has been given the world pose, so a static collider has nothing more to set
      // below.
      c->syncedVersion_ = t.changeVersion();
      c->attached_ = nullptr;
    } else if (c->geometryDirty_ || moved) {
      const glm::vec3 scale = t.lossyScale();
      // A move alone leaves the geometry as it is; only edited geometry or a changed scale makes
      // the shape be built again.
      if (c->geometryDirty_ || !Near(scale, c->scale_)) {
        physics::ShapeDesc d = c->Describe();
        d.scale = scale;
        c->shape_->SetGeometry(d);
        c->scale_ = scale;
        c->geometryDirty_ = false;
      }
    }
    physics::Shape* s = c->shape_;
    s->SetEnabled(true);
    s->SetLayer(c->gameObject()->layer());

    // Finding the body above is the costly part of a step with a whole city of static colliders:
    // it is done again only when some body came or went or this collider changed parent.
    if (c->ownerEpoch_ != bodyEpoch_ || c->ownerParent_ != t.parent()) {
      RigidBody* found = c->GetComponentInParent<RigidBody>();
      // A body that is not live counts as none, so its colliders act as static ones meanwhile.
      c->owner_ = found && found->live() ? found : nullptr;
      c->ownerEpoch_ = bodyEpoch_;
      c->ownerParent_ = t.parent();
    }
    RigidBody* owner = c->owner_;
    physics::Body* ownerBody = owner ? owner->EnsureBody() : nullptr;
    if (ownerBody && !moved && owner == c->attached_ && s->body() == ownerBody &&
        owner->gameObject()->transform().changeVersion() == owner->syncedVersion_) {
      // Neither moved by code since the last step: the local pose still holds.
    } else if (ownerBody) {
      const physics::Pose local = PoseInAncestor(t, owner->gameObject()->transform());
      c->syncedVersion_ = t.changeVersion();
      // The shape's own body is compared too, because destroying a body detaches its shapes
      // without telling the collider. An unchanged offset is left alone, as attaching would mark
      // the body for a rebuild.
      if (owner != c->attached_ || s->body() != ownerBody || !Near(local, c->local_)) {
        s->AttachTo(ownerBody, local);
        c->attached_ = owner;
        c->local_ = local;
      }
    } else {
      if (c->attached_ || s->body()) {
        s->AttachTo(nullptr, {});
        c->attached_ = nullptr;
        // Makes the version test below write the world pose, since detaching only leaves the shape
        // where its body last held it.
        c->syncedVersion_ = 0;
      }
      if (t.changeVersion() != c->syncedVersion_) {
        s->SetStaticPose(WorldPose(t));
        c->syncedVersion_ = t.changeVersion();
      }
    }
  }
}

void PhysicsSystem::SyncJoints() {
  for (HingeJoint* j : joints_) {
    RigidBody* own = j->live() ? j->GetComponent<RigidBody>() : nullptr;
    physics::Body* body = own && own->live() ? own->EnsureBody() : nullptr;
    RigidBody* connected = j->connected_.get();
    physics::Body* connectedBody = connected && connected->live() ? connected->EnsureBody() : nullptr;
    // A joint without a connected body is hinged to the world; one whose connected body is not
    // live waits until it is.
    const bool wanted = body && (!connected || connectedBody);
    // A hinge is tied to the bodies it was made with, so a change of either body or of a setting
    // means destroying it and making another.
    if (j->hinge_ && (!wanted || j->dirty_ || j->hingedBody_ != body || j->hingedConnected_ != connectedBody)) {
      world_->DestroyHinge(j->hinge_);
      j->hinge_ = nullptr;
    }
    if (!wanted || j->hinge_) continue;
    physics::HingeDesc d;
    d.body = body;
    d.connectedBody = connectedBody;
    // Scaled to world units like collider offsets: an anchor of (0,1,0) on an object of scale 2
    // becomes (0,2,0).
    d.anchor = j->anchor_ * j->gameObject()->transform().lossyScale();
    d.axis = j->axis_;
    d.useLimits = j->useLimits_;
    d.minDegrees = j->limits_.min;
    d.maxDegrees = j->limits_.max;
    d.bounciness = j->limits_.bounciness;
    d.breakForce = j->breakForce_;
    d.breakTorque = j->breakTorque_;
    d.enableCollision = j->enableCollision_;
    j->hinge_ = world_->CreateHinge(d);
    // CreateHinge can return null. DeliverEvents needs this pointer to find the joint when the
    // hinge breaks.
    if (j->hinge_) j->hinge_->userData = j;
    j->hingedBody_ = body;
    j->hingedConnected_ = connectedBody;
    j->dirty_ = false;
  }
}

void PhysicsSystem::PullBodies() {
  // Parents first: moving a parent carries its children, whose own bodies then put them back.
  std::vector<std::pair<int, RigidBody*>> order;
  order.reserve(bodies_.size());
  bool nested = false;
  for (RigidBody* rb : bodies_) {
    // Kinematic bodies follow their transforms rather than the other way round, and sleeping ones
    // have not moved.
    if (!rb->body_ || rb->kinematic_ || !rb->live() || rb->body_->isSleeping()) continue;
    const int depth = Depth(rb->gameObject()->transform());
    nested |= depth > 0;
    order.emplace_back(depth, rb);
  }
  // Sorting is needed only when some body has a parent; equal depths keep their registration
  // order.
  if (nested) std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, rb] : order) {
    const physics::Pose p = rb->body_->pose();
    Transform& t = rb->gameObject()->transform();
    t.SetPositionAndRotation(p.position, p.rotation);
    // Marks the write as the system's own, so the next sync does not read it as a teleport.
    rb->syncedVersion_ = t.changeVersion();
    rb->currentPose_ = p;
  }
}

// Copies the world's events into local lists before calling anyone, because callbacks may destroy
// objects and so change the world's lists during the loop. Refs let later deliveries notice
// objects that are gone.
void PhysicsSystem::DeliverEvents() {
  struct PendingCollision {
    Ref<GameObject> self;
    Ref<GameObject> bodyObject;
    Collision collision;
  };
  std::vector<PendingCollision> collisions;
  for (const physics::ContactEvent& e : world_->begunContacts()) {
    auto* self = static_cast<Collider*>(e.self->userData);
    auto* other = static_cast<Collider*>(e.other->userData);
    if (!self || !other) continue;
    PendingCollision p;
    p.self = self->gameObject();
    RigidBody* selfBody = self->attached_;
    // Set only when the body is on another object, so an object with both body and collider is not
    // called twice.
    if (selfBody && selfBody->gameObject() != self->gameObject()) p.bodyObject = selfBody->gameObject();
    p.collision.collider = other;
    p.collision.gameObject = other->gameObject();
    p.collision.rigidbody = other->attached_;
    p.collision.relativeVelocity = e.relativeVelocity;
    for (const physics::ContactPoint& cp : e.contacts)
      p.collision.contacts.push_back(ContactPoint{cp.point, cp.normal, cp.separation, self, other});
    collisions.push_back(std::move(p));
  }
  struct PendingTrigger {
    Ref<Collider> trigger, other;
    physics::TriggerPhase phase;
  };
  std::vector<PendingTrigger> triggers;
  for (const physics::TriggerEvent& e : world_->triggerEvents()) {
    auto* trigger = static_cast<Collider*>(e.trigger->userData);
    auto* other = static_cast<Collider*>(e.other->userData);
    if (trigger && other) triggers.push_back({trigger, other, e.phase});
  }
  std::vector<std::pair<Ref<HingeJoint>, float>> breaks;
  for (physics::Hinge* h : world_->brokenHinges()) {
    auto* joint = static_cast<HingeJoint*>(h->userData);
    if (!joint) continue;
    joint->broken_ = true;
    breaks.emplace_back(joint, glm::length(h->reactionForce()));
  }

  for (PendingCollision& p : collisions) {
    ForEachComponent(p.self.get(), [&](Component& c) { c.OnCollisionEnter(p.collision); });
    ForEachComponent(p.bodyObject.get(), [&](Component& c) { c.OnCollisionEnter(p.collision); });
  }
  auto triggerCall = [](Component& c, Collider& other, physics::TriggerPhase phase) {
    switch (phase) {
      case physics::TriggerPhase::Enter: c.OnTriggerEnter(other); break;
      case physics::TriggerPhase::Stay: c.OnTriggerStay(other); break;
      case physics::TriggerPhase::Exit: c.OnTriggerExit(other); break;
    }
  };
  for (PendingTrigger& t : triggers) {
    // Both sides hear of it, each naming the other collider; a body hears of its child colliders.
    auto deliver = [&](Collider* self, Collider* other) {
      // An earlier callback may have destroyed either side since the lists were filled.
      if (!self || !other || self->IsDestroyed() || other->IsDestroyed()) return;
      GameObject* go = self->gameObject();
      ForEachComponent(go, [&](Component& c) { triggerCall(c, *other, t.phase); });
      RigidBody* rb = self->attached_;
      if (rb && !rb->IsDestroyed() && rb->gameObject() != go)
        ForEachComponent(rb->gameObject(), [&](Component& c) { triggerCall(c, *other, t.phase); });
    };
    deliver(t.trigger.get(), t.other.get());
    deliver(t.other.get(), t.trigger.get());
  }
  for (auto& [joint, force] : breaks) {
    if (!joint.alive()) continue;
    // A structured binding cannot be captured by a lambda in C++17, hence the copy.
    const float f = force;
    ForEachComponent(joint->gameObject(), [&](Component& c) { c.OnJointBreak(f); });
    // A broken joint is removed after its callbacks, unless one of them has already destroyed it.
    if (joint.alive()) Destroy(joint.get());
  }
}
