// One marker on the minimap: it follows its object every frame, keeps to the map's rim when the object is
// far, and removes itself once the object is gone. The marker's picture is the Image below it.
#pragma once

#include "minimap/BlipType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameObject;
class Image;
class Minimap;

class Blip : public Component {
 public:
  Ref<GameObject> Target;           // the marked object (its position is followed)
  bool KeepInBounds = true;         // keep the marker at the map's rim when the object is far
  bool LockScale = false;           // when false the marker's scale follows the map's zoom
  BlipType activeBlipType = BlipType::PoliceCar;
  Ref<Minimap> minimap;             // found at start
  Ref<GameObject> policeCar;        // police blips mirror this car's visibility
  Ref<GameObject> connectedObject;  // the object the blip was registered for
  Ref<Image> image;                 // the marker's picture (the first Image at or below the blip)

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  /// Leaves the minimap's list and goes 0.01 s later.
  void DestroyBlip();

 private:
  bool destroying_ = false;
};
