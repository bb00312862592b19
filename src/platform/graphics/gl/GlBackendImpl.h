// The OpenGL backend's class, shared by the files that implement it, one job each:
//   GlBackend.cpp     the context and its fixed objects; the frame: BeginFrame, DrawPass, the screen's UI,
//                     EndFrame, the scene picture's hand-over to the window, read-back
//   GlResources.cpp   meshes, textures and render targets on the GPU
//   GlPrograms.cpp    compiling the programs, the lit shader's variants and their uniforms
//   GlBatches.cpp     what a pass draws batch by batch: occluders, instanced meshes, particles, UI lists
//   GlSky.cpp         the sky and the sun's disc
//   GlShadowMap.cpp   the sun's shadow map
// and two small classes of its own: GlStateCache (what the GL has bound) and GlScenePictures (the
// pictures screen cameras draw into when not straight into the window, the world a frame behind or not).
// Private to the GL backend: nothing outside this folder includes it.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/graphics/Material.h"
#include "platform/graphics/OcclusionBuffer.h"
#include "platform/graphics/RenderBackend.h"
#include "platform/graphics/UiBatches.h"
#include "platform/graphics/gl/GlResources.h"
#include "platform/graphics/gl/GlScenePictures.h"
#include "platform/graphics/gl/GlStateCache.h"
#include "platform/graphics/gl/MeshCells.h"

struct GlProgram {
  GLuint id = 0;
  uint64_t framePass = 0;  // the pass whose frame uniforms this program holds
  GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// The lit shader's variants: material kind (standard, car paint, unlit, mirror, facade, and facade seen from
// above: roofs alone) x sun shadows x point lights x main texture x sun highlight x lit per vertex.
inline constexpr int kLitModes = 6;
inline constexpr int kLitVariants = kLitModes * 2 * 2 * 2 * 2 * 2;

/// The pass's sun: its first directional light, or null.
inline const LightData* SunOf(const RenderPass& pass) {
  for (const LightData& l : pass.lights) {
    if (l.directional) return &l;
  }
  return nullptr;
}

class GlBackend final : public RenderBackend {
 public:
  GlBackend(bool gles, bool windowDepth, std::function<void()> beforeFrame)
      : gles_(gles), windowDepth_(windowDepth), beforeFrame_(std::move(beforeFrame)) {}
  ~GlBackend() override;
  bool Init();
  const char* name() const override { return "OpenGL"; }
  bool softwareRasterizer() const override { return software_; }
  bool drawsPixels() const override { return true; }
  void BeginFrame(int width, int height) override;
  void DrawPass(const RenderPass& pass) override;
  void DrawScreenUi(const UiDrawList& list) override;
  void EndFrame() override;
  void ShowNextFrameInStep() override { scene_.AskInStep(); }
  bool ReadPixels(const RenderTexture* target, int& width, int& height, std::vector<uint8_t>& rgba) override;

 private:
  // ---- the context, its fixed objects and the frame (GlBackend.cpp)
  /// The buffers, vertex arrays and texture that live as long as the context.
  void MakeContextObjects();
  /// Sends the pass's model matrices, opaque items' then blended ones', to the instance buffer.
  void SendInstances(const RenderPass& pass);
  /// Binds what the pass draws into (its texture, this frame's scene picture or the window) and gives its
  /// size in pixels; false if its texture cannot be had.
  bool BindPassTarget(const RenderPass& pass, glm::ivec2& size);
  /// Sets the pass's viewport, clears what it asks to and readies depth and culling.
  void BeginPass(const RenderPass& pass, glm::ivec2 size);
  /// Gives the window the picture it is owed, if any: copies it, scaled up, or clears the window to black.
  void ResolveScene();
  bool gles_;
  bool windowDepth_;  // the window has a depth buffer; without one every screen pass draws offscreen
  std::function<void()> beforeFrame_;
  bool software_ = false;  // the GL draws on the CPU (llvmpipe and the like)
  GLuint emptyVao_ = 0;    // for the quads and grids made up in the vertex stage (sky, sun, scene copy)
  GLuint instanceBuffer_ = 0;  // the pass's model matrices, opaque items' then blended ones'
  std::vector<glm::mat4> instances_;
  int screenWidth_ = 1, screenHeight_ = 1;
  glm::ivec4 viewport_{0};  // of the pass being drawn, in pixels
  GlStateCache state_{stats_};
  GlScenePictures scene_;

  // ---- GPU resources (GlResources.cpp)
  GlMesh* Upload(const Mesh& mesh);
  GLuint TextureOf(const Texture* t);
  GlTexture* TargetOf(RenderTexture* rt);
  GLuint whiteTexture_ = 0;  // stands in for a missing texture

