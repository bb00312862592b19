// What the cars collide with in the city: one static triangle mesh for the whole ground surface and one for
// the buildings and the boundary walls.
#pragma once

#include <memory>

#include "city/CityLayout.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Mesh.h"

class CityColliders {
 public:
  /// The layout's whole ground surface (roads, sidewalks, raised areas and their kerbs).
  static std::shared_ptr<Mesh> GroundMesh(const CityLayout& city);
  /// Every building as a box from half a metre under its base up to its roof, and every boundary wall with
  /// its piers.
  static std::shared_ptr<Mesh> BuildingMesh(const CityLayout& city);
  /// A static (not convex) triangle-mesh collider of `mesh` on `object`.
  static void Attach(GameObject& object, std::shared_ptr<Mesh> mesh);
};
