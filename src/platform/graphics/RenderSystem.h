// The renderer, an engine system at frame step 12: for every enabled camera (render-texture cameras
// first, then by depth) it culls the renderers against the camera's frustum and culling mask, flags them
// visible, calls OnWillRenderObject on their objects with Camera::current set, sorts and batches what is
// left and hands it to the backend. Then the screen-space UI is drawn over everything. A backend that
// reads no draw lists (headless) gets empty passes: each camera's view is only remembered, a renderer's
// visibility is tested against those views when asked, and OnWillRenderObject goes to the renderers
// that have a listener and are in view, so visibility and callbacks behave the same headless.
//
// Particles are simulated here too, at step 11 (after LateUpdate).
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/graphics/Frustum.h"
#include "platform/graphics/RenderBackend.h"

class Camera;
class Light;
class Renderer;
class ParticleSystem;

/// Something else that draws through the renderer: the UI. Hooks are called in the order added.
class RenderHook {
 public:
  virtual ~RenderHook() = default;
  /// Before any camera of the frame.
  virtual void BeginRender() {}
  /// World-space geometry to draw in this camera's pass (after the scene).
  virtual void CollectWorldUi(Camera&, const glm::mat4& /*viewProjection*/, std::vector<WorldUiDraw>&) {}
  /// After every camera: draw over the screen.
  virtual void DrawOverlay(RenderBackend&) {}
};

class RenderSystem final : public EngineSystem {
 public:
  static RenderSystem& Get() { return Engine::GetOrAddSystem<RenderSystem>(); }
  ~RenderSystem() override;

  void PostLateUpdate() override;
  void Render() override;

  /// Draws one camera now (Camera::Render).
  void RenderCamera(Camera& camera);
  Camera* current() const { return current_; }

  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  void AddLight(Light* l);
  void RemoveLight(Light* l);
  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);
  void AddParticles(ParticleSystem* p);
  void RemoveParticles(ParticleSystem* p);
  void AddHook(RenderHook* h);
  void RemoveHook(RenderHook* h);

  const std::vector<Camera*>& cameras() const { return cameras_; }
  /// Frame count of the last finished render step.
  uint64_t lastRenderedFrame() const { return lastRenderedFrame_; }
  size_t rendererCount() const { return renderers_.size(); }
  /// Headless: whether one of the views of the last rendered frame (or a camera drawn by hand since)
  /// holds the renderer's layer and its bounds as they are now.
  bool InRememberedView(const Renderer& r) const;

 private:
  /// The enabled lights, the sun (directional) first.
  void CollectLights(RenderPass& pass) const;
  /// The enabled renderers on the camera's layers in its frustum, flagged visible this frame.
  std::vector<Ref<Renderer>> CullRenderers(const Camera& cam, const Frustum& frustum, uint64_t frame);
  /// The particle systems seen, as camera-facing quads far to near.
  void CollectParticles(const Camera& cam, const Frustum& frustum, RenderPass& pass);
  void BuildParticles(ParticleSystem& ps, const Camera& cam, const glm::mat4& view, std::vector<DynamicDraw>& out);
  /// Headless: the camera's view remembered, OnWillRenderObject for the listeners in it.
  void RememberView(const Camera& cam, const Frustum& frustum, uint64_t frame);
  /// Headless: drops the arrays of meshes drawn as built, as the GL backend does after its upload.
  void ReleaseNewMeshes();

  struct View {
    Frustum frustum;
    uint32_t cullingMask = 0;
    uint64_t frame = 0;
  };
  std::vector<View> views_;               // headless: this frame's cameras and those drawn by hand
  std::vector<Ref<Renderer>> newRenderers_;  // headless: renderers whose meshes were not looked at yet
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Renderer*> renderers_;
  std::vector<ParticleSystem*> particles_;
  std::vector<RenderHook*> hooks_;
  Camera* current_ = nullptr;
  bool inFrame_ = false;
  uint64_t lastRenderedFrame_ = 0;
  int depth_ = 0;
};
