#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavigationSystem.h"

namespace {
constexpr int kMaxCorners = 32;
constexpr float kArrived = 0.01f;  // metres
}  // namespace

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      radius(other.radius),
      speed(other.speed),
      acceleration(other.acceleration),
      stoppingDistance(other.stoppingDistance),
      height(other.height),
      avoidancePriority(other.avoidancePriority),
      autoBraking(other.autoBraking),
      isStopped(other.isStopped),
      braking(other.braking),
      cornerSpeed(other.cornerSpeed) {}

void NavMeshAgent::OnEnable() { Engine::GetOrAddSystem<NavigationSystem>().Register(this); }

void NavMeshAgent::OnDisable() {
  if (NavigationSystem* system = Engine::GetSystem<NavigationSystem>()) system->Unregister(this);
}

bool NavMeshAgent::Sync() {
  NavigationSystem* system = Engine::GetSystem<NavigationSystem>();
  std::shared_ptr<NavMesh> mesh = system ? system->mesh() : nullptr;
  if (mesh != mesh_) {
    // A new level: polygon ids of the old mesh mean nothing here.
    mesh_ = mesh;
    polys_.clear();
    pathDirty_ = hasDestination_;
    placedVersion_ = ~0ull;
  }
  if (!mesh_) {
    onMesh_ = false;
    return false;
  }
  const Transform& t = transform();
  if (t.changeVersion() == placedVersion_) return onMesh_;
  placedVersion_ = t.changeVersion();
  const glm::vec3 p = t.position();
  NavPoint hit;
  const float reach = std::max(radius, 0.1f);
  onMesh_ = mesh_->SamplePosition(p, reach + height, hit) &&
            glm::length(glm::vec2(hit.position.x - p.x, hit.position.z - p.z)) <= reach &&
            std::abs(hit.position.y - p.y) <= height;
  if (onMesh_) current_ = hit;
  return onMesh_;
}

bool NavMeshAgent::isOnNavMesh() { return Sync(); }

bool NavMeshAgent::SetDestination(glm::vec3 target) {
  if (!Sync()) return false;
  NavPoint snapped;
  if (!mesh_->SamplePosition(target, mesh_->snapDistance(), snapped)) return false;
  if (!hasDestination_ || glm::distance(snapped.position, target_) > kArrived) pathDirty_ = true;
  destination_ = target;
  target_ = snapped.position;
  hasDestination_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  pathDirty_ = false;
  polys_.clear();
  corners_.clear();
  remaining_ = 0.0f;
  pathStatus_ = NavPathStatus::Invalid;
}

bool NavMeshAgent::Warp(glm::vec3 position) {
  transform().SetPosition(position);
  if (!Sync()) return false;
  transform().SetPosition(current_.position);
  placedVersion_ = transform().changeVersion();
  pathDirty_ = hasDestination_;
  return true;
}

glm::vec3 NavMeshAgent::steeringTarget() const {
  if (corners_.size() >= 2) return corners_[1];
  return hasDestination_ ? target_ : current_.position;
}

void NavMeshAgent::Replan() {
  pathDirty_ = false;
  NavPoint snapped;
  if (!mesh_->SamplePosition(target_, mesh_->snapDistance(), snapped)) {
    polys_.clear();
    pathStatus_ = NavPathStatus::Invalid;
    return;
  }
  pathStatus_ = mesh_->FindPolyPath(current_, snapped, polys_);
}

void NavMeshAgent::UpdateCorners() {
  corners_.clear();
  remaining_ = 0.0f;
  if (!hasDestination_) return;
  if (pathDirty_ || polys_.empty()) {
    Replan();
  } else {
    // Keep the path while the agent stands on it, dropping what lies behind; anywhere else, plan anew.
    auto at = std::find(polys_.begin(), polys_.end(), current_.poly);
    if (at == polys_.end()) {
      Replan();
    } else {
      polys_.erase(polys_.begin(), at);
    }
  }
  if (polys_.empty()) return;
  mesh_->StraightPath(current_.position, target_, polys_, corners_, kMaxCorners);
  for (std::size_t i = 0; i + 1 < corners_.size(); ++i) remaining_ += glm::distance(corners_[i], corners_[i + 1]);
}

float NavMeshAgent::PlannedBraking(float accel) const {
  const float rate = std::isfinite(braking) && braking > 0.0f ? braking : accel;
  return std::min(rate, accel);
}

