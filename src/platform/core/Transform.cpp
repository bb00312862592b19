/*
 * Stores each object's pose relative to its parent and derives world values on demand. Setters
 * that take world values convert them through the parent, then every write ends in MarkDirty,
 * which stamps the change and invalidates the cached matrices below. Reading a world matrix
 * rebuilds it from the parent chain and caches it until the next write. Parent and child links
 * must be changed together, since reads walk upwards and invalidation walks downwards.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
// One counter serves all transforms, so stamps can be compared along a parent chain: a child
// stamped 5 under a parent stamped 9 reports version 9. It starts at 1 because 0 marks a transform
// never written. A fresh stamp on re-parenting keeps the version growing even when the old parent
// had a high one.
uint64_t nextVersion = 1;
}

// The stamp is renewed even if the matrix is already dirty; otherwise a second write before a read
// would go unnoticed by changeVersion.
void Transform::MarkDirty() {
  stamp_ = nextVersion++;
  MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
  // Children are marked too, so a cached world matrix never goes stale. A dirty object's descendants are
  // all dirty (a world matrix is only ever brought up to date after its parent's), so the walk stops at
  // the first one already marked: physics writes a car's pose several times between two reads.
  if (worldDirty_) return;
  worldDirty_ = true;
  for (Transform* child : children_) child->MarkWorldDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    glm::mat4 local = Math::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
      // Asking the parent for its matrix brings it up to date first, which keeps the rule that
      // nothing below a dirty transform is clean.
      world_ = parent_->localToWorldMatrix() * local;
      // Rotation is cached apart from the matrix, whose axes also carry scale. Normalizing stops
      // rounding errors from building up down the chain.
      worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  // Called for its side effect of refreshing worldRotation_.
  localToWorldMatrix();
  return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  // Scales multiply per axis up the chain, so 3 under a parent of 2 gives 6.
  glm::vec3 s = parent_->lossyScale();
  return s * localScale_;
}

void Transform::SetPosition(glm::vec3 p) {
  if (parent_) p = glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(p, 1.0f));
  SetLocalPosition(p);
}

void Transform::SetRotation(const glm::quat& r) {
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : glm::normalize(r));
}

void Transform::SetPositionAndRotation(glm::vec3 position, const glm::quat& rotation) {
  // Both from the parent alone, then one walk of the subtree: physics writes every body's pose each step,
  // and a car carries dozens of children.
  if (parent_) {
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * rotation);
    localPosition_ = glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(position, 1.0f));
  } else {
    localRotation_ = glm::normalize(rotation);
    localPosition_ = position;
  }
  MarkDirty();
}

void Transform::SetLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
  localRotation_ = r;
  MarkDirty();
}

void Transform::SetLocalScale(glm::vec3 s) {
  localScale_ = s;
  MarkDirty();
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformVector(glm::vec3 local) const {
  // A w of 0 leaves out the translation that TransformPoint applies with a w of 1.
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(glm::vec3 world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 0.0f));
}

void Transform::Translate(glm::vec3 offset, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
  glm::quat q = Math::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left.
    SetLocalRotation(glm::normalize(localRotation_ * q));
  } else {
    SetRotation(glm::normalize(q * rotation()));
  }
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
  glm::quat q = Math::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(glm::normalize(localRotation_ * q));
  } else {
    SetRotation(glm::normalize(q * rotation()));
  }
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  glm::quat q = Math::AngleAxis(degrees, axis);
  // Turns the offset from the point, then adds the point back. Turning (3,0,0) by 180 degrees
  // about the y axis through (1,0,0) changes the offset from 2 to -2 and gives (-1,0,0).
  glm::vec3 p = point + q * (position() - point);
  SetPositionAndRotation(p, glm::normalize(q * rotation()));
}

void Transform::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
  glm::vec3 d = worldPoint - position();
  // Within a millionth of a unit there is no usable direction, so the rotation is left alone.
  if (Math::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(Math::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (gameObject_->IsDestroyed()) {
    // It goes with the hierarchy it was destroyed in; moved out it would never be freed.
    Log::Warning("SetParent ignored: " + gameObject_->name() + " is being destroyed");
    return;
  }
  // Walks up from the new parent, which also catches an object being made its own parent. A cycle
  // would make the upward walks endless, so the return still refuses it where assert is compiled
  // out.
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) {
      assert(!"SetParent would make a cycle");
      return;
    }
  }
  // World values are taken before the links change, because afterwards they would be computed
  // through the new parent.
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossyScale();
  GameObject* go = gameObject_;
  bool wasRoot = parent_ == nullptr;
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  go->OnParentChanged(wasRoot);
  if (worldPositionStays) {
    if (parent_) {
      glm::vec3 ps = parent_->lossyScale();
      // Divides out the new parent's scale: world scale 6 under a parent of 2 becomes local 3. An
      // axis the parent flattens to 0 gets 0 instead of a division by zero.
      localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                              ps.z != 0 ? worldScale.z / ps.z : 0);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      localPosition_ = glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(worldPos, 1.0f));
    } else {
      localScale_ = worldScale;
      localRotation_ = worldRot;
      localPosition_ = worldPos;
    }
  }
  MarkDirty();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    // With no slash left, substr takes the whole remainder. "Body/Wheel" first finds the child
    // "Body", then "Wheel" within it; only the first live match at each level is followed.
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (!child->gameObject_->IsDestroyed() && child->gameObject_->name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path never enters the loop and gives null, not this transform.
  return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* child : children_) {
    if (child->gameObject_->IsDestroyed()) continue;
    if (child->gameObject_->name() == name) return child;
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct second child.
    if (Transform* t = child->FindDeep(name)) return t;
  }
  return nullptr;
}

// A transform counts as a child of itself, since the walk starts here.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject_->rootIndex();
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  // The index counts places with this child already removed: among 4 siblings 3 remain, so 3 is
  // the last place.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}
