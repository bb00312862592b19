// A camera: what part of the world is drawn, from where, into the screen or a render texture.
//
// Matrices follow the GL convention: camera space is right-handed and looks down -z (the world is
// left-handed; the flip lives in worldToCameraMatrix), projections map to clip space -w..w.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/RenderBackend.h"
#include "platform/graphics/Texture.h"

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
  uint32_t cullingMask = Layers::kEverything;
  /// Lower draws first (render-texture cameras always draw before screen ones).
  float depth = 0.0f;
  /// Normalised viewport on the target: x, y, width, height.
  glm::vec4 rect{0, 0, 1, 1};
  std::shared_ptr<RenderTexture> targetTexture;

  /// Width over height of the viewport on its target (or the value set with SetAspect).
  float aspect() const;
  void SetAspect(float aspect) { aspectOverride_ = aspect; }
  void ResetAspect() { aspectOverride_ = 0.0f; }

  glm::mat4 worldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const glm::mat4& m) { customView_ = true; view_ = m; }
  void ResetWorldToCameraMatrix() { customView_ = false; }
  glm::mat4 projectionMatrix() const;
  void SetProjectionMatrix(const glm::mat4& m) { customProjection_ = true; projection_ = m; }
  void ResetProjectionMatrix() { customProjection_ = false; }
  /// This camera's projection with its near plane replaced by `clipPlane` (a plane in camera space,
  /// (normal, d), facing the visible side): the oblique frustum of planar reflections.
  glm::mat4 CalculateObliqueMatrix(const glm::vec4& clipPlane) const;

  /// Draws this camera now, also while it is disabled (a reflection camera is drawn by hand).
  void Render();

  /// World point to screen pixels (x right, y up from the bottom, z = distance in front).
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  /// Origin and direction of the ray through a screen pixel.
  void ScreenPointToRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const;
  /// Pixels of the viewport on its target.
  glm::vec4 pixelRect() const;

  /// The camera being drawn right now (inside OnWillRenderObject), else null.
  static Camera* current();
  /// The first enabled camera tagged "MainCamera", else the first enabled camera.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool customView_ = false, customProjection_ = false;
  glm::mat4 view_{1.0f}, projection_{1.0f};
  float aspectOverride_ = 0.0f;
};
