#include "platform/nav/Navigation.h"

#include "platform/nav/NavigationSystem.h"

void Navigation::SetMesh(std::shared_ptr<NavMesh> mesh) { Engine::GetOrAddSystem<NavigationSystem>().SetMesh(std::move(mesh)); }

std::shared_ptr<NavMesh> Navigation::mesh() {
  NavigationSystem* system = Engine::GetSystem<NavigationSystem>();
  return system ? system->mesh() : nullptr;
}

bool Navigation::CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) {
  path.Clear();
  NavigationSystem* system = Engine::GetSystem<NavigationSystem>();
  if (!system || !system->mesh()) return false;
  return system->mesh()->CalculatePath(from, to, path);
}
