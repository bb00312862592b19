// The minimap panel of the gameplay HUD: the surroundings of the player's car from above, the car at the
// centre and its heading up, with a marker (Blip) for each object the game registers. The map picture is
// drawn by an overhead camera into a render texture; this component moves and turns that camera with the
// car and keeps it switched off while the panel is hidden.
//
// Map units are the panel's own units: the panel is 200 across, so a point 100 from the centre lies on
// the rim. ZoomLevel is map units per metre and also every marker's scale.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "minimap/BlipType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Blip;
class Camera;
class GameObject;
class Image;
class RenderTexture;
class Template;

class Minimap : public Component {
 public:
  static constexpr float kRadius = 100.0f;  // map units from the centre to the rim

  Ref<GameObject> Target;  // the map's centre; the player's car once there is one
  float ZoomLevel = 10.0f;
  std::shared_ptr<const Template> BlipTemplate;
  bool useTarget = false;
  Ref<GameObject> target;  // marked one second after start when useTarget is set
  glm::vec2 xRotation{1.0f, 0.0f};
  glm::vec2 yRotation{0.0f, 1.0f};
  std::vector<Ref<Blip>> blips;

  // The overhead camera (scene data).
  Ref<Camera> mapCamera;
  float cameraHeight = 150.0f;  // metres above the centre
  /// The panel's picture of the map. With two pictures the camera draws into one while the panel shows
  /// the other, drawn the frame before: a GL that draws on the CPU then never waits within a frame for
  /// the map to be finished before the HUD can show it.
  Ref<Image> mapPicture;
  std::vector<std::shared_ptr<RenderTexture>> pictures;

  /// The scene's minimap, found on first use, also while its panel is hidden.
  static Minimap* Instance();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

  /// Creates a marker for `g` on the panel, styled by kind, and adds it to `blips`. Null without a template
  /// or an object.
  Blip* RegisterNewMiniMapBlip(GameObject* g, BlipType blipType);
  /// (0, 0) without a target; else the offset from the target in map units, heading up. Height is ignored.
  glm::vec2 WorldToMapPosition(glm::vec3 world) const;
  /// Brings a far point back to the rim (see the definition for which points land exactly on it).
  static glm::vec2 MoveInside(glm::vec2 point);
  /// Removes `blip` from `blips` (the blip destroys itself).
  void Unregister(const Blip* blip);
  /// The registered blips that still exist, by kind.
  int CountBlips(BlipType type) const;

 private:
  void FollowTarget();
  void PlaceCamera();
  void SwapPictures();
  size_t drawing_ = 0;
};
