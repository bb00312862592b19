/*
 * Keeps a slot's variants in child order, so an index picks the same child until Init gathers them
 * again. Init has to run before a variant is chosen: with an empty list every index is refused.
 * Choosing one hides all variants first, then shows and paints the wanted one.
 */
#include "vehicle/TuningPartParent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/graphics/Renderer.h"
#include "vehicle/ColorText.h"

void TuningPartParent::Init() {
  allPartObjects.clear();
  for (Transform* child : transform().children()) allPartObjects.emplace_back(child->gameObject());
}

bool TuningPartParent::EnablePartByIndex(int index, const std::string& color) {
  for (const Ref<GameObject>& part : allPartObjects)
    if (part) part->SetActive(false);
  // Checked after the hiding, so a refused index leaves the slot bare; with 3 variants, 0 to 2
  // pass.
  if (index < 0 || index >= GetPartsCount() || !allPartObjects[static_cast<size_t>(index)]) {
    Log::Error("TuningPartParent: " + gameObject()->name() + " has no variant " + std::to_string(index) + " (it has " +
               std::to_string(GetPartsCount()) + "); none is shown");
    return false;
  }
  GameObject& part = *allPartObjects[static_cast<size_t>(index)];
  part.SetActive(true);
  auto* renderer = part.GetComponent<MeshRenderer>();
  // A variant without a renderer on its own object still counts as success: it is shown,
  // unpainted.
  if (color.empty() || !renderer) return true;
  if (color == ColorText::kDefault) {
    // The car's own paint: a variant painted before goes back to its template's colour.
    if (renderer->hasInstances() && renderer->sharedMaterial())
      renderer->material()->SetColor(renderer->sharedMaterial()->color());
    return true;
  }
  const ColorText::Parsed parsed = ColorText::Parse(color);
  // The variant is already showing here, so this false means shown but not repainted, unlike the
  // one for a bad index.
  if (!parsed.color) {
    Log::Error("TuningPartParent: " + gameObject()->name() + ": " + parsed.error + "; its paint stays");
    return false;
  }
  // This car's own copy of the material: the template's is shared by every car of the model.
  renderer->material()->SetColor(*parsed.color);
  return true;
}

GameObject* TuningPartParent::GetEnabledPart() const {
  for (const Ref<GameObject>& part : allPartObjects)
    if (part && part->activeSelf()) return part.get();
  return nullptr;
}
