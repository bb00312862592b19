// The sun's shadow map: the depth of what stands in a square box around the near part of the view, seen
// along the sun. Drawn before each pass that asks for shadows; its lit variants sample it on unit 3.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/graphics/Frustum.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/gl/GlBackendImpl.h"

namespace {

/// The sun's view of the box: what it projects to the map, and the box's centre.
struct SunBox {
  glm::mat4 viewProj{1.0f};
  glm::vec3 centre{0.0f};
};

/// A square box around the part of the view near the camera, seen along the sun, for a map `size` texels
/// across.
SunBox SunBoxOf(const RenderPass& pass, const LightData& sun, int size) {
  glm::mat4 camToWorld = glm::inverse(pass.view);
  glm::vec3 forward = -glm::normalize(glm::vec3(camToWorld[2]));
  const float radius = pass.shadowDistance * 0.6f;
  glm::vec3 centre = pass.cameraPosition + forward * (pass.shadowDistance * 0.45f);
  glm::vec3 dir = glm::normalize(sun.direction);
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAtRH(glm::vec3(0.0f), dir, up);
  // Snap the box to whole texels so the shadows' edges hold still while the camera moves.
  glm::vec3 c = glm::vec3(lightView * glm::vec4(centre, 1.0f));
  const float texel = 2.0f * radius / static_cast<float>(size);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  glm::mat4 proj = glm::orthoRH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - 200.0f, -c.z + 200.0f);
  return {proj * lightView, centre};
}

}  // namespace

void GlBackend::DrawShadowMap(const RenderPass& pass) {
  shadowsOn_ = false;
  const LightData* sun = SunOf(pass);
  // Shadows switched off for good: the map's memory goes back.
  if (RenderSettings::shadowDistance <= 0.0f && shadowTexture_) FreeShadowMap();
  if (!sun || pass.shadowDistance <= 0.0f || pass.opaque.empty()) return;
  const int size = std::clamp(RenderSettings::shadowResolution, 256, 4096);
  if (size != shadowSize_ && !MakeShadowMap(size)) return;
  const SunBox box = SunBoxOf(pass, *sun, size);
  glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  shadowMatrix_ = bias * box.viewProj;
  BeginShadowMap(size, box.viewProj);
  CellView sunView;
  sunView.frustum = Frustum::FromMatrix(box.viewProj);
  sunView.eye = box.centre;
  GatherCasters(pass, sunView.frustum);
  DrawCasters(sunView);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  shadowsOn_ = true;
}

void GlBackend::FreeShadowMap() {
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowTexture_);
  shadowFramebuffer_ = shadowTexture_ = 0;
  shadowSize_ = 0;
}

bool GlBackend::MakeShadowMap(int size) {
  if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
  BindForUpload(shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  EndUpload();
  if (!shadowFramebuffer_) glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("Shadow map unavailable; drawing without sun shadows");
    RenderSettings::shadowDistance = 0.0f;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  shadowSize_ = size;
  return true;
}

void GlBackend::BeginShadowMap(int size, const glm::mat4& sunViewProj) {
  // The map is sampled on unit 3 by the lit passes; it must not be bound there while it is drawn into.
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.6f, 4.0f);
  glDisable(GL_CULL_FACE);  // open meshes (roads, quads) cast from either side
  state_.UseProgram(depth_.id);
  glUniformMatrix4fv(depth_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(sunViewProj));
}

void GlBackend::GatherCasters(const RenderPass& pass, const Frustum& sunFrustum) {
  casters_.clear();
  for (const DrawItem& it : pass.opaque) {
    if (it.mesh && it.material && it.material->shader().kind() != ShaderKind::Unlit && sunFrustum.Intersects(it.bounds)) {
      casters_.push_back(&it);
    }
  }
  std::stable_sort(casters_.begin(), casters_.end(), [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; });
  shadowInstances_.clear();
  for (const DrawItem* it : casters_) shadowInstances_.push_back(it->model);
  if (!shadowInstances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, shadowInstanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowInstances_.size() * sizeof(glm::mat4)),
                 shadowInstances_.data(), GL_STREAM_DRAW);
  }
}

void GlBackend::DrawCasters(const CellView& sunView) {
  size_t i = 0;
  while (i < casters_.size()) {
    size_t j = i + 1;
    while (j < casters_.size() && casters_[j]->mesh == casters_[i]->mesh) ++j;
    GlMesh* gm = Upload(*casters_[i]->mesh);
    if (gm && gm->indexCount > 0) {
      glBindVertexArray(gm->vao);
      glBindBuffer(GL_ARRAY_BUFFER, shadowInstanceBuffer_);
      PointInstanceMatrices(i);
      if (j - i == 1 && !gm->cells.empty()) {
        stats_.triangles += DrawMesh(*gm, casters_[i]->model, sunView);
      } else {
        glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        stats_.triangles += gm->indexCount / 3 * static_cast<int>(j - i);
      }
    }
    i = j;
  }
}
