/*
 * Passes the game's navigation calls to the engine system that holds the mesh. Setting a mesh adds
 * that system when it is absent; queries only look it up and find nothing without it.
 */
#include "platform/nav/Navigation.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/nav/NavigationSystem.h"

void Navigation::SetMesh(std::shared_ptr<NavMesh> mesh) { Engine::GetOrAddSystem<NavigationSystem>().SetMesh(std::move(mesh)); }

std::shared_ptr<NavMesh> Navigation::mesh() {
  NavigationSystem* system = Engine::GetSystem<NavigationSystem>();
  return system ? system->mesh() : nullptr;
}

bool Navigation::CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) {
  // Cleared before the mesh check, so a false return for lack of a mesh leaves no corners from an
  // earlier query.
  path.Clear();
  NavigationSystem* system = Engine::GetSystem<NavigationSystem>();
  if (!system || !system->mesh()) return false;
  return system->mesh()->CalculatePath(from, to, path);
}

std::shared_ptr<NavMesh> Navigation::BuildAndSet(const std::vector<glm::vec3>& vertices,
                                                 const std::vector<std::uint32_t>& indices,
                                                 const NavMeshBuildSettings& settings) {
  std::string error;
  std::shared_ptr<NavMesh> built = NavMesh::Build(vertices, indices, settings, &error);
  // Stored before the null check, so a failed build replaces the previous mesh with none.
  SetMesh(built);
  if (!built) {
    Log::Error("Navigation: no navigation mesh for this level: " + error);
    return nullptr;
  }
  char line[128];
  std::snprintf(line, sizeof(line), "Navigation: %d polygons in %d tiles built in %.1f ms", built->polyCount(),
                built->tileCount(), built->buildMilliseconds());
  Log::Info(line);
  return built;
}