float NavMeshAgent::CornerSpeed(float turnRadians, float rightAngleSpeed) {
  // A turn is driven on a curve whose radius goes with 1 / (1 - cos turn): a right angle on the radius its
  // speed is set for, a gentle bend on a much wider one, at the same sideways acceleration.
  const float bend = 1.0f - std::cos(std::min(turnRadians, 3.14159265f));
  if (bend < 1e-4f || !std::isfinite(rightAngleSpeed)) return 1e30f;
  return std::max(rightAngleSpeed, 0.5f) / std::sqrt(bend);
}

float NavMeshAgent::CornerSpeedLimit(float slowing) const {
  if (corners_.size() < 3 || !(slowing > 0.0f)) return 1e30f;
  float limit = 1e30f;
  float along = glm::distance(current_.position, corners_[1]);
  for (std::size_t i = 1; i + 1 < corners_.size() && along < kCornerLookAhead; ++i) {
    // The turn at corner i, with the corners that follow it closely (a street corner rounded by a few
    // corners of the path is one turn).
    glm::vec3 in = corners_[i] - corners_[i - 1];
    in.y = 0.0f;
    float turn = 0.0f;
    float run = 0.0f;
    for (std::size_t j = i; j + 1 < corners_.size() && run < kCornerSpan; ++j) {
      glm::vec3 out = corners_[j + 1] - corners_[j];
      out.y = 0.0f;
      const float li = glm::length(in), lo = glm::length(out);
      if (li > 1e-3f && lo > 1e-3f) turn += std::acos(std::clamp(glm::dot(in, out) / (li * lo), -1.0f, 1.0f));
      run += lo;
      in = out;
    }
    const float v = CornerSpeed(turn, cornerSpeed);
    limit = std::min(limit, std::sqrt(v * v + 2.0f * slowing * along));
    along += glm::distance(corners_[i], corners_[i + 1]);
  }
  return limit;
}

float NavMeshAgent::FacingSpeedLimit(glm::vec3 toCorner) const {
  if (!transform().parent()) return 1e30f;
  glm::vec3 facing = transform().forward();
  facing.y = 0.0f;
  toCorner.y = 0.0f;
  const float lf = glm::length(facing), lc = glm::length(toCorner);
  if (lf < 1e-3f || lc < 1e-3f) return 1e30f;
  const float turn = std::acos(std::clamp(glm::dot(facing, toCorner) / (lf * lc), -1.0f, 1.0f));
  return CornerSpeed(turn, cornerSpeed);
}

float NavMeshAgent::YieldSpeed(glm::vec3 direction, float desiredSpeed, const std::vector<NavMeshAgent*>& others,
                               float& room) const {
  const glm::vec3 here = current_.position;
  const float slowing = PlannedBraking(std::max(acceleration, 0.0f));
  const auto self = std::find(others.begin(), others.end(), this);
  for (auto it = others.begin(); it != others.end(); ++it) {
    const NavMeshAgent* other = *it;
    if (other == this || other->avoidancePriority > avoidancePriority || !other->onMesh_) continue;
    const glm::vec3 there = other->transform().position();
    glm::vec3 offset = there - here;
    offset.y = 0.0f;
    const float ahead = glm::dot(offset, direction);
    if (ahead <= 0.0f) continue;
    const float gap = std::max(radius, 0.0f) + std::max(other->radius, 0.0f);
    const float lateral = glm::length(offset - direction * ahead);
    if (lateral >= gap || ahead > gap + desiredSpeed * desiredSpeed / std::max(2.0f * slowing, 1e-3f) + gap) continue;
    if (other->avoidancePriority == avoidancePriority && GoesFirst(*other, lateral, it < self)) continue;
    // Follow it: its speed along our way, plus what still lets us stop short of it.
    const float itsSpeed = std::max(0.0f, glm::dot(other->velocity_, direction));
    desiredSpeed = std::min(desiredSpeed, itsSpeed + std::sqrt(2.0f * slowing * std::max(0.0f, ahead - gap)));
    room = std::min(room, std::max(0.0f, ahead - gap));
  }
  return desiredSpeed;
}

