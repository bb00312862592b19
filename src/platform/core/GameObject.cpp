/*
 * Creates game objects, keeps their cached active flag in step with the hierarchy and finds them
 * by name or tag. Creation hands ownership to the engine's storage, then registers the object as
 * top-level or under its parent. Activation and parent changes both end in
 * RefreshActiveInHierarchy, which triggers the component callbacks and carries the change down to
 * the children. The searches walk the shared list of top-level objects, so results follow its
 * order and leave out inactive subtrees.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

GameObject::GameObject(std::string name) : transform_(this) { Object::SetName(std::move(name)); }

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  // Must equal the slot the next line fills: FreeMarked uses it to swap the object with the last
  // entry and pop it.
  go->storageIndex_ = EngineInternal::storage.size();
  EngineInternal::storage.push_back(std::move(owned));
  EngineInternal::RegisterObject(go, parent);
  return go;
}

int GameObject::rootIndex() const {
  const auto& roots = EngineInternal::roots;
  auto it = std::find(roots.begin(), roots.end(), this);
  return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= 32) {
    Log::Error("A layer must be between 0 and 31, not " + std::to_string(layer));
    return;
  }
  layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* child : transform_.children()) child->gameObject()->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  Transform* parent = transform_.parent();
  // An object is active when its own flag is set and its parent is active in the hierarchy. With
  // the own flag off, activating the parent gives false again, so the early return below leaves
  // this whole subtree alone.
  bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // During assembly the flag still changes but callbacks are held back; EndWakeBatch wakes the
  // components later.
  if (!pendingWake_ && !IsDestroyed()) {
    if (now) {
      EngineInternal::OnActivated(*this);
    } else {
      EngineInternal::OnDeactivated(*this);
    }
  }
  // By index: a callback may re-parent children.
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    transform_.children_[i]->gameObject()->RefreshActiveInHierarchy();
  }
}

void GameObject::OnParentChanged(bool wasRoot) {
  bool isRoot = transform_.parent() == nullptr;
  if (wasRoot && !isRoot) {
    auto& roots = EngineInternal::roots;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  } else if (!wasRoot && isRoot) {
    // Goes to the end, so an object detached from a parent becomes the last top-level one.
    EngineInternal::roots.push_back(this);
  }
  // Persistence is kept on top-level objects; detaching the object later does not bring it back.
  if (!isRoot) dontDestroyOnLoad_ = false;
  RefreshActiveInHierarchy();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, const ComponentTypeInfo* info) {
  Component* c = component.get();
  // These fields are set before Attach, which may run Awake at once. The serial breaks ties
  // between equal priorities when Starts are sorted.
  c->gameObject_ = this;
  c->typeInfo_ = info;
  c->serial_ = ++EngineInternal::componentSerial;
  components_.push_back(std::move(component));
  EngineInternal::Attach(*this, c);
  return c;
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  for (GameObject* root : EngineInternal::roots) {
    detail::VisitHierarchy(*root, false, [&](GameObject& go) {
      // Returning false only stops the descent below this object; its siblings are still visited,
      // so this check keeps a later match from replacing the first.
      if (found) return false;
      if (go.name() == name) found = &go;
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  for (GameObject* root : EngineInternal::roots) {
    detail::VisitHierarchy(*root, false, [&](GameObject& go) {
      if (found) return false;
      if (go.tag_ == tag) found = &go;
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* root : EngineInternal::roots) {
    detail::VisitHierarchy(*root, false, [&](GameObject& go) {
      if (go.tag_ == tag) out.push_back(&go);
      return true;
    });
  }
  return out;
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object->transform().root()->gameObject();
  if (root != object) {
    Log::Warning("DontDestroyOnLoad only works for top-level objects; keeping the whole hierarchy of " + root->name());
  }
  root->dontDestroyOnLoad_ = true;
}

namespace detail {
const std::vector<GameObject*>& SceneRoots() { return EngineInternal::roots; }
}  // namespace detail
