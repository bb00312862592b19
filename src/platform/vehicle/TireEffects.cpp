#include "platform/vehicle/TireEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace {
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

TireEffects::TireEffects(const TireEffects& other)
    : Component(other),
      slipThreshold(other.slipThreshold),
      slipRelease(other.slipRelease),
      fullSlip(other.fullSlip),
      markWidth(other.markWidth),
      markSegmentLength(other.markSegmentLength),
      markLift(other.markLift),
      smokePerSecond(other.smokePerSecond),
      output(other.output) {}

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

void TireEffects::Update() {
  if (state_.size() != wheels.size()) {
    EndAll();
    state_.assign(wheels.size(), WheelState{});
  }
  const float dt = Time::deltaTime();
  const float range = std::max(fullSlip - slipThreshold, 0.01f);
  for (size_t i = 0; i < wheels.size(); ++i) {
    const WheelContact& w = wheels[i];
    WheelState& st = state_[i];
    float slip = Slip(int(i));
    bool grounded = w.grounded && Finite(w.point) && Finite(w.normal);
    bool sliding = grounded && (st.sliding ? slip > slipRelease : slip > slipThreshold);
    if (!sliding) {
      if (st.sliding && output) output->EndSkid(int(i));
      st = WheelState{};
      continue;
    }
    st.sliding = true;
    float intensity = std::clamp((slip - slipRelease) / range, 0.05f, 1.0f);
    glm::vec3 n = glm::length(w.normal) > 1e-4f ? glm::normalize(w.normal) : glm::vec3(0, 1, 0);
    glm::vec3 at = w.point + n * markLift;
    // The mark is laid in pieces of about markSegmentLength, so a slow slide does not make a piece a frame.
    if (!st.hasLast) {
      st.last = at;
      st.hasLast = true;
    } else if (glm::length(at - st.last) >= markSegmentLength) {
      if (output) output->AddSkidSegment(int(i), st.last, at, n, markWidth, intensity);
      ++segmentsLaid_;
      st.last = at;
    }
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

void TireEffects::OnDisable() { EndAll(); }
