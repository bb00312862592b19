#include "minimap/MinimapBuilder.h"

#include <memory>
#include <vector>

#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/ui/UiFactory.h"

namespace {

constexpr float kPanelSize = 2.0f * Minimap::kRadius;
constexpr Color kPoliceRed{0.95f, 0.15f, 0.15f, 1.0f};
constexpr Color kPoliceBlue{0.2f, 0.4f, 1.0f, 1.0f};
constexpr Color kGround{0.36f, 0.42f, 0.36f, 1.0f};

int MinimapLayer() {
  const int layer = Layers::NameToLayer("Minimap");
  return layer < 0 ? 0 : layer;
}

/// One marker: the Blip on an empty rectangle (scaled by the zoom) and its round picture below it.
std::shared_ptr<const Template> BlipTemplate(float iconScale) {
  return std::make_shared<Template>("Blip", [iconScale]() -> GameObject* {
    const int layer = MinimapLayer();
    GameObject* root = GameObject::Create("Blip");
    root->SetLayer(layer);
    root->AddComponent<RectTransform>()->SetAnchor({0.5f, 0.5f}, {0, 0}, {0, 0});
    root->AddComponent<Blip>();
    GameObject* icon = ui::CreateRect("Icon", &root->transform(), {0.5f, 0.5f}, {0, 0}, {150, 150});
    icon->SetLayer(layer);
    icon->transform().SetLocalScale({iconScale, iconScale, 1.0f});
    auto* image = icon->AddComponent<Image>();
    image->sprite = Sprites::Circle();
    image->color = kPoliceRed;
    image->raycastTarget = false;
    // The police marker's own flashing, played when a police car is marked.
    auto* flash = icon->AddComponent<TweenAnimation>();
    flash->type = TweenAnimation::Type::Color;
    flash->endColor = kPoliceBlue;
    flash->duration = 0.35f;
    flash->loops = -1;
    flash->loopType = LoopType::Yoyo;
    flash->playOnEnable = false;
    return root;
  });
}

Camera* MapCamera(const MinimapOptions& options, std::shared_ptr<RenderTexture> picture) {
  GameObject* go = GameObject::Create("MinimapCamera");
  go->transform().SetRotation(Math::LookRotation({0, -1, 0}, Math::kForward));
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = Minimap::kRadius / options.zoomLevel;
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = kGround;
  cam->targetTexture = std::move(picture);
  // From above the roofs to just below the ground: nothing under the streets is drawn.
  cam->nearClipPlane = 1.0f;
  cam->farClipPlane = options.cameraHeight + 10.0f;
  cam->cullingMask = Layers::GetMask({"Map", "Minimap"});
  cam->depth = -10.0f;
  cam->SetEnabled(false);  // the panel switches it on while it shows
  return cam;
}

}  // namespace

Minimap* BuildMinimap(Transform* parent, glm::vec2 anchor, glm::vec2 position, const MinimapOptions& options) {
  std::vector<std::shared_ptr<RenderTexture>> pictures;
  for (const char* name : {"Minimap Picture A", "Minimap Picture B"})
    pictures.push_back(std::make_shared<RenderTexture>(name, options.textureSize, options.textureSize, 16));
  const std::shared_ptr<RenderTexture>& picture = pictures[0];

  // The panel is the rim; the picture sits in a round mask inside it and the markers on top.
  Image* panel = ui::CreatePanel("Minimap", parent, anchor, position, {kPanelSize + 12, kPanelSize + 12},
                                 Color(1, 1, 1, 0.9f), 0);
  // A ring, not a disc: the opaque picture covers all but its outer band, so only the band is drawn. Its
  // inner edge lies well under the picture's (92 of 100 units out).
  panel->sprite = Sprites::Ring(0.12f);
  panel->type = Image::Type::Simple;
  panel->raycastTarget = false;
  GameObject* maskGo = ui::CreateRect("MapMask", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {kPanelSize, kPanelSize});
  auto* maskImage = maskGo->AddComponent<Image>();
  maskImage->sprite = Sprites::Circle();
  maskImage->raycastTarget = false;
  auto* mask = maskGo->AddComponent<Mask>();
  mask->shape = Mask::Shape::Circle;
  // The opaque map covers the mask's own circle: drawing it too would only shade those pixels twice.
  mask->showMaskGraphic = false;
  auto* mapPicture = ui::CreateStretched("MapPicture", &maskGo->transform())->AddComponent<Image>();
  mapPicture->texture = picture;
  mapPicture->raycastTarget = false;

  // The player's car is the centre of the map, heading up: a fixed arrow rather than a blip.
  GameObject* arrowGo = ui::CreateRect("PlayerArrow", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {22, 22});
  arrowGo->transform().SetLocalRotation(Math::Euler(0, 0, 90));
  auto* arrow = arrowGo->AddComponent<Image>();
  arrow->sprite = Sprites::Arrow();
  arrow->color = Color(1.0f, 0.84f, 0.3f, 1.0f);
  arrow->raycastTarget = false;

  auto* minimap = panel->gameObject()->AddComponent<Minimap>();
  minimap->ZoomLevel = options.zoomLevel;
  minimap->BlipTemplate = BlipTemplate(options.iconScale);
  minimap->cameraHeight = options.cameraHeight;
  minimap->mapCamera = MapCamera(options, picture);
  minimap->mapPicture = mapPicture;
  minimap->pictures = std::move(pictures);
  return minimap;
}
