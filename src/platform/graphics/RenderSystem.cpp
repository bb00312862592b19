#include "platform/graphics/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Frustum.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshLod.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"

namespace {
template <class T>
void AddUnique(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <class T>
void Remove(std::vector<T*>& v, T* x) {
  std::erase(v, x);
}

/// How a camera's pass turns sizes into pixels, for the level of detail.
struct DetailScale {
  float pixels = 0.0f;       // pixels across per metre, at a distance of one metre when in perspective
  bool perspective = true;
  float fogEnd = 0.0f;       // beyond it nothing shows through the fog; 0 without fog
};

DetailScale DetailScaleOf(const Camera& cam, const RenderPass& pass) {
  float height = 0.0f;
  if (pass.target) {
    height = static_cast<float>(pass.target->height());
  } else {
    // Screen cameras draw at the render scale (held to what the backend holds it to).
    height = static_cast<float>(Screen::height()) * RenderSettings::heldRenderScale();
  }
  DetailScale d;
  // Clip space spans two units across the viewport's height.
  d.pixels = std::abs(pass.projection[1][1]) * 0.5f * height * std::max(0.0f, cam.rect.w);
  d.perspective = std::abs(pass.projection[3][3]) < 0.5f;
  const Environment* env = pass.environment;
  if (env && env->fog && env->fogEnd > env->fogStart && env->fogStart >= 0.0f) d.fogEnd = env->fogEnd;
  return d;
}

/// The level to draw a renderer with bounds `box` at (0 whole, 1 to 3 coarser), or -1 for not at all:
/// too small to show, or wholly beyond the fog's end (where the GL backend leaves out a city's cells too).
int DetailLevel(const DetailScale& d, const Bounds& box, glm::vec3 eye) {
  const float radius = glm::length(box.extents);
  const float distance = glm::length(box.center - eye);
  if (d.fogEnd > 0.0f && distance - radius > d.fogEnd) return -1;
  if (!(d.pixels > 0.0f)) return 0;
  if (d.perspective && distance <= radius) return 0;  // the eye is inside or at the edge
  const float across = 2.0f * radius * d.pixels / (d.perspective ? distance : 1.0f);
  if (!std::isfinite(across)) return 0;
  if (across < RenderSettings::lodCullPixels) return -1;
  int level = 0;
  for (float below : RenderSettings::lodPixels) level += across < below ? 1 : 0;
  return level;
}

/// A camera's pass as it stands, before anything is culled into it.
RenderPass PassOf(const Camera& cam) {
  RenderPass pass;
  pass.view = cam.worldToCameraMatrix();
  pass.projection = cam.projectionMatrix();
  pass.cameraPosition = cam.transform().position();
  pass.clearFlags = cam.clearFlags;
  pass.background = cam.backgroundColor;
  pass.target = cam.targetTexture.get();
  pass.viewport = cam.rect;
  pass.invertCulling = Graphics::invertCulling();
  pass.pixelLights = RenderSettings::pixelLightCount > 0;
  // Shadows for what the player looks at; pictures in textures and mirrored passes go without.
  pass.shadowDistance = (!pass.target && !pass.invertCulling && !cam.orthographic) ? RenderSettings::shadowDistance : 0.0f;
  pass.environment = &RenderSettings::environment();
  const glm::vec3 forward = cam.transform().forward();
  pass.fromAbove = cam.orthographic && forward.y < -0.9999f;
  return pass;
}

/// OnWillRenderObject on every enabled component of the renderers' objects. Any of them may create,
/// destroy or render other cameras, so all are held by reference.
void CallWillRenderObject(const std::vector<Ref<Renderer>>& seen) {
  for (auto& ref : seen) {
    if (!ref) continue;
    GameObject* go = ref->gameObject();
    std::vector<Ref<Component>> comps;
    for (const auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& c : comps) {
      if (c && c->isActiveAndEnabled()) c->OnWillRenderObject();
    }
  }
}

/// The pass's draw items from the renderers seen: each material of each, at the level of detail its
/// size on screen asks for (coarser copies only when `simplify`), opaque and blended apart.
void CollectDrawItems(const Camera& cam, const std::vector<Ref<Renderer>>& seen, uint64_t frame, bool simplify,
                      RenderPass& pass) {
  const DetailScale detail = DetailScaleOf(cam, pass);
  const glm::vec3 viewDir = -glm::vec3(glm::inverse(pass.view)[2]);
  for (auto& ref : seen) {
    if (!ref || !ref->isActiveAndEnabled()) continue;
    const Mesh* mesh = ref->drawMesh();
    if (!mesh || mesh->triangleCount() == 0) continue;
    const Bounds box = ref->bounds();
    const int level = DetailLevel(detail, box, pass.cameraPosition);
    if (level < 0) continue;
    if (simplify && level > 0) {
      mesh = &MeshLod::Pick(*mesh, level, frame);
      if (mesh->triangleCount() == 0) continue;
    }
    const glm::mat4& model = ref->transform().localToWorldMatrix();
    float depth = glm::dot(glm::vec3(model[3]) - pass.cameraPosition, viewDir);
    for (const auto& m : ref->drawnMaterials()) {
      if (!m) continue;
      DrawItem item{mesh, m.get(), model, 0, depth, box};
      if (m->blendMode == BlendMode::Opaque) pass.opaque.push_back(item); else pass.blended.push_back(item);
    }
  }
}

/// Opaque items grouped by material, then mesh, for instancing; floors (wide and flat: streets, ground)
/// go after everything else, which stands on them and hides much of them from the depth test. Within a
/// material the meshes go nearest first (by the nearest of their instances' boxes), so that what stands
/// in front fills the depth test before what it hides is shaded; a city's big meshes, around the camera,
/// come first. Blended items far to near.
void SortDrawItems(RenderPass& pass) {
  auto isFloor = [](const DrawItem& d) {
    const glm::vec3 e = d.bounds.extents;
    return std::max(e.x, e.z) > 20.0f && e.y < 0.05f * std::max(e.x, e.z);
  };
  std::unordered_map<const Mesh*, float> nearest;
  for (const DrawItem& d : pass.opaque) {
    const glm::vec3 closest = glm::clamp(pass.cameraPosition, d.bounds.min(), d.bounds.max());
    const float distance = glm::length(closest - pass.cameraPosition);
    auto [it, added] = nearest.try_emplace(d.mesh, distance);
    if (!added) it->second = std::min(it->second, distance);
  }
  std::sort(pass.opaque.begin(), pass.opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
    const bool fa = isFloor(a), fb = isFloor(b);
    if (fa != fb) return fb;
    if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
    // Floors keep their order by mesh: the layers of a street lie close, and stay in one order.
    if (a.mesh != b.mesh && !fa) {
      const float na = nearest[a.mesh], nb = nearest[b.mesh];
      if (na != nb) return na < nb;
    }
    return a.mesh < b.mesh;
  });
  std::sort(pass.blended.begin(), pass.blended.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

}  // namespace

RenderSystem::~RenderSystem() = default;

void RenderSystem::AddCamera(Camera* c) { AddUnique(cameras_, c); }
void RenderSystem::RemoveCamera(Camera* c) { Remove(cameras_, c); }
void RenderSystem::AddLight(Light* l) { AddUnique(lights_, l); }
void RenderSystem::RemoveLight(Light* l) { Remove(lights_, l); }
void RenderSystem::AddRenderer(Renderer* r) {
  AddUnique(renderers_, r);
  newRenderers_.emplace_back(r);
}
void RenderSystem::RemoveRenderer(Renderer* r) { Remove(renderers_, r); }
void RenderSystem::AddParticles(ParticleSystem* p) { AddUnique(particles_, p); }
void RenderSystem::RemoveParticles(ParticleSystem* p) { Remove(particles_, p); }
void RenderSystem::AddHook(RenderHook* h) { AddUnique(hooks_, h); }
void RenderSystem::RemoveHook(RenderHook* h) { Remove(hooks_, h); }

void RenderSystem::PostLateUpdate() {
  const float dt = Time::deltaTime();
  std::vector<ParticleSystem*> systems = particles_;
  for (ParticleSystem* p : systems) {
    if (!p->IsDestroyed()) p->Simulate(dt);
  }
}

void RenderSystem::Render() {
  RenderBackend& backend = Graphics::backend();
  backend.BeginFrame(Screen::width(), Screen::height());
  inFrame_ = true;
  // Views of earlier frames are stale; cameras drawn by hand earlier in this one still count.
  const uint64_t thisFrame = Time::frameCount();
  std::erase_if(views_, [&](const View& v) { return v.frame < thisFrame; });
  if (backend.readsDrawLists()) newRenderers_.clear(); else ReleaseNewMeshes();
  std::vector<RenderHook*> hooks = hooks_;
  for (RenderHook* h : hooks) h->BeginRender();
  std::vector<Camera*> order;
  for (Camera* c : cameras_) {
    if (c->isActiveAndEnabled()) order.push_back(c);
  }
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
    bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
    if (ta != tb) return ta;
    return a->depth < b->depth;
  });
  std::vector<Ref<Camera>> refs(order.begin(), order.end());
  for (auto& ref : refs) {
    if (ref && ref->isActiveAndEnabled()) RenderCamera(*ref);
  }
  for (RenderHook* h : hooks) h->DrawOverlay(backend);
  backend.EndFrame();
  inFrame_ = false;
  lastRenderedFrame_ = Time::frameCount();
}

