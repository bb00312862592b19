#include "platform/vehicle/VehicleDynamics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPeakSlipAngle = 0.14f;    // rad (~8°) where lateral grip peaks
constexpr float kLateralSlideGrip = 0.8f;  // share of peak lateral grip left in a full slide
constexpr float kLockedGrip = 0.75f;       // share of peak grip a locked (handbraked) tire gives
constexpr float kTopSpeedBand = 0.05f;     // drive force fades out over the last 5 % below top speed
constexpr float kForceLift = 0.65f;        // tire forces act this share of the way up to the centre of mass
constexpr float kBumpStiffness = 8.0f;     // bump stop, in springs, once the tire is pressed into its top

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float Finite(float x, float fallback) { return std::isfinite(x) ? x : fallback; }

// Share of peak force past the grip limit: falls linearly with the slip fraction u to
// 0.5 + 0.5 × shape at the maximum slip.
float PastPeak(float u, float shape) { return 1.0f - Clamp01(u) * (0.5f - 0.5f * Clamp01(shape)); }

// Lateral force share from the slip angle: rises smoothly to the peak, then eases to the slide grip.
float LateralCurve(float slipAngle) {
  const float x = std::abs(slipAngle) / kPeakSlipAngle;
  if (x < 1.0f) return x * (2.0f - x);
  return 1.0f - (1.0f - kLateralSlideGrip) * std::min((x - 1.0f) * 0.5f, 1.0f);
}

}  // namespace

