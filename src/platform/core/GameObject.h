// A thing in a scene: a name, tag, layer, active flag, a Transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class GameObject final : public Object {
 public:
  /// Creates an object in the current scene, as a child of `parent` when given. Owned by the scene.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  /// Sets the layer of this object and all its descendants.
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  /// Adds a component. On an object active in the hierarchy it gets Awake and OnEnable at once (unless a
  /// scene or template is being assembled, when they come once assembly ends); Start comes before its first
  /// FixedUpdate or Update.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  /// This object first, then its descendants depth first in child order.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// This object first, then its ancestors.
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// The first active object with this name (hierarchy order), or null.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  int rootIndex() const;

 private:
  friend class Transform;
  friend class Engine;
  friend class EngineInternal;
  friend void DontDestroyOnLoad(GameObject* object);
  explicit GameObject(std::string name);
  Component* AttachComponent(std::unique_ptr<Component> component, const ComponentTypeInfo* info);
  void OnParentChanged(bool wasRoot);
  void RefreshActiveInHierarchy();

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
  bool pendingWake_ = false;  // created while a scene or template is being assembled
  size_t storageIndex_ = 0;
};

/// Makes a top-level object (and everything below it) survive scene loads.
void DontDestroyOnLoad(GameObject* object);

namespace detail {

template <class T>
const ComponentTypeInfo* TypeInfoFor() {
  static const ComponentTypeInfo info = [] {
    ComponentTypeInfo i;
    i.type = &typeid(T);
    i.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>;
    i.hasUpdate = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
    i.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>;
    i.hasWillRenderObject = !std::is_same_v<decltype(&T::OnWillRenderObject), decltype(&Component::OnWillRenderObject)>;
    if constexpr (std::is_copy_constructible_v<T>) {
      i.copy = [](const Component& source, GameObject& target) -> Component* {
        return target.AddComponent<T>(static_cast<const T&>(source));
      };
    }
    return i;
  }();
  return &info;
}

/// Calls `fn(GameObject&)` on `root` and its descendants, depth first in child order.
template <class Fn>
void VisitHierarchy(const GameObject& root, bool includeInactive, Fn&& fn) {
  if (root.IsDestroyed() || (!includeInactive && !root.activeInHierarchy())) return;
  if (!fn(const_cast<GameObject&>(root))) return;
  for (Transform* child : root.transform().children()) VisitHierarchy(*child->gameObject(), includeInactive, fn);
}

const std::vector<GameObject*>& SceneRoots();

}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component");
  return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), detail::TypeInfoFor<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (T* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  detail::VisitHierarchy(*this, includeInactive, [&](GameObject& go) {
    if (found) return false;
    found = go.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  detail::VisitHierarchy(*this, includeInactive, [&](GameObject& go) {
    for (T* t : go.GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

/// The first component of type T on an active object, in hierarchy order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  for (GameObject* root : detail::SceneRoots()) {
    if (!found) found = root->GetComponentInChildren<T>(includeInactive);
  }
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* root : detail::SceneRoots()) {
    for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}