bool NavMeshAgent::GoesFirst(const NavMeshAgent& other, float itsLateral, bool itsTurnFirst) const {
  // Two agents each standing in the other's way would wait for each other for good (two cars nosing into
  // the same corner, or meeting where one has strayed toward the other's lane). The one standing more
  // squarely in the other's way goes first, and the other yields to it; on a tie, the one that comes first
  // in the frame's order goes first.
  if (!other.hasWay_) return false;
  glm::vec3 back = current_.position - other.transform().position();
  back.y = 0.0f;
  const float ahead = glm::dot(back, other.way_);
  if (ahead <= 0.0f) return false;
  const float gap = std::max(radius, 0.0f) + std::max(other.radius, 0.0f);
  const float myLateral = glm::length(back - other.way_ * ahead);
  const float itsSpeed = glm::length(other.velocity_);
  const float itsSlowing = std::max(other.PlannedBraking(std::max(other.acceleration, 0.0f)), 1e-3f);
  if (myLateral >= gap || ahead > gap + itsSpeed * itsSpeed / (2.0f * itsSlowing) + gap) return false;
  constexpr float kTie = 1e-3f;  // m
  if (std::abs(myLateral - itsLateral) > kTie) return myLateral < itsLateral;
  return !itsTurnFirst;
}

void NavMeshAgent::UpdateAgent(float dt, const std::vector<NavMeshAgent*>& others) {
  if (!Sync() || !(dt > 0.0f)) return;
  UpdateCorners();
  // Settings from data may be nonsense: a negative or non-finite speed or acceleration means none.
  const float topSpeed = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
  const float accel = std::isfinite(acceleration) ? std::max(acceleration, 0.0f) : 0.0f;
  const float stopAt = std::isfinite(stoppingDistance) ? std::max(stoppingDistance, 0.0f) : 0.0f;

  glm::vec3 desired(0.0f);
  glm::vec3 toCorner(0.0f);
  glm::vec3 yieldDirection(0.0f);
  float room = 1e30f;  // how far it may go along yieldDirection this frame
  float cornerDistance = 0.0f;
  hasWay_ = hasWay_ && hasPath() && !isStopped;  // one standing still heads nowhere: it is waited for
  if (hasPath() && !isStopped) {
    toCorner = corners_[1] - current_.position;
    cornerDistance = glm::length(toCorner);
    if (cornerDistance > 1e-5f) {
      float desiredSpeed = topSpeed;
      const float beyondStop = remaining_ - stopAt;
      const float slowing = PlannedBraking(accel);
      if (autoBraking) {
        desiredSpeed = std::min(topSpeed, std::sqrt(2.0f * slowing * std::max(0.0f, beyondStop)));
      } else if (beyondStop <= 0.0f) {
        desiredSpeed = 0.0f;
      }
      desiredSpeed = std::min(desiredSpeed, CornerSpeedLimit(slowing));
      desiredSpeed = std::min(desiredSpeed, FacingSpeedLimit(toCorner));
      const glm::vec3 direction = toCorner / cornerDistance;
      const glm::vec3 flat(direction.x, 0.0f, direction.z);
      if (glm::length(flat) > 1e-4f) {
        way_ = flat / glm::length(flat);
        hasWay_ = true;
      }
      if (others.size() > 1 && glm::length(flat) > 1e-4f) {
        yieldDirection = flat / glm::length(flat);
        desiredSpeed = YieldSpeed(yieldDirection, desiredSpeed, others, room);
      }
      desired = direction * desiredSpeed;
    }
  }
  glm::vec3 change = desired - velocity_;
  const float maxChange = accel * dt;
  const float changeLength = glm::length(change);
  if (changeLength > maxChange && changeLength > 0.0f) change *= maxChange / changeLength;
  velocity_ += change;
  if (glm::length(velocity_) < 1e-4f && glm::length(desired) == 0.0f) velocity_ = glm::vec3(0.0f);

  glm::vec3 step = velocity_ * dt;
  // Never run past the end of the path: the last leg ends at the destination.
  if (hasPath() && corners_.size() == 2 && glm::length(step) >= cornerDistance) {
    step = toCorner;
    if (autoBraking || stopAt >= remaining_) velocity_ = glm::vec3(0.0f);
  }
  // Braking is limited to the acceleration, so tracking the follow speed can lag a frame: never close in
  // past the room left, and move no faster than the agent really moved.
  const float advance = glm::dot(step, yieldDirection);
  if (advance > room) {
    step -= yieldDirection * (advance - room);
    velocity_ = step / dt;
  }
  if (glm::length(step) <= 0.0f) return;
  const NavPoint moved = mesh_->MoveAlongSurface(current_, current_.position + step, nullptr);
  current_ = moved;
  transform().SetPosition(current_.position);
  placedVersion_ = transform().changeVersion();
}
