// What a pass draws of the scene, batch by batch: the occlusion picture of the solid boxes near a screen
// camera; runs of instances of one mesh and material (a big mesh by its cells in view); particles; and
// UI draw lists, world-space ones in their camera's pass and the screen's over everything.
#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/graphics/Frustum.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/gl/GlBackendImpl.h"

namespace {

// Occluders farther than this (metres) are left out of a view's occlusion picture: far away they cover
// little of it and hide little more.
constexpr float kOccluderReach = 250.0f;

/// What a pass's batches may see: its frustum, the fog's end, the detail distance and the occlusion picture.
CellView ViewOf(const RenderPass& pass, const glm::mat4& viewProj, const OcclusionBuffer* occlusion) {
  CellView view;
  view.frustum = Frustum::FromMatrix(viewProj);
  view.eye = pass.cameraPosition;
  if (pass.environment && pass.environment->fog && pass.environment->fogEnd > pass.environment->fogStart) {
    view.maxDistance = pass.environment->fogEnd;
  }
  view.detailDistance = RenderSettings::detailDistance > 0.0f ? RenderSettings::detailDistance : kDetailDistance;
  view.occlusion = occlusion;
  return view;
}

/// Where the batch starting at `first` ends: opaque items in a row share a mesh and a material and are
/// drawn as one; blended ones are drawn one by one, in their order far to near.
size_t BatchEnd(const std::vector<DrawItem>& items, size_t first) {
  const DrawItem& a = items[first];
  size_t end = first + 1;
  while (end < items.size() && items[end].mesh == a.mesh && items[end].material == a.material &&
         a.material->blendMode == BlendMode::Opaque) {
    ++end;
  }
  return end;
}

}  // namespace

void GlBackend::DrawOccluders(const RenderPass& pass, const glm::mat4& viewProj) {
  occlusionOn_ = false;
  // Screen cameras only (mirrors and pictures draw little), and only in perspective.
  if (!RenderSettings::occlusionCulling || pass.target || pass.invertCulling || pass.projection[3][3] != 0.0f) return;
  const Frustum frustum = Frustum::FromMatrix(viewProj);
  const float reach2 = kOccluderReach * kOccluderReach;
  occlusion_.Begin(viewProj, pass.cameraPosition);
  const Mesh* last = nullptr;
  for (const DrawItem& item : pass.opaque) {
    if (!item.mesh || item.mesh == last || item.mesh->occluders.empty()) continue;
    last = item.mesh;
    for (const Bounds& box : item.mesh->occluders) {
      const Bounds world = box.Transformed(item.model);
      const glm::vec3 nearest = glm::clamp(pass.cameraPosition, world.min(), world.max());
      const glm::vec3 to = nearest - pass.cameraPosition;
      if (glm::dot(to, to) > reach2 || !frustum.Intersects(world)) continue;
      occlusion_.AddBox(box, item.model);
    }
  }
  occlusionOn_ = !occlusion_.empty();
}

void GlBackend::DrawItems(const std::vector<DrawItem>& items, size_t instanceBase, const RenderPass& pass,
                          const glm::mat4& viewProj) {
  const CellView view = ViewOf(pass, viewProj, occlusionOn_ ? &occlusion_ : nullptr);
  const Material* lastMaterial = nullptr;
  uint64_t lastVersion = 0;
  for (size_t i = 0, end = 0; i < items.size(); i = end) {
    const DrawItem& first = items[i];
    end = BatchEnd(items, i);
    GlMesh* gm = first.mesh ? Upload(*first.mesh) : nullptr;
    if (!gm || gm->indexCount <= 0 || !first.material) continue;
    if (first.material != lastMaterial || first.material->version() != lastVersion) {
      if (!UseMaterial(*first.material, pass, viewProj)) continue;
      lastMaterial = first.material;
      lastVersion = first.material->version();
    }
    DrawBatch(*gm, items, i, end, instanceBase, view);
  }
  glEnable(GL_CULL_FACE);
}

bool GlBackend::UseMaterial(const Material& m, const RenderPass& pass, const glm::mat4& viewProj) {
  GlProgram* program = UseLit(m, pass, viewProj);
  if (!program) return false;
  state_.SetBlend(m.blendMode);
  if (m.doubleSided) glDisable(GL_CULL_FACE); else glEnable(GL_CULL_FACE);
  SetMaterialUniforms(*program, m, pass);
  return true;
}

