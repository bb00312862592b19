// The sky: a grid of cells over the screen, shaded by the sky's gradient, drawn after the opaque world
// where the depth buffer is still clear; then the sun's disc over the patch of screen around it.
#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/graphics/gl/GlBackendImpl.h"
#include "platform/graphics/gl/GlShaders.h"

namespace {

/// The lowest row of the sky's grid that can show: below the horizon the ground covers the sky out to
/// where the fog ends, so rows of the screen that look down more steeply than that are left out (a
/// camera looking down at the street draws next to no sky).
int FirstSkyRow(const RenderPass& pass, const glm::mat4& invViewProj) {
  const int rows = gl_shaders::kSkyRows;
  if (!pass.environment || !pass.environment->fog || pass.target) return 0;
  const float reach = pass.environment->fogEnd;
  const float height = pass.cameraPosition.y;
  if (height <= 0.0f || reach <= 0.0f) return 0;
  // The ground's far edge seen from the camera, a little lower for safety.
  const float limit = -height / std::sqrt(height * height + reach * reach) - 0.02f;
  auto steepest = [&](float y) {
    float up = -1.0f;
    for (float x : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
      const glm::vec4 far = invViewProj * glm::vec4(x, y, 1.0f, 1.0f);
      up = std::max(up, glm::normalize(glm::vec3(far) / far.w - pass.cameraPosition).y);
    }
    return up;
  };
  int first = 0;
  while (first < rows && steepest(-1.0f + 2.0f * static_cast<float>(first + 1) / static_cast<float>(rows)) < limit) ++first;
  return first;
}

}  // namespace

void GlBackend::DrawSky(const RenderPass& pass, const glm::mat4& viewProj) {
  state_.UseProgram(sky_.id);
  state_.SetBlend(BlendMode::Opaque);
  SetFrameUniforms(sky_, pass, viewProj);
  glm::mat4 inv = glm::inverse(viewProj);
  glUniformMatrix4fv(sky_.Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_);
  DrawSkyCells(FirstSkyRow(pass, inv));
  DrawSunDisc(pass, viewProj, inv);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDepthFunc(GL_LESS);
}

void GlBackend::DrawSkyCells(int firstRow) {
  const int columns = gl_shaders::kSkyColumns, rows = gl_shaders::kSkyRows;
  // The grid's cells in runs, leaving out those the occlusion picture covers whole (behind buildings).
  skyFirsts_.clear();
  skyCounts_.clear();
  for (int row = firstRow; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (occlusionOn_) {
        const glm::vec2 lo(-1.0f + 2.0f * static_cast<float>(column) / columns, -1.0f + 2.0f * static_cast<float>(row) / rows);
        const glm::vec2 hi = lo + glm::vec2(2.0f / columns, 2.0f / rows);
        if (occlusion_.Covered(lo, hi)) continue;
      }
      const GLint first = (row * columns + column) * 6;
      if (!skyFirsts_.empty() && skyFirsts_.back() + skyCounts_.back() == first) {
        skyCounts_.back() += 6;
      } else {
        skyFirsts_.push_back(first);
        skyCounts_.push_back(6);
      }
    }
  }
  if (!skyFirsts_.empty()) {
    if (gles_) {
      for (size_t k = 0; k < skyFirsts_.size(); ++k) glDrawArrays(GL_TRIANGLES, skyFirsts_[k], skyCounts_[k]);
    } else {
      glMultiDrawArrays(GL_TRIANGLES, skyFirsts_.data(), skyCounts_.data(), static_cast<GLsizei>(skyFirsts_.size()));
    }
    ++stats_.drawCalls;
  }
}

void GlBackend::DrawSunDisc(const RenderPass& pass, const glm::mat4& viewProj, const glm::mat4& invViewProj) {
  // The patch of screen around the sun where it can show, when the sun is ahead.
  const LightData* sun = SunOf(pass);
  if (!sun || !(sun->intensity > 0.0f)) return;
  const glm::vec3 toSun = -glm::normalize(sun->direction);
  const glm::vec4 clip = viewProj * glm::vec4(pass.cameraPosition + toSun * 1000.0f, 1.0f);
  if (!(clip.w > 0.0f)) return;
  // The disc fades out below a step of the colour 8.3 degrees from its centre; off the view's axis the
  // projection stretches it, which the margin covers.
  constexpr float kDiscTan = 0.146f, kMargin = 2.0f;
  const glm::vec2 centre = glm::vec2(clip) / clip.w;
  const glm::vec2 half(kDiscTan * kMargin * std::abs(pass.projection[0][0]), kDiscTan * kMargin * std::abs(pass.projection[1][1]));
  if (!(std::abs(centre.x) < 1.0f + half.x && std::abs(centre.y) < 1.0f + half.y)) return;
  state_.UseProgram(sun_.id);
  glUniformMatrix4fv(sun_.Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(invViewProj));
  glUniform3fv(sun_.Loc("uCameraPos"), 1, glm::value_ptr(pass.cameraPosition));
  glUniform3fv(sun_.Loc("uSunDir"), 1, glm::value_ptr(toSun));
  const glm::vec3 sunColor = glm::vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
  glUniform3fv(sun_.Loc("uSunColor"), 1, glm::value_ptr(sunColor));
  glUniform4f(sun_.Loc("uSunRect"), centre.x, centre.y, half.x, half.y);
  state_.SetBlend(BlendMode::Additive);
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++stats_.drawCalls;
  state_.SetBlend(BlendMode::Opaque);
}
