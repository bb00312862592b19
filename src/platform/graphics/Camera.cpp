/*
 * Derives the view and projection from the transform and public fields on each call, so changes to
 * those take effect at once; a matrix set by hand replaces the derived one until it is reset. The
 * point and ray conversions combine both matrices with the viewport's pixels. Enabling adds the
 * camera to the render system's list, which main and allCameras search.
 */
#include "platform/graphics/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RenderSystem.h"

float Camera::aspect() const {
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
  float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
  // A 1280x720 target with a rect 0.5 wide and 1 high gives 640 / 720, about 0.89. The divisor is
  // held to at least one pixel, and an empty width falls back to 1, so the projection gets no zero
  // aspect.
  float a = (w * rect.z) / std::max(1.0f, h * rect.w);
  return a > 0.0f ? a : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  if (customView_) return view_;
  const Transform& t = transform();
  // The transform's scale is left out, so a scaled object does not stretch the view.
  glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The world is left-handed with the camera looking along +z; GL camera space looks down -z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  if (customProjection_) return projection_;
  // Both projections divide by f - n, so far is pushed beyond near when the fields are equal or
  // swapped.
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::orthoRH_NO(-w, w, -h, h, n, f);
  }
  // The projection divides by the tangent of half this angle, which is 0 at 0 degrees and
  // unbounded at 180.
  float fov = Math::Clamp(fieldOfView, 1e-2f, 179.0f);
  return glm::perspectiveRH_NO(fov * Math::kDeg2Rad, aspect(), n, f);
}

glm::mat4 Camera::CalculateObliqueMatrix(const glm::vec4& plane) const {
  // Lengyel's oblique near plane: the clip-space corner opposite the plane is kept, the near plane becomes
  // `plane`, and the far plane follows as well as it can.
  glm::mat4 p = projectionMatrix();
  auto sgn = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
  glm::vec4 q = glm::inverse(p) * glm::vec4(sgn(plane.x), sgn(plane.y), 1.0f, 1.0f);
  float dq = glm::dot(plane, q);
  if (std::abs(dq) < 1e-12f) return p;
  // The unmodified projection takes q to z = w = 1. Scaling the plane to give 2 at q makes the new
  // depth 2 - 1 = 1, so that corner stays on the far plane.
  glm::vec4 c = plane * (2.0f / dq);
  // The third row becomes c minus the fourth, which turns the near test z + w >= 0 into dot(c,
  // point) >= 0.
  p[0][2] = c.x - p[0][3];
  p[1][2] = c.y - p[1][3];
  p[2][2] = c.z - p[2][3];
  p[3][2] = c.w - p[3][3];
  return p;
}

void Camera::Render() {
  if (IsDestroyed()) return;
  RenderSystem::Get().RenderCamera(*this);
}

glm::vec4 Camera::pixelRect() const {
  float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
  float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
  return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  glm::vec4 viewPos = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = projectionMatrix() * viewPos;
  // Behind a perspective camera w is negative and x and y come out mirrored, so callers must check
  // that the returned z is positive.
  float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -viewPos.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  glm::vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

void Camera::ScreenPointToRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const {
  glm::vec4 r = pixelRect();
  glm::vec2 ndc((screen.x - r.x) / std::max(r.z, 1.0f) * 2.0f - 1.0f, (screen.y - r.y) / std::max(r.w, 1.0f) * 2.0f - 1.0f);
  glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  // Depths -1 and 1 are the near and far planes: the ray starts on the near plane, not at the
  // camera, which also suits orthographic views.
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f), b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  origin = glm::vec3(a) / a.w;
  direction = glm::normalize(glm::vec3(b) / b.w - origin);
}

Camera* Camera::current() {
  auto* rs = Engine::GetSystem<RenderSystem>();
  return rs ? rs->current() : nullptr;
}

Camera* Camera::main() {
  auto* rs = Engine::GetSystem<RenderSystem>();
  if (!rs) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : rs->cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::allCameras() {
  auto* rs = Engine::GetSystem<RenderSystem>();
  std::vector<Camera*> out;
  if (!rs) return out;
  for (Camera* c : rs->cameras()) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  return out;
}

void Camera::OnEnable() { RenderSystem::Get().AddCamera(this); }
void Camera::OnDisable() {
  // The lookup may give null, so a camera can still be disabled when there is no render system.
  if (auto* rs = Engine::GetSystem<RenderSystem>()) rs->RemoveCamera(this);
}
