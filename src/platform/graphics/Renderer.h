// Draws an object's mesh with its materials, and knows whether some camera saw it last frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

class Renderer : public Component {
 public:
  Renderer() = default;
  /// A copy draws with what the original draws now (its own instances when it has them), shared.
  Renderer(const Renderer& other);

  /// The template's materials, shared with every other renderer that uses them. Changing the list drops
  /// this renderer's own instances.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return shared_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m) { SetSharedMaterials({std::move(m)}); }
  /// This renderer's own copies of its materials, named "<name> (Instance)", made on the first call and
  /// drawn from then on.
  const std::vector<std::shared_ptr<Material>>& materials();
  std::shared_ptr<Material> material();
  /// The materials drawn: own instances when made, else the shared ones.
  const std::vector<std::shared_ptr<Material>>& drawnMaterials() const { return ownMade_ ? own_ : shared_; }
  bool hasInstances() const { return ownMade_; }

  /// Seen by an enabled camera (or one drawn by hand) whose culling mask holds this layer, in the last
  /// rendered frame. Headless nothing is culled, so the question is answered when asked: the bounds as
  /// they are now against those cameras' views as they were then.
  bool isVisible() const;
  /// Some component on this object wants OnWillRenderObject.
  bool HasRenderListener() const;
  /// World-space box used for culling.
  virtual Bounds bounds() const = 0;
  /// The mesh to draw, or null.
  virtual const Mesh* drawMesh() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::vector<std::shared_ptr<Material>> shared_;
  std::vector<std::shared_ptr<Material>> own_;
  bool ownMade_ = false;
  uint64_t visibleFrame_ = 0;
  mutable size_t listenerScanCount_ = 0;  // components on the object at the last look for a listener
  mutable bool hasListener_ = false;
};

/// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other) = default;
  Bounds bounds() const override;
  const Mesh* drawMesh() const override;
};