void GlBackend::DrawBatch(const GlMesh& gm, const std::vector<DrawItem>& items, size_t first, size_t end,
                          size_t instanceBase, const CellView& view) {
  glBindVertexArray(gm.vao);
  if (!gm.hasColors) glVertexAttrib4f(3, 1, 1, 1, 1);
  if (!gm.hasNormals) glVertexAttrib3f(1, 0, 1, 0);
  if (!gm.hasUv) glVertexAttrib2f(2, 0, 0);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (end - first == 1 && !gm.cells.empty()) {
    PointInstanceMatrices(instanceBase + first);
    stats_.triangles += DrawMesh(gm, items[first].model, view);
    stats_.instances += 1;
    return;
  }
  // Runs of the instances not hidden behind the occlusion picture, each drawn from its first.
  size_t run = first;
  for (size_t k = first; k <= end; ++k) {
    const bool shown = k < end && !(view.occlusion && view.occlusion->Hidden(items[k].bounds, glm::mat4(1.0f)));
    if (shown) continue;
    if (k > run) {
      const auto count = static_cast<GLsizei>(k - run);
      PointInstanceMatrices(instanceBase + run);
      glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, count);
      ++stats_.drawCalls;
      stats_.instances += count;
      stats_.triangles += gm.indexCount / 3 * count;
    }
    run = k + 1;
  }
}

int GlBackend::DrawMesh(const GlMesh& gm, const glm::mat4& model, const CellView& view) {
  const int triangles = CellRanges(gm.cells, model, view, cellScratch_, ranges_);
  if (ranges_.empty()) return 0;
  rangeCounts_.clear();
  rangeOffsets_.clear();
  for (const IndexRange& r : ranges_) {
    rangeCounts_.push_back(static_cast<GLsizei>(r.count));
    rangeOffsets_.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
  }
  if (gles_) {
    for (size_t k = 0; k < rangeCounts_.size(); ++k) {
      glDrawElements(GL_TRIANGLES, rangeCounts_[k], GL_UNSIGNED_INT, rangeOffsets_[k]);
      ++stats_.drawCalls;
    }
  } else {
    glMultiDrawElements(GL_TRIANGLES, rangeCounts_.data(), GL_UNSIGNED_INT, rangeOffsets_.data(),
                        static_cast<GLsizei>(rangeCounts_.size()));
    ++stats_.drawCalls;
  }
  return triangles;
}

void GlBackend::DrawDynamic(const RenderPass& pass, const glm::mat4& viewProj) {
  if (pass.dynamic.empty()) return;
  state_.UseProgram(particle_.id);
  SetFrameUniforms(particle_, pass, viewProj);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(dynamicVao_);
  for (const auto& d : pass.dynamic) {
    if (d.vertices.empty() || !d.material) continue;
    size_t quads = d.vertices.size() / 4;
    if (quadIndices_.size() < quads * 6) {
      size_t have = quadIndices_.size() / 6;
      for (size_t q = have; q < quads; ++q) {
        auto b = static_cast<uint32_t>(q * 4);
        quadIndices_.insert(quadIndices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndex_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices_.size() * sizeof(uint32_t)),
                   quadIndices_.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(DynamicVertex)),
                 d.vertices.data(), GL_STREAM_DRAW);
    state_.SetBlend(d.material->blendMode == BlendMode::Opaque ? BlendMode::AlphaBlend : d.material->blendMode);
    Color c = d.material->color();
    glUniform4f(particle_.Loc("uColor"), c.r, c.g, c.b, c.a);
    auto tex = d.material->mainTexture();
    glUniform1i(particle_.Loc("uHasTexture"), tex ? 1 : 0);
    state_.BindTexture(0, TextureOf(tex.get()));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(quads * 2);
  }
  glEnable(GL_CULL_FACE);
  state_.SetBlend(BlendMode::Opaque);
}

void GlBackend::DrawUiList(const UiDrawList& list, const glm::mat4& matrix, bool depthTest) {
  if (list.empty()) return;
  PlanUiBatches(list, uiPlan_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndex_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiPlan_.indices.size() * sizeof(uint32_t)),
               uiPlan_.indices.data(), GL_STREAM_DRAW);
  state_.SetBlend(BlendMode::AlphaBlend);
  glDisable(GL_CULL_FACE);
  if (depthTest) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
  uiMatrixSet_ = {};
  for (const UiDraw& draw : uiPlan_.draws) {
    // Sprites sample unit 0, text its font on unit 2, plain colour nothing.
    const int kind = draw.variant / kUiMasks;
    if (kind < 2) state_.BindTexture(kind == 0 ? 0 : 2, TextureOf(draw.texture));
    DrawUiRun(draw.variant, draw.first, draw.count, matrix);
  }
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  state_.SetBlend(BlendMode::Opaque);
}

void GlBackend::DrawUiRun(int variant, uint32_t first, uint32_t count, const glm::mat4& matrix) {
  const GlProgram& program = ui_[variant];
  state_.UseProgram(program.id);
  if (!uiMatrixSet_[static_cast<size_t>(variant)]) {
    glUniformMatrix4fv(program.Loc("uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
    uiMatrixSet_[static_cast<size_t>(variant)] = true;
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, reinterpret_cast<void*>(first * sizeof(uint32_t)));
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int>(count / 3);
}
