#include "ai/AutopilotBrain.h"

#include <algorithm>
#include <cmath>

namespace {

glm::vec2 Flat(glm::vec3 v) { return {v.x, v.z}; }

float SignedAngleFlat(glm::vec2 from, glm::vec2 to) {
  // Positive when `to` is to the right of `from` seen from above (x right, z forward).
  float cross = from.y * to.x - from.x * to.y;
  float dot = glm::dot(from, to);
  return std::atan2(cross, dot) * 57.29578f;
}

// Closest point on segment ab to p, as a parameter t in [0, 1].
float ProjectOnSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  glm::vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 < 1e-6f) return 0.0f;
  return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

}  // namespace

void AutopilotBrain::SetPath(std::vector<glm::vec3> corners) {
  // The mesh bevels its corners, so one right-angle turn comes as two corners a metre or two apart, each
  // looking like a gentle bend. Close corners merge into one, so the planner sees the real turn.
  if (corners.size() >= 4) {
    std::vector<glm::vec3> merged{corners.front()};
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
      if (i + 2 < corners.size() && glm::distance(corners[i], corners[i + 1]) < tuning_.mergeCornersMeters) {
        merged.push_back((corners[i] + corners[i + 1]) * 0.5f);
        ++i;
      } else {
        merged.push_back(corners[i]);
      }
    }
    merged.push_back(corners.back());
    corners = std::move(merged);
  }
  // Navigation corners hug the inside of every turn, as close to the kerb as the mesh allows: a car at
  // speed would clip the kerb. Each inner corner moves out along its bisector, by more for sharper turns.
  if (corners.size() >= 3 && tuning_.cornerWidening > 0.0f) {
    std::vector<glm::vec3> widened = corners;
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
      glm::vec3 in = corners[i] - corners[i - 1], out = corners[i + 1] - corners[i];
      in.y = out.y = 0.0f;
      float li = glm::length(in), lo = glm::length(out);
      if (li < 0.5f || lo < 0.5f) continue;
      in /= li;
      out /= lo;
      glm::vec3 inward = out - in;  // points to the inside of the turn
      float sharpness = glm::length(inward) * 0.5f;  // sin of half the turn angle
      if (sharpness < 0.1f) continue;
      float shift = std::min(tuning_.cornerWidening * sharpness, 0.45f * std::min(li, lo));
      widened[i] = corners[i] - glm::normalize(inward) * shift;
    }
    corners = std::move(widened);
  }
  path_ = std::move(corners);
  segment_ = 0;
  stuckSincePath_ = 0;
  wantsNewPath_ = path_.size() < 2;
}

void AutopilotBrain::AdvanceSegment(glm::vec3 position) {
  glm::vec2 p = Flat(position);
  // Move on while the car is past the end of its segment or closer to the next one.
  while (segment_ + 2 < path_.size()) {
    glm::vec2 a = Flat(path_[segment_]), b = Flat(path_[segment_ + 1]), c = Flat(path_[segment_ + 2]);
    float t = ProjectOnSegment(p, a, b);
    glm::vec2 onAb = a + (b - a) * t;
    glm::vec2 onBc = b + (c - b) * ProjectOnSegment(p, b, c);
    if (t >= 0.999f || glm::distance(p, onBc) < glm::distance(p, onAb)) {
      ++segment_;
    } else {
      break;
    }
  }
}

glm::vec3 AutopilotBrain::LookAheadPoint(glm::vec3 position, float distance) const {
  glm::vec2 p = Flat(position);
  glm::vec2 a = Flat(path_[segment_]), b = Flat(path_[segment_ + 1]);
  float t = ProjectOnSegment(p, a, b);
  glm::vec3 cursor = path_[segment_] + (path_[segment_ + 1] - path_[segment_]) * t;
  float left = distance;
  for (size_t i = segment_ + 1; i < path_.size(); ++i) {
    float d = glm::length(Flat(path_[i] - cursor));
    if (d >= left) return cursor + (path_[i] - cursor) * (left / std::max(d, 1e-4f));
    left -= d;
    cursor = path_[i];
  }
  return path_.back();
}

float AutopilotBrain::CornerSpeed(size_t i) const {
  glm::vec2 in = Flat(path_[i] - path_[i - 1]), out = Flat(path_[i + 1] - path_[i]);
  if (glm::length(in) < 0.1f || glm::length(out) < 0.1f) return tuning_.cruiseSpeed;
  float turn = std::abs(SignedAngleFlat(in, out));
  // From cruise at a gentle bend down to the minimum at a right angle; slower still for hairpins.
  float k = std::clamp((turn - 10.0f) / 80.0f, 0.0f, 1.0f);
  float speed = tuning_.cruiseSpeed + (tuning_.minCornerSpeed - tuning_.cruiseSpeed) * k;
  if (turn > 100.0f) speed = tuning_.minCornerSpeed * 0.7f;
  return speed;
}

