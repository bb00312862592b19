/*
 * Creates object hierarchies either by running a template's recipe or by copying a live object
 * tree. Both ways hold a WakeBatch while the hierarchy is put together. Cloning makes two passes:
 * CloneTree copies objects and components and records each pair in a CloneMap, then OnClone lets
 * every copied component redirect its references through that map.
 */
#include "platform/core/Template.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

GameObject* BuildAwake(const Template& tmpl, Transform* parent, const glm::vec3* position, const glm::quat* rotation) {
  WakeBatch batch;  // everything the recipe sets is in place before the first Awake
  GameObject* root = tmpl.Build();
  if (!root) {
    Log::Error("Template " + tmpl.name() + " built nothing");
    return nullptr;
  }
  root->SetName(tmpl.name() + "(Clone)");
  // Keeps the local values the recipe set, so they now count relative to the parent.
  if (parent) root->transform().SetParent(parent, false);
  // Runs after parenting because the pose is in world space. Position and rotation must be given
  // together, as only position is tested.
  if (position) root->transform().SetPositionAndRotation(*position, *rotation);
  return root;
}

}  // namespace

GameObject* Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation, Transform* parent) {
  return BuildAwake(tmpl, parent, &position, &rotation);
}

GameObject* Instantiate(const Template& tmpl, Transform* parent) { return BuildAwake(tmpl, parent, nullptr, nullptr); }

namespace {

GameObject* CloneTree(const GameObject& source, Transform* parent, CloneMap& map, std::vector<Component*>& copies) {
  GameObject* copy = GameObject::Create(source.name(), parent);
  copy->SetTag(source.tag());
  copy->SetLayer(source.layer());
  const Transform& st = source.transform();
  copy->transform().SetLocalPosition(st.localPosition());
  copy->transform().SetLocalRotation(st.localRotation());
  copy->transform().SetLocalScale(st.localScale());
  map.Add(&source, copy);
  for (const auto& c : source.components()) {
    if (c->IsDestroyed()) continue;
    const ComponentTypeInfo* info = c->typeInfo_ptr();
    if (!info || !info->copy) {
      Log::Warning(std::string("A component of ") + source.name() + " cannot be copied and was left out");
      continue;
    }
    Component* cc = info->copy(*c, *copy);
    map.Add(c.get(), cc);
    copies.push_back(cc);
  }
  for (Transform* child : st.children()) {
    if (!child->gameObject()->IsDestroyed()) CloneTree(*child->gameObject(), &copy->transform(), map, copies);
  }
  // Copies the object's own flag, not the state it gets from its parents.
  copy->SetActive(source.activeSelf());
  return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, glm::vec3 position, glm::quat rotation, Transform* parent) {
  GameObject* root = Instantiate(original, parent);
  if (root) root->transform().SetPositionAndRotation(position, rotation);
  return root;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original || original->IsDestroyed()) {
    Log::Error("Instantiate was given an object that no longer exists");
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    WakeBatch batch;
    CloneMap map;
    std::vector<Component*> copies;
    root = CloneTree(*original, parent, map, copies);
    root->SetName(original->name() + "(Clone)");
    // CloneTree copied values local to the original's parent, which a top-level clone lacks. An
    // original at local x 2 under an unrotated, unscaled parent at x 10 must give a clone at x 12.
    if (!parent) {
      root->transform().SetPositionAndRotation(original->transform().position(), original->transform().rotation());
      root->transform().SetLocalScale(original->transform().lossyScale());
    }
    // Waits until the whole tree is mapped, so a component can remap a reference to an object
    // copied after it.
    for (Component* c : copies) c->OnClone(map);
  }
  return root;
}
