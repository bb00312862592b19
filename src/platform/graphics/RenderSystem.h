// The renderer, an engine system at frame step 12: for every enabled camera (render-texture cameras
// first, then by depth) it culls the renderers against the camera's frustum and culling mask, flags them
// visible, calls OnWillRenderObject on their objects with Camera::current set, sorts and batches what is
// left and hands it to the backend. Then the screen-space UI is drawn over everything. The null backend
// goes through the same steps, so visibility and callbacks behave the same headless.
//
// Particles are simulated here too, at step 11 (after LateUpdate).
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/graphics/RenderBackend.h"

class Camera;
class Frustum;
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

 private:
  /// The enabled lights, the sun (directional) first.
  void CollectLights(RenderPass& pass) const;
  /// The enabled renderers on the camera's layers in its frustum, flagged visible this frame.
  std::vector<Ref<Renderer>> CullRenderers(const Camera& cam, const Frustum& frustum, uint64_t frame);
  /// The particle systems seen, as camera-facing quads far to near.
  void CollectParticles(const Camera& cam, const Frustum& frustum, RenderPass& pass);
  void BuildParticles(ParticleSystem& ps, const Camera& cam, const glm::mat4& view, std::vector<DynamicDraw>& out);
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
