/*
 * Turns a finished layout into collision meshes: the ground's triangles are taken over unchanged,
 * while buildings and walls become boxes gathered in one CityFlatMesh. The meshes come back
 * unattached, and Attach then hangs one on an object.
 */
#include "city/CityColliders.h"

#include "city/CityFlatMesh.h"
#include "city/CityGeometry.h"
#include "platform/graphics/MeshTools.h"
#include "platform/physics/MeshCollider.h"

std::shared_ptr<Mesh> CityColliders::GroundMesh(const CityLayout& city) {
  Mesh mesh;
  mesh.vertices = city.groundSurface.vertices;
  mesh.indices = city.groundSurface.indices;
  mesh.RecalculateNormals();
  return MeshTools::Finish(std::move(mesh), "City Ground Collider");
}

std::shared_ptr<Mesh> CityColliders::BuildingMesh(const CityLayout& city) {
  CityFlatMesh collider;
  for (const CityBuilding& b : city.buildings) {
    const float y1 = b.baseHeight + b.height;
    // The colours only fill the arguments Block needs.
    collider.Block(b.footprint.min, b.footprint.max, b.baseHeight - 0.5f, y1, Color::White(), Color::White());
  }
  // Tells WallPiers which of a wall's two faces looks into the city, where the piers stand.
  const glm::vec2 middle = city.bounds.Centre();
  for (const CityWall& w : city.walls) {
    const glm::vec2 c(w.centre.x, w.centre.z), h(w.size.x * 0.5f, w.size.z * 0.5f);
    const float y0 = w.centre.y - w.size.y * 0.5f, y1 = w.centre.y + w.size.y * 0.5f;
    for (const CityRect& pier : CityGeometry::WallPiers(w, middle)) {
      collider.Block(pier.min, pier.max, y0, y1, Color::White(), Color::White());
    }
    collider.Block(c - h, c + h, y0, y1, Color::White(), Color::White());
  }
  return collider.Finish("City Building Colliders");
}

void CityColliders::Attach(GameObject& object, std::shared_ptr<Mesh> mesh) {
  auto* collider = object.AddComponent<MeshCollider>();
  // A convex hull round the building mesh would also fill the streets between the buildings, so
  // the triangles are used as they are.
  collider->SetConvex(false);
  collider->SetSharedMesh(std::move(mesh));
}
