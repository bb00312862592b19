#pragma once
// The level's navigation mesh as the game sees it: scene assembly hands the mesh over at load, game code
// asks for paths. With no mesh every query finds nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/nav/NavMesh.h"

class Navigation {
 public:
  /// Makes `mesh` the level's mesh (null: none). Dropped again when the next scene load begins.
  static void SetMesh(std::shared_ptr<NavMesh> mesh);
  static std::shared_ptr<NavMesh> mesh();
  /// Builds the level's mesh from its drivable surface and makes it the level's mesh. A failed build logs
  /// why and leaves the level without a mesh (agents report not-on-mesh, paths find nothing).
  static std::shared_ptr<NavMesh> BuildAndSet(const std::vector<glm::vec3>& vertices,
                                              const std::vector<std::uint32_t>& indices,
                                              const NavMeshBuildSettings& settings = {});
  /// Path corners from `from` to `to` over all areas; see NavMesh::CalculatePath.
  static bool CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path);
};
