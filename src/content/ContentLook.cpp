/*
 * Gives an object its mesh and material through the platform's filter and renderer components, and
 * makes the materials that particle effects share.
 */
#include "content/ContentLook.h"

#include "platform/graphics/Renderer.h"

namespace ContentLook {

// Reuses components the object already has, so a second call replaces the mesh and material
// instead of adding another pair.
void Attach(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto* filter = object.GetComponent<MeshFilter>();
  if (!filter) filter = object.AddComponent<MeshFilter>();
  filter->sharedMesh = std::move(mesh);
  auto* renderer = object.GetComponent<MeshRenderer>();
  if (!renderer) renderer = object.AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(std::move(material));
}

std::shared_ptr<Material> MaterialOf(const GameObject& object) {
  auto* renderer = object.GetComponent<MeshRenderer>();
  return renderer ? renderer->sharedMaterial() : nullptr;
}

std::shared_ptr<Material> ParticleMaterial(const char* name, BlendMode blend) {
  auto m = Material::Create("Particle", name);
  m->blendMode = blend;
  return m;
}

}  // namespace ContentLook
