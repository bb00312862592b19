/*
 * Keeps a top-down map centred on the target and a list of markers for registered objects. Each
 * LateUpdate refreshes the target and its rotation vectors, places the camera from them, then
 * swaps the pictures. Registering builds a marker from the template, styles it by kind and lists
 * it; from then on the Blip moves itself through WorldToMapPosition and MoveInside, and leaves
 * through Unregister. Camera and markers both work from ZoomLevel, which keeps a marker over the
 * ground it stands for.
 */
#include "minimap/Minimap.h"

#include <algorithm>

#include "minimap/Blip.h"
#include "minimap/MinimapReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/RunStats.h"
#include "platform/core/Template.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenAnimation.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GlobalReferences.h"
#include "vehicle/PlayerManager.h"

namespace {

constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec2 kGrownSize{250.0f, 250.0f}, kSettledSize{150.0f, 150.0f};

// A zero vector is never longer than the positive radius passed here, so it comes back unchanged
// and nothing is divided by zero.
glm::vec2 ShortenedTo(glm::vec2 v, float length) {
  const float l = glm::length(v);
  return l > length ? v * (length / l) : v;
}

/// The marker grows to draw the eye, then settles.
void GrowThenSettle(Image& image, float growSeconds) {
  auto* rect = image.GetComponent<RectTransform>();
  if (!rect) return;
  Tween::Sequence()
      .Append(UiTween::Size(*rect, kGrownSize, growSeconds))
      .Append(UiTween::Size(*rect, kSettledSize, 1.0f))
      .SetTarget(image.gameObject());
}

void Flash(Image& image, Color to) { UiTween::Color(image, to, 0.3f).SetLoops(5, LoopType::Yoyo); }

// Needs blip.image to be set already: without a picture it returns before doing anything,
// including the police set-up.
void Style(Blip& blip, GameObject* g) {
  Image* image = blip.image.get();
  if (!image) return;
  const GlobalReferences* refs = GlobalReferences::Instance();
  auto spriteOf = [&](std::shared_ptr<Sprite> GlobalReferences::*field) {
    // With no references or no sprite in them, the marker keeps the picture it got from the
    // template.
    if (refs && refs->*field) image->sprite = refs->*field;
  };
  switch (blip.activeBlipType) {
    case BlipType::PoliceCar:
      blip.policeCar = g;
      // The template's flashing does not play on enable, so it has to be started here, and only
      // police markers get it.
      for (auto* animation : blip.gameObject()->GetComponentsInChildren<TweenAnimation>(true)) animation->Play();
      break;
    case BlipType::Workshop:
      spriteOf(&GlobalReferences::workShopSprite);
      UiTween::Color(*image, kGreen, 0.01f);
      break;
    case BlipType::StarPickup:
      spriteOf(&GlobalReferences::starSprite);
      UiTween::Color(*image, kYellow, 0.1f);
      break;
    case BlipType::HealthPickup:
      spriteOf(&GlobalReferences::healthSprite);
      UiTween::Color(*image, kGreen, 0.1f);
      break;
    case BlipType::Checkpoint:
      Flash(*image, kMagenta);
      GrowThenSettle(*image, 1.5f);
      break;
    case BlipType::Player: break;
    case BlipType::DeliveryPackage:
      spriteOf(&GlobalReferences::packageSprite);
      UiTween::Color(*image, Color::White(), 0.01f);
      GrowThenSettle(*image, 2.0f);
      break;
    case BlipType::DeliveryLocation:
      spriteOf(&GlobalReferences::deliveryLocationSprite);
      UiTween::Color(*image, refs ? refs->orangeColor : Color(1.0f, 0.55f, 0.1f, 1.0f), 0.01f);
      GrowThenSettle(*image, 2.0f);
      break;
    case BlipType::Target:
      Flash(*image, kRed);
      GrowThenSettle(*image, 1.5f);
      break;
    case BlipType::TrafficCar: UiTween::Color(*image, Color::White(), 0.1f); break;
  }
}

// One shared slot, so that OnDestroy can clear what Instance filled.
Ref<Minimap>& Cached() {
  static Ref<Minimap> cached;
  return cached;
}

}  // namespace

Minimap* Minimap::Instance() {
  Ref<Minimap>& cached = Cached();
  // The panel is hidden until the controls are chosen, and the set-up registers its workshops before that.
  if (!cached.alive()) cached = FindObjectOfType<Minimap>(true);
  return cached.get();
}

void Minimap::Start() {
  if (!useTarget) return;
  // This marker follows the lower-case target, not the map's centre, and is not put in blips, so
  // CountBlips leaves it out.
  Invoke(
      [this] {
        if (!BlipTemplate || !target) return;
        GameObject* marker = Instantiate(*BlipTemplate, &transform());
        if (auto* blip = marker->GetComponent<Blip>()) {
          blip->Target = target;
          blip->connectedObject = target;
          blip->activeBlipType = BlipType::Player;
        }
      },
      1.0);
}

// The map camera draws only while the panel shows: a hidden map costs no frame work.
void Minimap::OnEnable() {
  if (mapCamera) mapCamera->SetEnabled(true);
}

void Minimap::OnDisable() {
  if (mapCamera) mapCamera->SetEnabled(false);
}

void Minimap::OnDestroy() {
  RunStats::Set("minimap", MinimapSection(*this));
  // Cleared only when the slot holds this minimap, so that destroying one does not drop a
  // reference to another.
  if (Cached().get() == this) Cached() = Ref<Minimap>();
}

