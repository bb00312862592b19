#include "vehicle/VehicleBodyPart.h"

#include <algorithm>

#include "data/PlayerListManager.h"
#include "data/RecordFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/graphics/Renderer.h"
#include "vehicle/ColorText.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"

namespace {

constexpr double kRepaintDelaySeconds = 0.1;  // game time after the body is switched on

}  // namespace

void VehicleBodyPart::OnEnable() { StartRoutine(RepaintSoon()); }

Routine VehicleBodyPart::RepaintSoon() {
  co_await WaitForSeconds(kRepaintDelaySeconds);
  const PlayerManager* car = GetComponentInParent<PlayerManager>();  // on the car's root, wherever it is parented
  if (!car || car->activeType == VariantType::Player) ColorBody();
}

std::string VehicleBodyPart::SlotColorText(std::string_view slot) const {
  // The chosen vehicle's generic profile is what the garage paints; without the list (a scene started on
  // its own) the car's own saved profile says the same.
  if (PlayerListManager* lists = PlayerListManager::Instance())
    if (const GenericProfileAttribute* attribute = lists->GetAttributeByKey(nullptr, slot)) return attribute->aColor;
  if (const PlayerManager* car = GetComponentInParent<PlayerManager>())
    if (const CarUpgrade* saved = car->profile.Slot(slot)) return saved->color;
  return std::string(ColorText::kDefault);
}

bool VehicleBodyPart::ColorBody() {
  Log::Info("ColorBody");
  if (auto* own = gameObject()->GetComponent<MeshRenderer>()) {
    const bool listed = std::any_of(meshRenderers.begin(), meshRenderers.end(),
                                    [own](const Ref<MeshRenderer>& r) { return r.get() == own; });
    if (!listed) meshRenderers.emplace_back(own);
  }
  const std::string text = SlotColorText("bodyPart");
  const bool ownPaint = text == ColorText::kDefault;
  ColorText::Parsed parsed;
  if (!ownPaint) {
    parsed = ColorText::Parse(text);
    if (!parsed.color) {
      Log::Error("VehicleBodyPart: " + parsed.error + "; the body keeps its paint");
      return false;
    }
  }
  std::vector<MeshRenderer*> renderers;
  for (const Ref<MeshRenderer>& renderer : meshRenderers)
    if (renderer) renderers.push_back(renderer.get());
  // Tuning variants in the car's paint wear the body's unless their slot has a colour of its own, shown or
  // not (the part menu previews the others).
  const Component* root = GetComponentInParent<PlayerManager>();
  const GameObject& car = root ? *root->gameObject() : *gameObject();
  for (TuningPartParent* holder : car.GetComponentsInChildren<TuningPartParent>(true)) {
    if (holder->tuningPartType != TuningPart::bodyPart &&
        SlotColorText(EnumToName(holder->tuningPartType)) != ColorText::kDefault)
      continue;
    for (Transform* variant : holder->transform().children())
      if (auto* renderer = variant->gameObject()->GetComponent<MeshRenderer>()) renderers.push_back(renderer);
  }
  for (MeshRenderer* renderer : renderers) {
    const auto& shared = renderer->sharedMaterials();
    const bool paintable = std::any_of(shared.begin(), shared.end(), [&](const std::shared_ptr<Material>& m) {
      return m && m->shader().name() == carPaintShaderName;
    });
    // "Default" on a body never painted changes nothing; one painted before gets its template's colours.
    if (!paintable || (ownPaint && !renderer->hasInstances())) continue;
    // This car's own copies: the template's materials are shared by every car of the model.
    const auto& own = renderer->materials();
    for (size_t i = 0; i < own.size() && i < shared.size(); ++i) {
      if (!own[i] || !shared[i] || shared[i]->shader().name() != carPaintShaderName) continue;
      own[i]->SetColor(ownPaint ? shared[i]->color() : *parsed.color);
    }
  }
  return true;
}

void VehicleBodyPart::OnClone(const CloneMap& map) {
  for (auto& renderer : meshRenderers) renderer = map.Remap(renderer);
}