void RenderSystem::RenderCamera(Camera& cam) {
  if (depth_ > 8) {
    Log::Warning("Camera render nested too deep, skipped: " + cam.name());
    return;
  }
  ++depth_;
  Camera* previous = current_;
  current_ = &cam;
  RenderBackend& backend = Graphics::backend();
  const bool standalone = !inFrame_ && depth_ == 1;
  if (standalone) backend.BeginFrame(Screen::width(), Screen::height());

  RenderPass pass = PassOf(cam);
  const glm::mat4 viewProj = pass.projection * pass.view;
  const Frustum frustum = Frustum::FromMatrix(viewProj);
  const uint64_t frame = Time::frameCount();
  if (backend.readsDrawLists()) {
    CollectLights(pass);
    // Cull, flag, call back. Callbacks may create, destroy or render other cameras (mirrors).
    const std::vector<Ref<Renderer>> seen = CullRenderers(cam, frustum, frame);
    CallWillRenderObject(seen);
    current_ = &cam;
    // Coarser copies only where pixels are drawn: headless, they would cost time and memory for nothing.
    CollectDrawItems(cam, seen, frame, backend.drawsPixels(), pass);
    SortDrawItems(pass);
    CollectParticles(cam, frustum, pass);
  } else {
    RememberView(cam, frustum, frame);
    current_ = &cam;
  }
  std::vector<RenderHook*> hooks = hooks_;
  for (RenderHook* h : hooks) h->CollectWorldUi(cam, viewProj, pass.worldUi);

  backend.DrawPass(pass);
  if (pass.target) pass.target->MarkRendered();
  if (standalone) backend.EndFrame();
  current_ = previous;
  --depth_;
}

