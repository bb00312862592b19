/*
 * Decides each frame which wheels slide and turns the slides into pieces of mark and puffs of
 * smoke. TireEffects::Update copies the controller's wheel contacts, tests their slip and calls
 * the output; the scene output passes marks to one SkidMarks mesh shared by the cars and smoke to
 * a particle system under the car. SkidMarks keeps its pieces in a ring and updates the mesh's
 * bounds once in LateUpdate. Wheel states are matched to contacts by index, so both lists must
 * have the same size before the wheels are walked.
 */
#include "platform/vehicle/TireEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/ParticlePreset.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

namespace {
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// ---- skid marks -------------------------------------------------------------------------------------------

SkidMarks& SkidMarks::Instance() {
  // The cached reference is checked on each call, so marks destroyed with their scene are looked
  // up or made again.
  static Ref<SkidMarks> cached;
  if (cached.alive()) return *cached;
  if (SkidMarks* found = FindObjectOfType<SkidMarks>()) {
    cached = found;
    return *found;
  }
  GameObject* go = GameObject::Create("SkidMarks");
  SkidMarks* marks = go->AddComponent<SkidMarks>();
  cached = marks;
  return *marks;
}

void SkidMarks::Awake() {
  mesh_ = std::make_shared<Mesh>();
  mesh_->name = "SkidMarks";
  mesh_->allowLod = false;  // rewritten piece by piece; a coarse copy would lose the thin strips
  auto* filter = gameObject()->GetComponent<MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
  filter->sharedMesh = mesh_;
  auto* renderer = gameObject()->GetComponent<MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
  auto material = Material::Create("Unlit", "SkidMarks", Color(0.04f, 0.04f, 0.045f, 0.75f));
  material->blendMode = BlendMode::AlphaBlend;
  renderer->SetSharedMaterial(material);
}

// Writes one quad, four vertices and six indices, into the slot at next_. The arrays grow only
// until the ring has gone round once: with 2000 segments they stop at 8000 vertices and 12000
// indices.
void SkidMarks::AddSegment(glm::vec3 from, glm::vec3 to, glm::vec3 normal, float width, float intensity) {
  if (!mesh_ || maxSegments <= 0) return;
  glm::vec3 along = to - from;
  float length = glm::length(along);
  // Written as a negated comparison so that a NaN length is rejected along with a tiny one.
  if (!(length > 1e-4f)) return;
  along /= length;
  glm::vec3 side = glm::cross(normal, along);
  // A normal that is zero or runs along the piece gives no sideways direction to widen it in.
  if (glm::length(side) < 1e-4f) return;
  side = glm::normalize(side) * (width * 0.5f);
  // Each piece reaches a little past its ends so the pieces of a curving mark overlap without gaps.
  glm::vec3 a = from - along * (width * 0.25f), b = to + along * (width * 0.25f);
  const glm::vec3 corners[4] = {a - side, a + side, b + side, b - side};
  const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Mesh& m = *mesh_;
  size_t slot = size_t(next_);
  if (m.vertices.size() < (slot + 1) * 4) {
    m.vertices.resize((slot + 1) * 4);
    m.normals.resize((slot + 1) * 4);
    m.uv.resize((slot + 1) * 4);
    m.colors.resize((slot + 1) * 4);
    m.indices.resize((slot + 1) * 6);
  }
  // Intensity travels in the vertex alpha; the lower bound keeps a weak piece from vanishing
  // entirely.
  glm::vec4 color(1.0f, 1.0f, 1.0f, std::clamp(intensity, 0.05f, 1.0f));
  for (size_t k = 0; k < 4; ++k) {
    m.vertices[slot * 4 + k] = corners[k];
    m.normals[slot * 4 + k] = normal;
    m.uv[slot * 4 + k] = uvs[k];
    m.colors[slot * 4 + k] = color;
  }
  // Clockwise seen from above (the normal's side).
  const uint32_t base = uint32_t(slot * 4);
  const uint32_t tri[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  for (size_t k = 0; k < 6; ++k) m.indices[slot * 6 + k] = tri[k];
  // After the last slot this returns to 0, where the oldest piece is overwritten next.
  next_ = (next_ + 1) % maxSegments;
  count_ = std::min(count_ + 1, maxSegments);
  dirty_ = true;
}

void SkidMarks::LateUpdate() {
  // Once a frame, however many wheels laid a piece: the bounds walk the whole mesh.
  if (!dirty_ || !mesh_) return;
  mesh_->RecalculateBounds();
  mesh_->MarkModified();
  dirty_ = false;
}

// ---- the scene's output ------------------------------------------------------------------------------------

SceneTireEffectsOutput::SceneTireEffectsOutput(GameObject& car) {
  // A child that is already there, such as one brought along by a copied car, is reused, and a
  // particle system found on it keeps its own settings.
  Transform* existing = car.transform().Find("TireSmoke");
  GameObject* holder = existing ? existing->gameObject() : GameObject::Create("TireSmoke", &car.transform());
  if (!existing) holder->SetLayer(car.layer());
  ParticleSystem* ps = holder->GetComponent<ParticleSystem>();
  if (!ps) {
    ps = holder->AddComponent<ParticleSystem>();
    // Grey-white smoke that rises slowly, spreads and thins out; emitted only where a tyre slips.
    ParticlePreset{.loop = false, .playOnAwake = false,
                   .startLifetime = {1.2f, 2.4f}, .startSpeed = {0.4f, 1.4f}, .startSize = {0.5f, 0.9f},
                   .startColor = Color(0.85f, 0.85f, 0.85f, 0.55f), .startColor2 = Color(0.7f, 0.7f, 0.72f, 0.45f),
                   .gravityModifier = -0.05f, .drag = 0.8f, .maxParticles = 400,
                   .simulationSpace = ParticleSystem::Space::World,
                   .rateOverTime = 0.0f,
                   .shape = ParticleSystem::Shape::Hemisphere, .shapeRadius = 0.25f,
                   .colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f), .sizeOverLifetimeEnd = 3.5f}
        .Apply(*ps);
    ps->Stop(true);
  }
  smoke_ = ps;
}

void SceneTireEffectsOutput::AddSkidSegment(int, glm::vec3 from, glm::vec3 to, glm::vec3 normal, float width,
                                            float intensity) {
  SkidMarks::Instance().AddSegment(from, to, normal, width, intensity);
}

// The intensity goes unused because the caller has already scaled the count by it.
void SceneTireEffectsOutput::EmitSmoke(glm::vec3 position, int count, float) {
  ParticleSystem* ps = smoke_.get();
  if (!ps || !ps->isActiveAndEnabled()) return;
  // One system serves all the car's wheels, so it is moved to the wheel before each burst. The
  // preset simulates in world space, which leaves earlier smoke where it was.
  ps->transform().SetPosition(position);
  ps->Emit(count);
}

// ---- tire effects ------------------------------------------------------------------------------------------

TireEffects::TireEffects(const TireEffects& other)
    : Component(other),
      slipThreshold(other.slipThreshold),
      slipRelease(other.slipRelease),
      fullSlip(other.fullSlip),
      markWidth(other.markWidth),
      markSegmentLength(other.markSegmentLength),
      markLift(other.markLift),
      smokePerSecond(other.smokePerSecond),
      // A copied car gets its own smoke (made in its Awake); an output the game set is shared.
      output(dynamic_cast<SceneTireEffectsOutput*>(other.output.get()) ? nullptr : other.output) {}

// Combines both directions as a vector length: slips of 3 and 4 m/s give 5.
float TireEffects::Slip(int wheel) const {
  if (wheel < 0 || size_t(wheel) >= wheels.size()) return 0.0f;
  const WheelContact& w = wheels[size_t(wheel)];
  if (!w.grounded) return 0.0f;
  float s = std::sqrt(w.forwardSlip * w.forwardSlip + w.sidewaysSlip * w.sidewaysSlip);
  return std::isfinite(s) ? s : 0.0f;
}

bool TireEffects::IsSliding(int wheel) const {
  return wheel >= 0 && size_t(wheel) < state_.size() && state_[size_t(wheel)].sliding;
}

void TireEffects::ReadController() {
  VehicleController* c = controller_.get();
  // Without a controller the contacts written by hand stay as they are.
  if (!c) return;
  const auto& source = c->wheels();
  wheels.resize(source.size());
  // A controller that does not step (switched off, or the car moved kinematically) keeps its wheels' last
  // contacts: they are not touching anything now, so they lay nothing.
  const RigidBody* body = c->rigidBody();
  if (!c->isActiveAndEnabled() || !body || body->isKinematic()) {
    for (WheelContact& w : wheels) w = WheelContact{};
    return;
  }
  for (size_t i = 0; i < source.size(); ++i) {
    WheelContact& w = wheels[i];
    const WheelCollider* wc = source[i].get();
    if (!wc) {
      w = WheelContact{};  // a lost wheel leaves no mark
      continue;
    }
    w.grounded = wc->state.grounded;
    w.point = wc->state.contactPoint;
    w.normal = wc->state.contactNormal;
    w.forwardSlip = wc->state.longitudinalSlip;
    w.sidewaysSlip = wc->state.lateralSlip;
  }
}

void TireEffects::Update() {
  // A controller added to the car after this component is picked up now and then.
  if (!controller_ && Time::frameCount() % 30 == 0) controller_ = GetComponent<VehicleController>();
  ReadController();
  // Open marks are ended under their old wheel numbers before the states are replaced.
  if (state_.size() != wheels.size()) {
    EndAll();
    state_.assign(wheels.size(), WheelState{});
  }
  const float dt = Time::deltaTime();
  // The lower bound keeps the intensity division valid when fullSlip is not above slipThreshold.
  const float range = std::max(fullSlip - slipThreshold, 0.01f);
  for (size_t i = 0; i < wheels.size(); ++i) {
    const WheelContact& w = wheels[i];
    WheelState& st = state_[i];
    float slip = Slip(int(i));
    // A contact with a non-finite point or normal counts as off the ground, since a single such
    // corner would spoil the bounds of the shared mesh.
    bool grounded = w.grounded && Finite(w.point) && Finite(w.normal);
    // With the default limits, a slip of 2.5 keeps a sliding wheel sliding but does not start a
    // rolling one.
    bool sliding = grounded && (st.sliding ? slip > slipRelease : slip > slipThreshold);
    if (!sliding) {
      if (st.sliding && output) output->EndSkid(int(i));
      // Forgetting the last point makes the next slide start afresh instead of drawing a strip
      // across the gap.
      st = WheelState{};
      continue;
    }
    st.sliding = true;
    // Measured from the release limit: by default a slip of 5.7 gives (5.7 - 2.2) / 7 = 0.5.
    float intensity = std::clamp((slip - slipRelease) / range, 0.05f, 1.0f);
    glm::vec3 n = glm::length(w.normal) > 1e-4f ? glm::normalize(w.normal) : glm::vec3(0, 1, 0);
    glm::vec3 at = w.point + n * markLift;
    // The mark is laid in pieces of about markSegmentLength, so a slow slide does not make a piece a frame.
    if (!st.hasLast) {
      // The first sliding frame only sets the starting point, so a slide shorter than one piece
      // leaves no mark.
      st.last = at;
      st.hasLast = true;
    } else if (glm::length(at - st.last) >= markSegmentLength) {
      if (output) output->AddSkidSegment(int(i), st.last, at, n, markWidth, intensity);
      // Counted even when there is no output, as the smoke is below.
      ++segmentsLaid_;
      st.last = at;
    }
    // Carries fractions of a particle between frames. At 40 per second, intensity 0.5 and 0.02 s
    // frames the debt grows by 0.4; the third frame reaches 1.2, emits one puff and keeps 0.2.
    st.smokeDebt += smokePerSecond * intensity * dt;
    int puffs = int(st.smokeDebt);
    if (puffs > 0) {
      st.smokeDebt -= float(puffs);
      if (output) output->EmitSmoke(w.point, puffs, intensity);
      smokeEmitted_ += puffs;
    }
  }
}

void TireEffects::EndAll() {
  for (size_t i = 0; i < state_.size(); ++i) {
    if (state_[i].sliding && output) output->EndSkid(int(i));
    state_[i] = WheelState{};
  }
}

void TireEffects::Awake() {
  // An output set beforehand is kept. A copied car arrives here with none if its source used the
  // scene output, and so gets smoke under its own object.
  if (!output) output = std::make_shared<SceneTireEffectsOutput>(*gameObject());
  controller_ = GetComponent<VehicleController>();
}

void TireEffects::Start() {
  // Finds a controller added after Awake without waiting for the periodic search in Update.
  if (!controller_) controller_ = GetComponent<VehicleController>();
}

// Update stops running while disabled, so open marks are ended here; otherwise a wheel still
// sliding on return would be joined to its old point.
void TireEffects::OnDisable() { EndAll(); }