  // ---- programs (GlPrograms.cpp)
  /// Every program but the lit variants, and the first of those; false (logged) if one fails to build.
  bool BuildPrograms();
  /// Points the fixed programs' samplers at their texture units.
  void SetSamplers();
  /// Compiles and links a program from its stages' preludes (shared functions) and bodies under `defines`.
  bool Build(GlProgram& p, const std::string& vsPrelude, const char* vs, const std::string& fsPrelude, const char* fs,
             const std::string& defines = "");
  /// The lit variant for a material kind in the current pass, built on first use, with its frame uniforms set.
  GlProgram* UseLit(const Material& m, const RenderPass& pass, const glm::mat4& viewProj);
  GlProgram* LitVariant(int mode, bool shadows, bool points, bool textured, bool specular, bool vertexLit);
  void SetFrameUniforms(const GlProgram& p, const RenderPass& pass, const glm::mat4& viewProj);
  void SetMaterialUniforms(const GlProgram& p, const Material& m, const RenderPass& pass);
  GlProgram lit_[kLitVariants], ui_[kUiVariants], sky_, sun_, particle_, depth_, upscale_;
  bool litFailed_[kLitVariants] = {};
  uint64_t passSerial_ = 0;  // counts passes, so each program takes a pass's frame uniforms once

  // ---- what a pass draws, batch by batch (GlBatches.cpp)
  /// Draws the solid boxes of the pass's opaque meshes near the camera into the occlusion picture, for a
  /// screen camera's perspective pass; the pass then leaves out what stands wholly behind them.
  void DrawOccluders(const RenderPass& pass, const glm::mat4& viewProj);
  /// Draws `items` (whose model matrices start at `instanceBase` in the instance buffer) in batches.
  void DrawItems(const std::vector<DrawItem>& items, size_t instanceBase, const RenderPass& pass, const glm::mat4& vp);
  /// Makes the material's lit variant current, with its blending, culling and uniforms; false if it has none.
  bool UseMaterial(const Material& m, const RenderPass& pass, const glm::mat4& viewProj);
  /// Draws items first..end - 1, all of mesh `gm`: a single big mesh by its cells in view, else instanced
  /// in runs of those the occlusion picture does not hide.
  void DrawBatch(const GlMesh& gm, const std::vector<DrawItem>& items, size_t first, size_t end, size_t instanceBase,
                 const CellView& view);
  /// Draws `gm` once (at the instance already pointed to): whole, or the cells `view` holds. Returns the
  /// triangles drawn.
  int DrawMesh(const GlMesh& gm, const glm::mat4& model, const CellView& view);
  void DrawDynamic(const RenderPass& pass, const glm::mat4& viewProj);
  void DrawUiList(const UiDrawList& list, const glm::mat4& matrix, bool depthTest);
  /// Draws `count` indices from `first` of the bound UI list with the variant for their kind and mask.
  void DrawUiRun(int variant, uint32_t first, uint32_t count, const glm::mat4& matrix);
  std::array<bool, kUiVariants> uiMatrixSet_{};  // this list's matrix is set on the variant
  UiBatchPlan uiPlan_;  // the list being drawn, in as few draws as its pieces allow
  OcclusionBuffer occlusion_;
  bool occlusionOn_ = false;  // this pass tests what it draws against occlusion_
  std::vector<std::pair<float, const MeshCell*>> cellScratch_;
  std::vector<IndexRange> ranges_;
  std::vector<GLsizei> rangeCounts_;
  std::vector<const void*> rangeOffsets_;
  GLuint dynamicVao_ = 0, dynamicBuffer_ = 0, dynamicIndex_ = 0;
  std::vector<uint32_t> quadIndices_;  // two triangles a quad, for as many quads as a draw has needed
  GLuint uiVao_ = 0, uiBuffer_ = 0, uiIndex_ = 0;

  // ---- the sky (GlSky.cpp)
  void DrawSky(const RenderPass& pass, const glm::mat4& viewProj);
  /// The sky's grid from `firstRow` up, in runs of the cells the occlusion picture leaves open.
  void DrawSkyCells(int firstRow);
  void DrawSunDisc(const RenderPass& pass, const glm::mat4& viewProj, const glm::mat4& invViewProj);
  std::vector<GLint> skyFirsts_;
  std::vector<GLsizei> skyCounts_;

  // ---- the sun's shadow map (GlShadowMap.cpp)
  /// Draws the map for `pass` when it asks for sun shadows (shadowsOn_ says whether it did).
  void DrawShadowMap(const RenderPass& pass);
  void FreeShadowMap();
  /// (Re)makes the map `size` texels square; false (logged, shadows switched off) if the driver refuses.
  bool MakeShadowMap(int size);
  /// Binds the map to draw depth into as the sun sees it.
  void BeginShadowMap(int size, const glm::mat4& sunViewProj);
  /// What casts shadows into the map: the opaque, lit items in the sun's box, grouped by mesh, their
  /// instances sent in that order.
  void GatherCasters(const RenderPass& pass, const Frustum& sunFrustum);
  /// Each caster mesh's instances in one call (a single big mesh by the cells the sun's box holds).
  void DrawCasters(const CellView& sunView);
  GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
  int shadowSize_ = 0;
  glm::mat4 shadowMatrix_{1.0f};
  bool shadowsOn_ = false;
  std::vector<const DrawItem*> casters_;
  std::vector<glm::mat4> shadowInstances_;
  GLuint shadowInstanceBuffer_ = 0;
};
