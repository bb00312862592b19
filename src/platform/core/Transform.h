// Position, rotation and scale of a game object within its parent, and the hierarchy of objects.
// Every GameObject has exactly one Transform, embedded in it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  // world space
  glm::vec3 position() const;
  void SetPosition(glm::vec3 position);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& rotation);
  void SetPositionAndRotation(glm::vec3 position, const glm::quat& rotation);
  glm::vec3 eulerAngles() const { return Math::EulerAngles(rotation()); }
  void SetEulerAngles(glm::vec3 degrees) { SetRotation(Math::Euler(degrees)); }
  /// World scale, ignoring skew.
  glm::vec3 lossyScale() const;

  // parent space
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 position);
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& rotation);
  glm::vec3 localEulerAngles() const { return Math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(Math::Euler(degrees)); }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 scale);

  glm::vec3 forward() const { return rotation() * Math::kForward; }
  glm::vec3 right() const { return rotation() * Math::kRight; }
  glm::vec3 up() const { return rotation() * Math::kUp; }
  /// Turns the object so that its forward points along `direction` (its up stays world up).
  void SetForward(glm::vec3 direction) { SetRotation(Math::LookRotation(direction, Math::kUp)); }

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  /// Direction from local to world space: rotation only, unaffected by scale.
  glm::vec3 TransformDirection(glm::vec3 local) const { return rotation() * local; }
  glm::vec3 InverseTransformDirection(glm::vec3 world) const { return glm::inverse(rotation()) * world; }
  /// Vector from local to world space: rotation and scale, no translation.
  glm::vec3 TransformVector(glm::vec3 local) const;
  glm::vec3 InverseTransformVector(glm::vec3 world) const;

  enum class Space { Self, World };
  void Translate(glm::vec3 offset, Space space = Space::Self);
  /// Rotates by Euler degrees about the object's own axes (Self) or the world axes (World).
  void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = Math::kUp);
  void LookAt(const Transform& target, glm::vec3 worldUp = Math::kUp) { LookAt(target.position(), worldUp); }

  // hierarchy
  Transform* parent() const { return parent_; }
  /// Re-parents this transform (nullptr: top level). With `worldPositionStays` the world pose is kept,
  /// otherwise the local values are kept. Children keep their order; the new child goes last.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// A child by name, or a path of names separated by '/'. Includes inactive children.
  Transform* Find(std::string_view nameOrPath) const;
  /// The first descendant with this name, depth first.
  Transform* FindDeep(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(childCount() - 1); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void DetachChildren();

  /// Grows whenever the world transform of this object changes (its own values or any ancestor's).
  /// Physics compares it to push transforms written by code to bodies. Read off the chain of parents, so
  /// that a write costs nothing per descendant.
  uint64_t changeVersion() const {
    uint64_t version = stamp_;
    for (const Transform* p = parent_; p; p = p->parent_) version = std::max(version, p->stamp_);
    return version;
  }

 private:
  friend class GameObject;
  friend class EngineInternal;
  void MarkDirty();
  void MarkWorldDirty();
  void RemoveChild(Transform* child);

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable bool worldDirty_ = false;
  uint64_t stamp_ = 0;  // when this object's own values or parent last changed
};
