/*
 * Moves a marker once a frame: the target's world position is converted by the minimap, pulled in
 * if KeepInBounds is set, and written as the local position. A lost target instead starts the
 * removal, which leaves the minimap's list before the object is destroyed.
 */
#include "minimap/Blip.h"

#include "minimap/Minimap.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

void Blip::Awake() {
  if (!image) image = GetComponentInChildren<Image>(true);
}

void Blip::Start() {
  if (!minimap) minimap = Minimap::Instance();
}

void Blip::DestroyBlip() {
  // The object outlives the first call by 0.01 s; the flag keeps later frames from removing it
  // again.
  if (destroying_) return;
  destroying_ = true;
  if (minimap) minimap->Unregister(this);
  Destroy(gameObject(), 0.01);
}

void Blip::LateUpdate() {
  if (destroying_) return;
  if (!Target) {
    DestroyBlip();
    return;
  }
  switch (activeBlipType) {
    case BlipType::Workshop: break;  // the workshops switch their markers
    case BlipType::PoliceCar:
      if (!policeCar) return;
      if (image) image->SetEnabled(policeCar->activeInHierarchy());
      break;
    default:
      if (image) image->SetEnabled(true);
      break;
  }
  if (!minimap) return;
  glm::vec2 p = minimap->WorldToMapPosition(Target->transform().position());
  if (KeepInBounds) p = Minimap::MoveInside(p);
  if (!LockScale) transform().SetLocalScale({minimap->ZoomLevel, minimap->ZoomLevel, 1.0f});
  transform().SetLocalPosition({p.x, p.y, 0.0f});
}