float VehicleDynamics::ForwardSpeed(const physics::Body& body, const physics::Pose& pose) {
  return glm::dot(body.velocity(), pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
}

void VehicleDynamics::Step(physics::World& world, physics::Body& body, const physics::Pose& pose,
                           const VehicleSettings& s, const VehicleInputs& in, std::span<const WheelGeometry> wheels,
                           std::span<WheelState> states, float dt, uint32_t groundMask) {
  if (!(dt > 0.0f) || body.isKinematic() || wheels.size() != states.size()) return;
  const glm::quat rot = pose.rotation;
  const glm::vec3 up = rot * glm::vec3(0, 1, 0), forward = rot * glm::vec3(0, 0, 1), right = rot * glm::vec3(1, 0, 0);
  const float mass = body.mass();
  const glm::vec3 com = body.worldCenterOfMass();
  const glm::vec3 velocity = body.velocity();
  const glm::vec3 gravity = world.gravity();
  const float forwardSpeed = glm::dot(velocity, forward);

  const float steerIn = std::clamp(Finite(in.steer, 0.0f), -1.0f, 1.0f);
  const float throttle = std::clamp(Finite(in.throttle, 0.0f), -1.0f, 1.0f);
  const float brake = Clamp01(Finite(in.brake, 0.0f));
  const float handbrake = Clamp01(Finite(in.handbrake, 0.0f));
  const float tireFriction = std::max(0.0f, Finite(s.tireFriction, 0.0f));
  const float frictionBalance = Clamp01(Finite(s.tireFrictionBalance, 0.5f));
  const float bias = Clamp01(Finite(s.handlingBias, 0.5f)) - 0.5f;

  // ---- axles ----
  int frontCount = 0, rearCount = 0;
  float frontZ = 0.0f, rearZ = 0.0f;
  for (const WheelGeometry& w : wheels) {
    if (w.front) {
      ++frontCount;
      frontZ += w.localPosition.z;
    } else {
      ++rearCount;
      rearZ += w.localPosition.z;
    }
  }
  frontZ = frontCount ? frontZ / frontCount : 1.3f;
  rearZ = rearCount ? rearZ / rearCount : -1.3f;
  const float wheelbase = std::max(0.5f, frontZ - rearZ);

  // ---- aerodynamics ----
  const float speedSq = glm::dot(velocity, velocity);
  if (speedSq > 1e-6f) body.AddForce(-velocity * (std::sqrt(speedSq) * std::max(0.0f, s.aeroDrag)));
  const float downforce = std::max(0.0f, s.aeroDownforce) * forwardSpeed * forwardSpeed;
  if (downforce > 0.0f) {
    const float frontShare = Clamp01(s.aeroBalance);
    body.AddForceAtPosition(-up * (downforce * frontShare), pose.position + rot * glm::vec3(0, 0, frontZ));
    body.AddForceAtPosition(-up * (downforce * (1.0f - frontShare)), pose.position + rot * glm::vec3(0, 0, rearZ));
  }

  // ---- steering ----
  const float fullLock = std::clamp(Finite(s.maxSteerAngle, 0.0f), 0.0f, 80.0f);
  float lock = fullLock;
  if (s.steeringLimit && forwardSpeed > 1.0f) {
    // The tightest turn the front can hold at this speed, plus the slip angle at peak grip.
    const float frontGrip = std::max(0.05f, tireFriction * 2.0f * frictionBalance);
    const float held = glm::degrees(std::atan(wheelbase * frontGrip * kGravity / (forwardSpeed * forwardSpeed)) +
                                    kPeakSlipAngle);
    const float ratio = Clamp01(s.steeringLimitRatio);
    lock = fullLock + (std::min(fullLock, held) - fullLock) * ratio;
  }
  float steerAngle = steerIn * lock;
  if (s.steeringAssist && forwardSpeed > 2.0f) {
    // Rear slip angle from the velocity at the rear axle: steer into the slide.
    const glm::vec3 rearPoint = pose.position + rot * glm::vec3(0, 0, rearZ);
    const glm::vec3 vr = body.GetPointVelocity(rearPoint);
    const float beta = std::atan2(glm::dot(vr, right), std::max(std::abs(glm::dot(vr, forward)), 1.0f));
    if (std::abs(beta) > kPeakSlipAngle * 0.5f)
      steerAngle += glm::degrees(beta) * Clamp01(s.steeringAssistRatio);
  }
  steerAngle = std::clamp(steerAngle, -fullLock, fullLock);

  // ---- drive and brake demand ----
  float driveTotal = 0.0f;
  if (throttle > 0.0f) {
    const float top = std::max(0.1f, s.maxSpeedForward);
    const float v = std::max(0.0f, forwardSpeed) / top;
    driveTotal = throttle * s.maxDriveForce * (1.0f - 0.4f * std::min(v * v, 1.0f)) *
                 Clamp01((1.0f - v) / kTopSpeedBand);
  } else if (throttle < 0.0f) {
    const float top = std::max(0.1f, s.maxSpeedReverse);
    const float v = std::max(0.0f, -forwardSpeed) / top;
    driveTotal = throttle * s.maxDriveForce * (1.0f - 0.4f * std::min(v * v, 1.0f)) *
                 Clamp01((1.0f - v) / kTopSpeedBand);
  }
  driveTotal = Finite(driveTotal, 0.0f);
  const float driveFront = Clamp01(s.driveBalance), brakeFront = Clamp01(s.brakeBalance);
  const float brakeTotal = brake * std::max(0.0f, Finite(s.maxBrakeForce, 0.0f));

  // ---- suspension ----
  const size_t n = wheels.size();
  std::array<float, 8> spring{};
  std::array<glm::vec3, 8> mount{};
  for (size_t i = 0; i < n && i < 8; ++i) {
    const WheelGeometry& w = wheels[i];
    WheelState& st = states[i];
    const float radius = std::max(0.05f, Finite(w.radius, 0.35f));
    const float travel = std::max(0.0f, Finite(w.suspensionDistance, 0.2f));
    mount[i] = pose.position + rot * w.localPosition;
    physics::RayHit hit;
    const float previous = st.compression;
    st.grounded = world.Raycast(mount[i], -up, travel + radius, hit, groundMask, &body);
    st.steerAngle = w.front ? steerAngle : 0.0f;
    if (!st.grounded) {
      st.compression = 0.0f;
      st.suspensionLength = travel;
      st.load = 0.0f;
      st.groundShape = nullptr;
      st.longitudinalSlip = st.lateralSlip = 0.0f;
      st.tireForce = glm::vec3(0.0f);
      spring[i] = 0.0f;
      continue;
    }
    st.contactPoint = hit.point;
    st.contactNormal = hit.normal;
    st.groundShape = hit.shape;
    st.suspensionLength = std::clamp(hit.distance - radius, 0.0f, travel);
    st.compression = travel - st.suspensionLength;
    float f = w.spring * st.compression + w.damper * (st.compression - previous) / dt;
    if (hit.distance < radius) f += w.spring * kBumpStiffness * (radius - hit.distance);
    spring[i] = std::max(0.0f, Finite(f, 0.0f));
  }

  // Anti-roll: per axle, the more compressed side gets more load and the other less.
  std::array<float, 8> load = spring;
  const float antiRoll = std::max(0.0f, Finite(s.antiRoll, 0.0f));
  for (size_t i = 0; i < n && i < 8; ++i) {
    if (!wheels[i].left) continue;
    for (size_t j = 0; j < n && j < 8; ++j) {
      if (j == i || wheels[j].left || wheels[j].front != wheels[i].front) continue;
      const float stiffness = antiRoll * 0.5f * (wheels[i].spring + wheels[j].spring);
      const float transfer = stiffness * (states[i].compression - states[j].compression);
      if (states[i].grounded) load[i] += transfer;
      if (states[j].grounded) load[j] -= transfer;
      break;
    }
  }
  float totalLoad = 0.0f;
  for (size_t i = 0; i < n && i < 8; ++i) {
    load[i] = std::max(0.0f, load[i]);
    totalLoad += load[i];
  }

  // ---- tires ----
  int frontGrounded = 0, rearGrounded = 0;
  for (size_t i = 0; i < n && i < 8; ++i)
    if (states[i].grounded) (wheels[i].front ? frontGrounded : rearGrounded)++;
  (void)rearGrounded;

  for (size_t i = 0; i < n && i < 8; ++i) {
    const WheelGeometry& w = wheels[i];
    WheelState& st = states[i];
    const float radius = std::max(0.05f, Finite(w.radius, 0.35f));
    const int axleCount = w.front ? std::max(frontCount, 1) : std::max(rearCount, 1);
    const float driveDemand = driveTotal * (w.front ? driveFront : 1.0f - driveFront) / axleCount;
    float brakeDemand = brakeTotal * (w.front ? brakeFront : 1.0f - brakeFront) / axleCount;
    if (!st.grounded) {
      // A wheel in the air spins up under drive and stops under the brakes.
      st.angularVelocity = brakeDemand > 0.0f || (!w.front && handbrake > 0.5f)
                               ? 0.0f
                               : (driveDemand != 0.0f ? s.maxSpeedForward * (driveDemand > 0 ? 1.f : -1.f) / radius
                                                      : st.angularVelocity * 0.98f);
      st.spinAngle = std::fmod(st.spinAngle + glm::degrees(st.angularVelocity * dt), 360.0f);
      continue;
    }
    // Suspension pushes the body along its up axis at the top of the strut.
    body.AddForceAtPosition(up * load[i], mount[i]);

    const glm::vec3 nrm = st.contactNormal;
    const glm::quat steer = glm::angleAxis(glm::radians(st.steerAngle), up);
    glm::vec3 heading = steer * forward;
    heading -= nrm * glm::dot(heading, nrm);
    const float headingLen = glm::length(heading);
    if (headingLen < 1e-4f) continue;  // standing on a wall
    heading /= headingLen;
    const glm::vec3 side = glm::cross(nrm, heading);

    glm::vec3 contactVelocity = body.GetPointVelocity(st.contactPoint);
    if (physics::Body* ground = st.groundShape ? st.groundShape->body() : nullptr)
      contactVelocity -= ground->GetPointVelocity(st.contactPoint);
    const float vLong = glm::dot(contactVelocity, heading);
    const float vLat = glm::dot(contactVelocity, side);

    // Grip: the friction circle of this tire.
    const float axleGrip = 2.0f * (w.front ? frictionBalance : 1.0f - frictionBalance);
    const float grip = tireFriction * axleGrip * load[i];
    const float lateralBias = w.front ? 1.0f - bias : 1.0f + bias;
    // Mass this tire carries, for forces that must not overshoot standing still in one step.
    const float carried = totalLoad > 0.0f ? mass * load[i] / totalLoad : mass / n;

    // Drive: up to the grip the tire holds it; beyond, the wheel spins and the force falls off.
    float drive = driveDemand;
    if (s.tractionControl && std::abs(drive) > grip)
      drive -= (drive > 0 ? 1.f : -1.f) * (std::abs(drive) - grip) * Clamp01(s.tractionControlRatio);
    float spin = 0.0f;
    float fx = drive;
    if (std::abs(drive) > grip) {
      const float u = (std::abs(drive) - grip) / std::max(1.0f, s.driveForceToMaxSlip);
      spin = std::max(0.0f, s.maxDriveSlip) * Clamp01(u) * (drive > 0 ? 1.f : -1.f);
      fx = (drive > 0 ? 1.f : -1.f) * grip * PastPeak(u, s.forceCurveShape);
    }

    // Brakes: always against the travel; beyond the grip the wheel locks towards the maximum slip.
    if (s.brakeAssist && brakeDemand > grip) brakeDemand -= (brakeDemand - grip) * Clamp01(s.brakeAssistRatio);
    float lockSlip = 0.0f;
    float brakeForce = brakeDemand;
    if (brakeDemand > grip) {
      const float u = (brakeDemand - grip) / std::max(1.0f, s.brakeForceToMaxSlip);
      lockSlip = std::max(0.0f, s.maxBrakeSlip) * Clamp01(u);
      brakeForce = grip * PastPeak(u, s.forceCurveShape);
    }
    // Brakes and rolling resistance oppose the travel; near a standstill they hold the car against the
    // drive and the slope, never pushing it the other way.
    const float rolling = std::max(0.0f, s.rollingResistance) * kBaseRollingCoefficient * load[i];
    const float resistLimit = brakeForce + rolling;
    const float toStop = -carried * (vLong / dt + glm::dot(gravity, heading)) - fx;
    fx += std::clamp(toStop, -resistLimit, resistLimit);

    // Cornering force from the slip angle, bounded so it never flings the car past standing still.
    const float slipAngle = std::atan2(vLat, std::max(std::abs(vLong), 0.5f));
    // At walking pace the tire holds sideways like static friction (no creep down a cambered road).
    const float lateralCapacity =
        grip * lateralBias * std::max(LateralCurve(slipAngle), Clamp01(1.0f - std::abs(vLong) * 0.5f));
    float fy = std::clamp(-carried * (vLat / dt + glm::dot(gravity, side)), -lateralCapacity, lateralCapacity);

    // Friction circle.
    const float limit = grip * std::max(1.0f, lateralBias);
    const float magnitude = std::sqrt(fx * fx + fy * fy);
    if (magnitude > limit && magnitude > 0.0f) {
      fx *= limit / magnitude;
      fy *= limit / magnitude;
    }
    glm::vec3 force = heading * fx + side * fy;

    // Handbrake: the rear tires lock and slide against the ground speed.
    const float handbrakeShare = w.front ? 0.0f : handbrake;
    if (handbrakeShare > 0.0f) {
      const glm::vec3 planar = contactVelocity - nrm * glm::dot(contactVelocity, nrm);
      const float speed = glm::length(planar);
      glm::vec3 locked(0.0f);
      if (speed > 1e-3f) locked = -planar / speed * std::min(grip * kLockedGrip, carried * speed / dt);
      force = force * (1.0f - handbrakeShare) + locked * handbrakeShare;
    }

    // Forces act part of the way up towards the centre of mass, which keeps the car on its wheels.
    const glm::vec3 at = st.contactPoint + nrm * (glm::dot(com - st.contactPoint, nrm) * kForceLift);
    body.AddForceAtPosition(force, at);
    if (physics::Body* ground = st.groundShape ? st.groundShape->body() : nullptr)
      if (!ground->isKinematic()) ground->AddForceAtPosition(-force, st.contactPoint);

    st.load = load[i];
    st.tireForce = force;
    st.lateralSlip = vLat;
    float surface = vLong + spin;
    if (brakeDemand > 0.0f && lockSlip > 0.0f) surface = (vLong >= 0.0f ? 1.0f : -1.0f) * std::max(0.0f, std::abs(vLong) - lockSlip);
    if (handbrakeShare > 0.5f) surface = 0.0f;
    st.longitudinalSlip = surface - vLong;
    st.angularVelocity = surface / radius;
    st.spinAngle = std::fmod(st.spinAngle + glm::degrees(st.angularVelocity * dt), 360.0f);
  }
  (void)frontGrounded;
}