float AutopilotBrain::DesiredSpeed(const CarState& car) const {
  float desired = tuning_.cruiseSpeed;
  // The corner just passed still counts until the car is well out of it: the turn is not over at its apex.
  if (segment_ >= 1 && segment_ + 1 < path_.size() &&
      glm::length(Flat(car.position - path_[segment_])) < tuning_.cornerExitMeters) {
    desired = std::min(desired, CornerSpeed(segment_) + 1.5f);
  }
  float along = glm::length(Flat(path_[segment_ + 1] - car.position));
  for (size_t i = segment_ + 1; i + 1 < path_.size() && along < 120.0f; ++i) {
    float cornerSpeed = CornerSpeed(i);
    float reachable = std::sqrt(cornerSpeed * cornerSpeed + 2.0f * tuning_.brakeDecel * std::max(0.0f, along - 4.0f));
    desired = std::min(desired, reachable);
    along += glm::length(Flat(path_[i + 1] - path_[i]));
  }
  return desired;
}

DriveCommand AutopilotBrain::Tick(const CarState& car, float dt) {
  DriveCommand cmd;
  if (path_.size() < 2) {
    wantsNewPath_ = true;
    cmd.brake = 1.0f;
    return cmd;
  }

  if (reverseLeft_ > 0.0f) {
    reverseLeft_ -= dt;
    cmd.throttle = -1.0f;
    cmd.steering = reverseSteer_;
    return cmd;
  }

  AdvanceSegment(car.position);
  glm::vec2 p = Flat(car.position);
  glm::vec2 a = Flat(path_[segment_]), b = Flat(path_[segment_ + 1]);
  glm::vec2 nearest = a + (b - a) * ProjectOnSegment(p, a, b);
  if (glm::distance(p, nearest) > tuning_.offPathMeters) wantsNewPath_ = true;
  if (glm::distance(p, Flat(path_.back())) < tuning_.arriveMeters) wantsNewPath_ = true;

  float speed = car.forwardSpeed;
  float lookAhead = std::clamp(5.0f + 0.55f * std::abs(speed), 6.0f, 22.0f);
  glm::vec3 target = LookAheadPoint(car.position, lookAhead);
  glm::vec2 toTarget = Flat(target - car.position);
  glm::vec2 fwd = Flat(car.forward);
  float angle = glm::length(toTarget) > 0.1f && glm::length(fwd) > 0.1f ? SignedAngleFlat(fwd, toTarget) : 0.0f;
  cmd.steering = std::clamp(angle / tuning_.maxSteerDegrees, -1.0f, 1.0f);

  float desired = DesiredSpeed(car);
  // A target behind or far to the side: slow right down so the car can turn in.
  if (std::abs(angle) > 60.0f) desired = std::min(desired, tuning_.minCornerSpeed * 0.8f);
  float error = desired - speed;
  if (error > 0.0f) {
    cmd.throttle = std::clamp(error / 3.0f, 0.25f, 1.0f);
  } else if (error < -1.0f) {
    cmd.brake = std::clamp(-error / 6.0f, 0.1f, 1.0f);
  }

  // Stuck: throttle asked, hardly moving.
  if (cmd.throttle > 0.2f && std::abs(speed) < tuning_.stuckSpeed) {
    slowFor_ += dt;
    if (slowFor_ > tuning_.stuckSeconds) {
      slowFor_ = 0.0f;
      ++stuckCount_;
      ++stuckSincePath_;
      reverseLeft_ = tuning_.reverseSeconds;
      reverseSteer_ = cmd.steering >= 0.0f ? -1.0f : 1.0f;  // back out turning the other way
      if (stuckSincePath_ >= 3) wantsNewPath_ = true;
    }
  } else {
    slowFor_ = 0.0f;
  }
  return cmd;
}

int AutopilotBrain::PickPrey(const CarState& hunter, const std::vector<glm::vec3>& cars, float maxMeters,
                            const glm::vec3* previous, const std::vector<float>* streetMeters) {
  int best = -1;
  float bestScore = 0.0f;
  const glm::vec2 forward = Flat(hunter.forward);
  for (size_t i = 0; i < cars.size(); ++i) {
    const glm::vec2 to = Flat(cars[i] - hunter.position);
    const float distance = glm::length(to);
    if (distance > maxMeters) continue;
    float reach = distance;
    if (streetMeters) {
      if (i >= streetMeters->size() || (*streetMeters)[i] < 0.0f) continue;
      reach = std::max(distance, (*streetMeters)[i]);
    }
    const float facing = distance > 0.1f && glm::length(forward) > 0.1f ? glm::dot(to / distance, glm::normalize(forward)) : 1.0f;
    float score = reach * (2.0f - facing);  // 1x straight ahead, 2x to the side, 3x behind
    if (previous && glm::length(Flat(cars[i] - *previous)) < 12.0f) score *= 0.5f;
    if (best < 0 || score < bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}