void Minimap::LateUpdate() {
  // The target must be settled first, because PlaceCamera centres on it.
  FollowTarget();
  PlaceCamera();
  SwapPictures();
}

void Minimap::SwapPictures() {
  if (!mapCamera || pictures.size() < 2) return;
  // With two pictures and drawing_ at 0, the camera moves on to picture 1 and the panel shows
  // picture 0, drawn last time. Adding the size before taking 1 away keeps the unsigned index from
  // wrapping below zero.
  drawing_ = (drawing_ + 1) % pictures.size();
  mapCamera->targetTexture = pictures[drawing_];
  if (mapPicture) mapPicture->texture = pictures[(drawing_ + pictures.size() - 1) % pictures.size()];
}

void Minimap::FollowTarget() {
  const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  // While there is no session or player, the previous Target stays in use.
  if (session && session->player) Target = session->player->gameObject();
  if (!Target) return;
  const Transform& t = Target->transform();
  const glm::vec3 right = t.right(), forward = t.forward();
  // These are the map directions of world X and world Z. With forward (1, 0, 0) and right (0, 0,
  // -1) they become (0, 1) and (-1, 0), so a point further along X, straight ahead, lands higher
  // on the map.
  xRotation = {right.x, -right.z};
  yRotation = {-forward.x, forward.z};
}

// Straight down over the centre, the car's heading at the top of the picture; the picture spans the
// panel, so its half height is the rim's distance in metres.
void Minimap::PlaceCamera() {
  if (!mapCamera || !Target) return;
  const glm::vec3 centre = Target->transform().position();
  glm::vec3 heading = Target->transform().forward();
  heading.y = 0.0f;
  // A car pointing straight up or down has no level heading, and normalising a zero vector would
  // give an unusable rotation.
  if (glm::length(heading) < 1e-4f) heading = Math::kForward;
  Transform& cam = mapCamera->transform();
  cam.SetPositionAndRotation(centre + glm::vec3(0.0f, cameraHeight, 0.0f),
                             Math::LookRotation(glm::vec3(0.0f, -1.0f, 0.0f), glm::normalize(heading)));
  // At a zoom of 10 the half height is 100 / 10 = 10 m. A zoom of zero or less leaves the camera's
  // size as it was.
  if (ZoomLevel > 0.0f) mapCamera->orthographicSize = kRadius / ZoomLevel;
}

// Does not look for an earlier marker, so registering the same object twice gives two. The blip's
// own minimap reference is not set here; the blip finds it in Start.
Blip* Minimap::RegisterNewMiniMapBlip(GameObject* g, BlipType blipType) {
  if (!g || g->IsDestroyed()) {
    Log::Warning("RegisterNewMiniMapBlip: no object to mark");
    return nullptr;
  }
  if (!BlipTemplate) {
    Log::Error("RegisterNewMiniMapBlip: the minimap has no blip template");
    return nullptr;
  }
  GameObject* marker = Instantiate(*BlipTemplate, &transform());
  Blip* blip = marker->GetComponent<Blip>();
  if (!blip) {
    Log::Error("RegisterNewMiniMapBlip: the blip template has no Blip");
    Destroy(marker);
    return nullptr;
  }
  // Registered during a scene's set-up the marker may not be awake yet: find its picture now.
  if (!blip->image) blip->image = marker->GetComponentInChildren<Image>(true);
  blip->activeBlipType = blipType;
  blip->Target = g;
  blip->connectedObject = g;
  // Comes after the picture has been found, since Style needs it.
  Style(*blip, g);
  blips.emplace_back(blip);
  return blip;
}

glm::vec2 Minimap::WorldToMapPosition(glm::vec3 world) const {
  if (!Target) return {0.0f, 0.0f};
  const glm::vec3 d = world - Target->transform().position();
  // The target's position is read at the call, while the rotation is the one FollowTarget last
  // stored. At a zoom of 10, a point 5 m straight ahead gives (0, 50), and one 10 m ahead reaches
  // the rim.
  return (d.x * xRotation + d.z * yRotation) * ZoomLevel;
}

// Only points whose components share a sign land on the rim; the others are pulled in less (the map's
// corners keep a marker that lies off to one side near its edge).
glm::vec2 Minimap::MoveInside(glm::vec2 point) {
  // For (300, 400), c is (60, 80), v is the point itself and w is (60, 80), which is the result,
  // 100 out. For (300, -400), c is (60, -80), v is (300, -80) and w is about (96.6, -25.8), so the
  // result is about (96.6, -80), some 125 out.
  const glm::vec2 c = ShortenedTo(point, kRadius);
  const glm::vec2 v = glm::max(point, c);
  const glm::vec2 w = ShortenedTo(v, kRadius);
  return glm::min(v, w);
}

void Minimap::Unregister(const Blip* blip) {
  // Also sweeps out references whose blip has already gone, whichever blip is leaving.
  std::erase_if(blips, [blip](const Ref<Blip>& b) { return !b || b.get() == blip; });
}

int Minimap::CountBlips(BlipType type) const {
  return static_cast<int>(std::count_if(blips.begin(), blips.end(), [type](const Ref<Blip>& b) {
    // An entry can outlast its blip until the next Unregister, so each one is checked before its
    // type is read. A police marker whose picture is switched off still counts.
    return b && !b->IsDestroyed() && b->activeBlipType == type;
  }));
}
