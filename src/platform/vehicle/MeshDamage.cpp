/*
 * Turns each impact of the car into one world-space push and applies it, with linear falloff, to
 * nearby mesh vertices and child nodes. Gather records how each mesh and node started;
 * ProcessImpact moves them away from those records, Update moves them back while repairing is set,
 * and IsRepaired compares against them. Every limit is measured from the records, so they have to
 * be taken while the body is undamaged.
 */
#include "platform/vehicle/MeshDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/WheelCollider.h"

namespace {
// Metres a vertex at the impact point moves per m/s of impact with multiplier 1.
constexpr float kDentPerSpeed = 0.02f;

// Limits the total distance from the undamaged place rather than one move, so repeated hits cannot
// add up past it. With a limit of 0.3, an offset of 0.5 is scaled by 0.6 and keeps its direction.
glm::vec3 ClampOffset(const glm::vec3& value, const glm::vec3& original, float maxDistance) {
  const glm::vec3 d = value - original;
  const float len = glm::length(d);
  return len > maxDistance && len > 0.0f ? original + d * (maxDistance / len) : value;
}

bool UnderWheel(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject()->GetComponent<WheelCollider>()) return true;
  return false;
}
}  // namespace

// The mesh and node records, the controller and the repair flag are left out: they belong to the
// source car, and the copy builds its own in Start.
MeshDamage::MeshDamage(const MeshDamage& other)
    : Component(other),
      minVelocity(other.minVelocity),
      deformationMultiplier(other.deformationMultiplier),
      damageRadius(other.damageRadius),
      nodeDamageRadius(other.nodeDamageRadius),
      maxDisplacement(other.maxDisplacement),
      maxNodeRotation(other.maxNodeRotation),
      repairSpeed(other.repairSpeed),
      meshes(other.meshes),
      nodes(other.nodes) {}

// The copied lists still refer to the source car's parts. Once Gather has filled them they are no
// longer empty, so the copy does not search again and depends on this remapping.
void MeshDamage::OnClone(const CloneMap& map) {
  for (auto& m : meshes) m = map.Remap(m);
  for (auto& n : nodes) n = map.Remap(n);
}

void MeshDamage::Start() {
  Gather();
  controller_ = GetComponentInParent<VehicleController>();
  if (controller_)
    impactSubscription_ = controller_->onImpact.Subscribe(this, [this](const VehicleImpact& impact) {
      // The subscription lasts until OnDestroy, so a disabled component still gets the event and
      // has to turn it away here.
      if (isActiveAndEnabled()) ProcessImpact(impact);
    });
}

void MeshDamage::OnDestroy() {
  if (controller_) controller_->onImpact.Unsubscribe(impactSubscription_);
}

void MeshDamage::Gather() {
  if (meshes.empty())
    for (MeshFilter* f : gameObject()->GetComponentsInChildren<MeshFilter>(true))
      if (!UnderWheel(*f->gameObject())) meshes.emplace_back(f);
  meshRecords_.clear();
  for (auto& f : meshes) {
    if (!f || !f->sharedMesh) continue;
    // A mesh the car already owns is dented in place, so its vertices are copied now; a shared one
    // is itself the undamaged record.
    if (f->hasOwnMesh()) {
      meshRecords_.push_back({f, f->sharedMesh, nullptr, f->sharedMesh->vertices});
    } else {
      meshRecords_.push_back({f, nullptr, f->sharedMesh, {}});
    }
  }
  if (nodes.empty())
    for (Transform* child : transform().children()) {
      GameObject* go = child->gameObject();
      if (UnderWheel(*go) || go->GetComponent<RigidBody>()) continue;
      nodes.emplace_back(go);
    }
  nodeRecords_.clear();
  // Poses are kept relative to the parent, so driving the car does not change them.
  for (auto& n : nodes)
    if (n) nodeRecords_.push_back({n, n->transform().localPosition(), n->transform().localRotation()});
}

