// The city's visual and physical build from its layout: the ground (roads, markings, sidewalks, parks,
// plazas) and the buildings merged into a few large meshes by material (their windows drawn by the facade
// shader from the walls' uv), props merged the same way, one
// static triangle-mesh collider for the ground (layer "Map", tagged "MapFloor") and one for the buildings
// and walls, workshop zones (box trigger, wrench sign, ground mark) and shop windows. The meshes are built
// in CityMeshes.cpp, the colliders' in CityColliders, the objects in CityBuilder.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "city/CityLayout.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Mesh.h"

struct CityMeshes {
  std::vector<std::shared_ptr<Mesh>> ground;     // asphalt, paint, paving, grass: vertex coloured
  std::vector<std::shared_ptr<Mesh>> buildings;  // walls, windows, roofs, boundary walls; in chunks for culling
  std::shared_ptr<Mesh> props;                   // trees, benches, lamp posts, fountains, hydrants, bushes
  std::shared_ptr<Mesh> lampHeads;               // the glowing part of the street lamps
  std::shared_ptr<Mesh> groundCollider;          // the layout's whole ground surface
  std::shared_ptr<Mesh> buildingCollider;        // building boxes and boundary walls
  std::shared_ptr<Mesh> wrench;                  // the workshop sign, one per workshop
  std::shared_ptr<Mesh> workshopMark;            // a frame on the ground, unit size (scaled per workshop)
  std::vector<Color> glass;                      // the buildings' window colours, as their walls index them
};

class CityBuilder {
 public:
  /// Every mesh of the city. The same layout gives the same meshes.
  static CityMeshes BuildMeshes(const CityLayout& city);
  /// The city's objects under one root named "City"; returns the root.
  static GameObject* Build(const CityLayout& city);
  /// The same from meshes built earlier (the meshes are shared, not copied).
  static GameObject* Build(const CityLayout& city, const CityMeshes& meshes);

  /// Chunks per side of the buildings' meshes.
  static constexpr int kChunks = 3;
};
