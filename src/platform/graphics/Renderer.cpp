/*
 * Keeps two material lists per renderer: the shared one, and its own instances, made only when
 * first asked for, after which drawing uses those. Enabling enters the renderer in RenderSystem's
 * list and disabling takes it out. The system stamps visibleFrame_ on what it culls in, and
 * isVisible compares that stamp with the last finished frame before falling back to the remembered
 * headless views.
 */
#include "platform/graphics/Renderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/graphics/RenderSystem.h"

Renderer::Renderer(const Renderer& other) : Component(other), shared_(other.drawnMaterials()) {}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  shared_ = std::move(materials);
  own_.clear();
  ownMade_ = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  if (!ownMade_) {
    own_.clear();
    // Null slots stay null, so indices match those of shared_.
    for (const auto& m : shared_) own_.push_back(m ? m->CreateInstance() : nullptr);
    ownMade_ = true;
  }
  return own_;
}

std::shared_ptr<Material> Renderer::material() {
  const auto& m = materials();
  return m.empty() ? nullptr : m[0];
}

bool Renderer::isVisible() const {
  // Seen in the last finished render step, or by a camera drawn by hand since then.
  auto* rs = Engine::GetSystem<RenderSystem>();
  if (!rs) return false;
  // Zero means never flagged. A frame still in progress has a higher number than the last finished
  // one, hence >=.
  if (visibleFrame_ != 0 && visibleFrame_ >= rs->lastRenderedFrame()) return true;
  return rs->InRememberedView(*this);
}

bool Renderer::HasRenderListener() const {
  const auto& components = gameObject()->components();
  if (components.size() != listenerScanCount_) {
    listenerScanCount_ = components.size();
    hasListener_ = std::any_of(components.begin(), components.end(), [](const auto& c) {
      const ComponentTypeInfo* info = c->typeInfo_ptr();
      return info && info->hasWillRenderObject;
    });
  }
  return hasListener_;
}

void Renderer::OnEnable() { RenderSystem::Get().AddRenderer(this); }
void Renderer::OnDisable() {
  // Looks the system up without creating one, unlike OnEnable.
  if (auto* rs = Engine::GetSystem<RenderSystem>()) rs->RemoveRenderer(this);
}

const Mesh* MeshRenderer::drawMesh() const {
  auto* filter = GetComponent<MeshFilter>();
  return filter && filter->sharedMesh ? filter->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = drawMesh();
  Bounds local = m ? m->bounds() : Bounds{};
  return local.Transformed(transform().localToWorldMatrix());
}
