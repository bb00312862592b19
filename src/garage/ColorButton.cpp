#include "garage/ColorButton.h"

#include <memory>
#include <string>

#include "data/GameModeType.h"
#include "data/PlayerListManager.h"
#include "data/RecordFields.h"
#include "garage/CustomizingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/graphics/Renderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "vehicle/ColorText.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/VehicleBodyPart.h"

namespace {

/// Tweens this car's own copy of the variant's paint to `color`. The paint is the variant's first
/// material, whatever its shader: the one the car paints from the saved colour whenever it shows the part
/// (the game's bumpers and racks are trim, not car paint, and would otherwise look unpainted here and
/// painted on the next visit).
void PaintVariant(MeshRenderer& renderer, const Color& color) {
  for (const std::shared_ptr<Material>& material : renderer.sharedMaterials())
    if (material) Log::Info(material->shader().name() + " " + material->name());
  if (!renderer.sharedMaterial()) return;
  std::shared_ptr<Material> material = renderer.material();
  Tween::KillTarget(&renderer);  // a swatch pressed during the last one's turn takes over
  Tween::Color(
      &renderer, [material] { return material->color().vec4(); },
      [material](glm::vec4 c) { material->SetColor(Color(c)); }, color.vec4(), ColorButton::kPartTweenSeconds)
      .OnComplete([material, color] { material->SetColor(color); });  // exactly the colour saved
}

}  // namespace

void ColorButton::OnEnable() { Init(); }

void ColorButton::Init() {
  button = GetComponent<Button>();
  if (!button) {
    Log::Error("ColorButton: " + gameObject()->name() + " has no button");
    return;
  }
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] { OnColorButtonClicked(); });
}

void ColorButton::OnColorButtonClicked() {
  CustomizingManager* customizing = CustomizingManager::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!customizing || !lists || !customizing->playerProfile) {
    Log::Error("ColorButton: no vehicle being customised, nothing painted");
    return;
  }
  GenericPlayerProfile& profile = *customizing->playerProfile;
  const Graphic* swatch = button && button->targetGraphic ? button->targetGraphic.get() : GetComponent<Graphic>();
  const Color color = swatch ? swatch->color : Color::White();
  if (!ownPaint) customizing->currentColorSelected = color;
  const std::string text = ownPaint ? std::string(ColorText::kDefault) : ColorText::Format(color);

  if (customizing->currentlySelectedTuningPart == TuningPart::bodyPart) {
    if (GenericProfileAttribute* body = lists->GetAttributeByKey(customizing->playerProfile, "bodyPart"))
      body->aColor = text;
    if (VehicleBodyPart* paint = customizing->FindBodyComponent()) paint->ColorBody();
  } else {
    TuningPartParent* holder = customizing->currentTuningPartParentToColor.get();
    if (!holder) {
      Log::Error("ColorButton: the showroom car has no " + EnumToName(customizing->currentlySelectedTuningPart) +
                 " to paint");
      return;
    }
    GameObject* shown = holder->GetEnabledPart();
    if (MeshRenderer* renderer = shown ? shown->GetComponent<MeshRenderer>() : nullptr) {
      GenericProfileAttribute* slot = lists->GetAttributeByKey(customizing->playerProfile, EnumToName(holder->tuningPartType));
      if (!ownPaint) {
        PaintVariant(*renderer, color);
        if (slot) slot->aColor = text;
      } else {
        // The car's own paint, as the car shows it when placed: the template's colour, or the body's
        // for a part in car paint.
        Tween::KillTarget(renderer);
        if (slot) slot->aColor = text;
        holder->EnablePartByIndex(shown->transform().GetSiblingIndex(), text);
        if (VehicleBodyPart* body = customizing->FindBodyComponent()) body->ColorBody();
      }
    }
  }
  lists->SaveData(profile, GameModeType::Car);
}