void RenderSystem::CollectLights(RenderPass& pass) const {
  for (Light* l : lights_) {
    if (!l->isActiveAndEnabled()) continue;
    LightData d;
    d.directional = l->type == LightType::Directional;
    d.direction = l->transform().forward();
    d.position = l->transform().position();
    d.color = l->color;
    d.intensity = l->intensity;
    d.range = l->range;
    if (d.directional) pass.lights.insert(pass.lights.begin(), d); else pass.lights.push_back(d);
  }
}

std::vector<Ref<Renderer>> RenderSystem::CullRenderers(const Camera& cam, const Frustum& frustum, uint64_t frame) {
  std::vector<Ref<Renderer>> seen;
  for (Renderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    if ((cam.cullingMask & (1u << (r->gameObject()->layer() & 31))) == 0) continue;
    if (!frustum.Intersects(r->bounds())) continue;
    r->visibleFrame_ = frame;
    seen.emplace_back(r);
  }
  return seen;
}

void RenderSystem::CollectParticles(const Camera& cam, const Frustum& frustum, RenderPass& pass) {
  for (ParticleSystem* p : particles_) {
    if (!p->isActiveAndEnabled() || p->particleCount() == 0 || !p->material) continue;
    if ((cam.cullingMask & (1u << (p->gameObject()->layer() & 31))) == 0) continue;
    if (!frustum.Intersects(p->bounds())) continue;
    BuildParticles(*p, cam, pass.view, pass.dynamic);
  }
  std::sort(pass.dynamic.begin(), pass.dynamic.end(), [](const DynamicDraw& a, const DynamicDraw& b) { return a.depth > b.depth; });
}