void MeshDamage::ProcessImpact(const VehicleImpact& impact) {
  const float speed = glm::length(impact.localVelocity);
  if (!std::isfinite(speed) || speed < minVelocity) return;
  // Covers a direct call made before Start has filled the records.
  if (meshRecords_.empty() && nodeRecords_.empty()) Gather();
  const Transform& car = transform();
  // The body gives way against the direction it hit with.
  const glm::vec3 pushWorld = -car.TransformDirection(impact.localVelocity / speed);
  // At 10 m/s and multiplier 1 the centre moves 0.2 m; with a radius of 0.6, a vertex 0.3 m away
  // gets half of that, 0.1 m.
  const float dent = speed * std::max(0.0f, deformationMultiplier) * kDentPerSpeed;
  const float maxMove = std::max(0.0f, maxDisplacement);

  if (damageRadius > 0.0f)
    for (MeshRecord& r : meshRecords_) {
      if (!r.filter) continue;
      const std::vector<glm::vec3>& original = r.original();
      const Mesh& current = r.mesh ? *r.mesh : *r.pristine;
      // Vertices are matched to their undamaged places by index, which means nothing once the
      // counts differ.
      if (current.vertices.size() != original.size()) continue;
      const Transform& mt = r.filter->transform();
      const glm::vec3 center = mt.InverseTransformPoint(impact.position);
      const glm::vec3 push = mt.InverseTransformDirection(pushWorld);
      const float radiusSq = damageRadius * damageRadius;
      bool moved = false;
      // When the copy is taken partway through, `current` still refers to the shared mesh. That
      // holds because each vertex is visited once, before its own move.
      for (size_t i = 0; i < current.vertices.size(); ++i) {
        const glm::vec3 d = current.vertices[i] - center;
        const float distSq = glm::dot(d, d);
        if (distSq >= radiusSq) continue;
        if (!r.mesh) {
          // The first dent of this mesh: the car takes its own copy, unless its mesh was swapped meanwhile.
          if (r.filter->sharedMesh != r.pristine) break;
          r.mesh = r.filter->mesh();
        }
        glm::vec3& v = r.mesh->vertices[i];
        const float falloff = 1.0f - std::sqrt(distSq) / damageRadius;
        v = ClampOffset(v + push * (dent * falloff), original[i], maxMove);
        moved = true;
      }
      if (moved) {
        r.mesh->RecalculateBounds();
        r.mesh->MarkModified();
      }
    }

  for (NodeRecord& r : nodeRecords_) {
    if (!r.node || nodeDamageRadius <= 0.0f) continue;
    Transform& nt = r.node->transform();
    const float distance = glm::distance(nt.position(), impact.position);
    if (distance >= nodeDamageRadius) continue;
    const float falloff = 1.0f - distance / nodeDamageRadius;
    const Transform* parent = nt.parent();
    // Local positions are in the parent's space, so the push is turned into that space first.
    const glm::vec3 pushLocal = parent ? parent->InverseTransformDirection(pushWorld) : pushWorld;
    nt.SetLocalPosition(ClampOffset(nt.localPosition() + pushLocal * (dent * falloff), r.position, maxMove));
    const float angle = Random::Range(0.0f, std::max(0.0f, maxNodeRotation)) * falloff;
    glm::quat turned = nt.localRotation() * Math::AngleAxis(angle, Random::onUnitSphere());
    // Random turns from several hits add up, so the total is limited: with a maximum of 14
    // degrees, a total of 20 is cut to 0.7 of the way from the undamaged pose.
    const float total = Math::Angle(r.rotation, turned);
    if (total > maxNodeRotation && total > 0.0f) turned = Math::Slerp(r.rotation, turned, maxNodeRotation / total);
    nt.SetLocalRotation(turned);
  }
  onImpactProcessed.Invoke(impact);
}

void MeshDamage::Update() {
  // Nothing here clears the flag, so a dent made while it is set is pulled back too.
  if (!repairing) return;
  const float step = std::max(0.0f, repairSpeed) * Time::deltaTime();
  for (MeshRecord& r : meshRecords_) {
    if (!r.mesh) continue;  // never dented
    const std::vector<glm::vec3>& original = r.original();
    if (r.mesh->vertices.size() != original.size()) continue;
    bool moved = false;
    for (size_t i = 0; i < original.size(); ++i) {
      glm::vec3& v = r.mesh->vertices[i];
      // Skipping vertices that are already back leaves `moved` false for a finished mesh, which
      // then costs no bounds or upload work.
      if (v == original[i]) continue;
      v = Math::MoveTowards(v, original[i], step);
      moved = true;
    }
    if (moved) {
      r.mesh->RecalculateBounds();
      r.mesh->MarkModified();
    }
  }
  // Scales the turn so a full displacement and a full rotation take equally long: by default 0.3 m
  // at 0.5 m/s and 14 degrees both take 0.6 s. The lower bounds avoid a division by zero and keep
  // nodes turning when the rotation limit is 0.
  const float degreesStep = step / std::max(1e-3f, maxDisplacement) * std::max(1.0f, maxNodeRotation);
  for (NodeRecord& r : nodeRecords_) {
    if (!r.node) continue;
    Transform& nt = r.node->transform();
    if (nt.localPosition() != r.position) nt.SetLocalPosition(Math::MoveTowards(nt.localPosition(), r.position, step));
    if (nt.localRotation() != r.rotation)
      nt.SetLocalRotation(Math::RotateTowards(nt.localRotation(), r.rotation, degreesStep));
  }
}

// Positions must match exactly, while rotations get a small tolerance so that rounding does not
// keep the car counted as damaged.
bool MeshDamage::IsRepaired() const {
  for (const MeshRecord& r : meshRecords_)
    if (r.mesh && r.mesh->vertices != r.original()) return false;
  for (const NodeRecord& r : nodeRecords_)
    if (r.node && (r.node->transform().localPosition() != r.position ||
                   Math::Angle(r.node->transform().localRotation(), r.rotation) > 1e-3f))
      return false;
  return true;
}
