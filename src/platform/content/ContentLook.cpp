/*
 * Gives a game object its mesh and material and reads the material back. The material sits on a
 * MeshRenderer when the renderer header exists at compile time, otherwise on a local holder
 * component.
 */
#include "platform/content/ContentLook.h"

#if __has_include("platform/graphics/Renderer.h")
#include "platform/graphics/Renderer.h"
// Attach and MaterialOf both branch on this macro, so the material is read from the same component
// it was written to.
#define WRECKWAY_HAS_RENDERER 1
#else
namespace {
// Until the renderer lands, the material waits on the object in this holder.
class ContentMaterial : public Component {
 public:
  std::shared_ptr<Material> material;
};
}  // namespace
#endif

namespace ContentLook {

// Existing components are reused, so a second call replaces the mesh and material instead of
// adding duplicates.
void Attach(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto* filter = object.GetComponent<MeshFilter>();
  if (!filter) filter = object.AddComponent<MeshFilter>();
  filter->sharedMesh = std::move(mesh);
#ifdef WRECKWAY_HAS_RENDERER
  auto* renderer = object.GetComponent<MeshRenderer>();
  if (!renderer) renderer = object.AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(std::move(material));
#else
  auto* holder = object.GetComponent<ContentMaterial>();
  if (!holder) holder = object.AddComponent<ContentMaterial>();
  holder->material = std::move(material);
#endif
}

std::shared_ptr<Material> MaterialOf(const GameObject& object) {
#ifdef WRECKWAY_HAS_RENDERER
  auto* renderer = object.GetComponent<MeshRenderer>();
  return renderer ? renderer->sharedMaterial() : nullptr;
#else
  auto* holder = object.GetComponent<ContentMaterial>();
  return holder ? holder->material : nullptr;
#endif
}

}  // namespace ContentLook