void RenderSystem::BuildParticles(ParticleSystem& ps, const Camera&, const glm::mat4& view, std::vector<DynamicDraw>& out) {
  DynamicDraw d;
  d.material = ps.material.get();
  glm::mat4 camToWorld = glm::inverse(view);
  glm::vec3 right = glm::vec3(camToWorld[0]), up = glm::vec3(camToWorld[1]);
  glm::vec3 camPos = glm::vec3(camToWorld[3]), fwd = -glm::vec3(camToWorld[2]);
  const bool local = ps.simulationSpace == ParticleSystem::Space::Local;
  const glm::mat4& toWorld = ps.transform().localToWorldMatrix();
  d.vertices.reserve(ps.particles().size() * 4);
  float depthSum = 0.0f;
  for (const auto& p : ps.particles()) {
    glm::vec3 c = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    float size = p.size * (ps.sizeOverLifetimeStart + (ps.sizeOverLifetimeEnd - ps.sizeOverLifetimeStart) * t) * 0.5f;
    Color tint = Color::Lerp(ps.colorOverLifetimeStart, ps.colorOverLifetimeEnd, t);
    glm::vec4 col = (p.color * tint).vec4();
    float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    glm::vec3 r = (right * cs + up * sn) * size, u = (up * cs - right * sn) * size;
    d.vertices.push_back({c - r + u, {0, 1}, col});
    d.vertices.push_back({c + r + u, {1, 1}, col});
    d.vertices.push_back({c + r - u, {1, 0}, col});
    d.vertices.push_back({c - r - u, {0, 0}, col});
    depthSum += glm::dot(c - camPos, fwd);
  }
  d.depth = ps.particles().empty() ? 0.0f : depthSum / static_cast<float>(ps.particles().size());
  out.push_back(std::move(d));
}

void RenderSystem::RememberView(const Camera& cam, const Frustum& frustum, uint64_t frame) {
  // Views older than the last rendered frame answer nothing; cameras drawn by hand between frames
  // must not pile them up.
  std::erase_if(views_, [&](const View& v) { return v.frame < lastRenderedFrame_; });
  views_.push_back(View{frustum, cam.cullingMask, frame});
  std::vector<Ref<Renderer>> seen;
  for (Renderer* r : renderers_) {
    if (!r->isActiveAndEnabled() || !r->HasRenderListener()) continue;
    if ((cam.cullingMask & (1u << (r->gameObject()->layer() & 31))) == 0) continue;
    if (frustum.Intersects(r->bounds())) seen.emplace_back(r);
  }
  CallWillRenderObject(seen);
}

bool RenderSystem::InRememberedView(const Renderer& r) const {
  if (views_.empty() || !r.isActiveAndEnabled()) return false;
  const uint32_t layerBit = 1u << (r.gameObject()->layer() & 31);
  bool boundsKnown = false;
  Bounds box;
  for (const View& v : views_) {
    if (v.frame < lastRenderedFrame_ || (v.cullingMask & layerBit) == 0) continue;
    if (!boundsKnown) {
      box = r.bounds();
      boundsKnown = true;
    }
    if (v.frustum.Intersects(box)) return true;
  }
  return false;
}

void RenderSystem::ReleaseNewMeshes() {
  for (const Ref<Renderer>& ref : newRenderers_) {
    if (!ref) continue;
    const Mesh* mesh = ref->drawMesh();
    if (mesh && !mesh->keepReadable) const_cast<Mesh*>(mesh)->ReleaseArrays();
  }
  newRenderers_.clear();
}
