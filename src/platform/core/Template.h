// Object templates and instantiation. A template is a recipe that builds a hierarchy (from assets/ data and
// procedural builders); Instantiate builds a fresh copy and wakes it. Instantiate(object) clones a live
// hierarchy through each component's copy and its OnClone hook.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/GameObject.h"

class Template {
 public:
  using Recipe = std::function<GameObject*()>;
  Template(std::string name, Recipe recipe) : name_(std::move(name)), recipe_(std::move(recipe)) {}
  const std::string& name() const { return name_; }
  /// Builds the hierarchy asleep (the caller holds the WakeBatch).
  GameObject* Build() const { return recipe_ ? recipe_() : nullptr; }

 private:
  std::string name_;
  Recipe recipe_;
};

/// Maps each object of a cloned hierarchy to its copy, for OnClone.
class CloneMap {
 public:
  void Add(const Object* source, Object* copy) { map_[source] = copy; }
  /// The copy of `source` when it was part of the cloned hierarchy, otherwise `source` itself.
  template <class T>
  T* Remap(T* source) const {
    auto it = map_.find(source);
    return it == map_.end() ? source : static_cast<T*>(it->second);
  }
  template <class T>
  Ref<T> Remap(const Ref<T>& source) const { return Ref<T>(Remap(source.get())); }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

/// Builds the template and wakes it; the root is named after the template plus "(Clone)".
GameObject* Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
/// Clones `original` with its children. Components that cannot be copied are left out and logged.
GameObject* Instantiate(const GameObject* original, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
