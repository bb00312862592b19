#include "vehicle/BrakeLights.h"

#include "platform/core/GameObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Renderer.h"
#include "platform/vehicle/VehicleController.h"

void BrakeLights::Start() {
  vc = GetComponent<VehicleController>();
  cachedMaterials.clear();
  if (!defaultLightMaterial) return;
  // A renderer's own copies are named after the shared one; only those glow, so other cars stay dark.
  const std::string instanceName = defaultLightMaterial->name() + " (Instance)";
  for (const Ref<GameObject>& object : lightObjects) {
    if (!object) continue;
    auto* renderer = object->GetComponent<MeshRenderer>();
    if (!renderer) continue;
    for (const std::shared_ptr<Material>& m : renderer->materials())
      if (m && m->name() == instanceName) cachedMaterials.push_back(m);
  }
}

void BrakeLights::LateUpdate() {
  if (vc && (vc->brakeInput > kPressedAbove || vc->handbrakeInput > kPressedAbove)) HighIntensity();
  else TurnOff();
}

// Both run every frame on every car: a material is only written when it changes, so the renderer does not
// upload the tail lights of a whole street again each frame.
void BrakeLights::HighIntensity() {
  const Color red(1.0f, 0.0f, 0.0f, 1.0f);
  for (const std::shared_ptr<Material>& m : cachedMaterials) {
    if (!m->IsKeywordEnabled("_EMISSION")) m->EnableKeyword("_EMISSION");
    if (m->GetColor("_EmissionColor") != red) m->SetColor("_EmissionColor", red);
  }
}

void BrakeLights::TurnOff() {
  for (const std::shared_ptr<Material>& m : cachedMaterials)
    if (m->IsKeywordEnabled("_EMISSION")) m->DisableKeyword("_EMISSION");
}
