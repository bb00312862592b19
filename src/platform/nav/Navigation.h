#pragma once
// The level's navigation mesh as the game sees it: scene assembly hands the mesh over at load, game code
// asks for paths. With no mesh every query finds nothing.

#include <memory>

#include "platform/nav/NavMesh.h"

class Navigation {
 public:
  /// Makes `mesh` the level's mesh (null: none). Dropped again when the next scene load begins.
  static void SetMesh(std::shared_ptr<NavMesh> mesh);
  static std::shared_ptr<NavMesh> mesh();
  /// Path corners from `from` to `to` over all areas; see NavMesh::CalculatePath.
  static bool CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path);
};
