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
constexpr float kTopSpeedDriveLoss = 0.4f; // share of the drive force gone on the way up to top speed
constexpr float kForceLift = 0.65f;        // tire forces act this share of the way up to the centre of mass
constexpr float kBumpStiffness = 8.0f;     // bump stop, in springs, once the tire is pressed into its top
constexpr size_t kMaxWheels = 8;           // wheels a step works out; any beyond are left as they are
constexpr float kMaxWheelAngle = 80.0f;    // degrees: the inner front wheel turns no further
constexpr float kAckermannFadeStart = 2.0f, kAckermannFadeEnd = 6.0f;  // m/s
constexpr float kPedalBlendSpeed = 1.0f;   // m/s over which a brake pressed with the throttle bites in
constexpr float kPedalPullSpeed = 3.0f;    // m/s short of the pedals' speed where the drive pulls in full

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

float WheelRadius(const WheelGeometry& w) { return std::max(0.05f, Finite(w.radius, 0.35f)); }

// The car at the start of the step, as every part of the step reads it.
struct CarFrame {
  glm::vec3 position{0.0f};  // of the car's frame
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f}, forward{0.0f}, right{0.0f};
  float mass = 0.0f;         // kg
  glm::vec3 com{0.0f};       // world centre of mass
  glm::vec3 velocity{0.0f};  // m/s
  glm::vec3 gravity{0.0f};   // m/s²
  float forwardSpeed = 0.0f; // m/s along `forward`
  float yawInertia = 0.0f;   // kg·m² about the upright axis
};

CarFrame MeasureCar(const physics::World& world, const physics::Body& body, const physics::Pose& pose) {
  CarFrame car;
  car.position = pose.position;
  car.rotation = pose.rotation;
  car.up = car.rotation * glm::vec3(0, 1, 0);
  car.forward = car.rotation * glm::vec3(0, 0, 1);
  car.right = car.rotation * glm::vec3(1, 0, 0);
  car.mass = body.mass();
  car.com = body.worldCenterOfMass();
  car.velocity = body.velocity();
  car.gravity = world.gravity();
  car.forwardSpeed = glm::dot(car.velocity, car.forward);
  car.yawInertia = Finite(body.inertiaTensor().y, 0.0f);
  return car;
}

// The driver's inputs and the tire settings, clamped to their ranges; a value that is not finite counts
// as its fallback.
struct ClampedInputs {
  float steer = 0.0f;            // -1 … 1
  float throttle = 0.0f;         // -1 … 1
  float brake = 0.0f;            // 0 … 1
  float handbrake = 0.0f;        // 0 … 1
  float tireFriction = 0.0f;     // ≥ 0
  float frictionBalance = 0.5f;  // front share of the grip, 0 … 1
  float bias = 0.0f;             // handling bias about neutral, -0.5 … 0.5
};

ClampedInputs ClampInputs(const VehicleSettings& s, const VehicleInputs& in) {
  ClampedInputs c;
  c.steer = std::clamp(Finite(in.steer, 0.0f), -1.0f, 1.0f);
  c.throttle = std::clamp(Finite(in.throttle, 0.0f), -1.0f, 1.0f);
  c.brake = Clamp01(Finite(in.brake, 0.0f));
  c.handbrake = Clamp01(Finite(in.handbrake, 0.0f));
  c.tireFriction = std::max(0.0f, Finite(s.tireFriction, 0.0f));
  c.frictionBalance = Clamp01(Finite(s.tireFrictionBalance, 0.5f));
  c.bias = Clamp01(Finite(s.handlingBias, 0.5f)) - 0.5f;
  return c;
}

struct Axles {
  int frontCount = 0, rearCount = 0;
  float frontZ = 0.0f, rearZ = 0.0f;  // m along the car, the mean of each axle's wheels
  float wheelbase = 0.0f;             // m
};

// A car without wheels on an axle gets one 1.3 m from the middle.
Axles MeasureAxles(std::span<const WheelGeometry> wheels) {
  Axles a;
  for (const WheelGeometry& w : wheels) {
    if (w.front) {
      ++a.frontCount;
      a.frontZ += w.localPosition.z;
    } else {
      ++a.rearCount;
      a.rearZ += w.localPosition.z;
    }
  }
  a.frontZ = a.frontCount ? a.frontZ / a.frontCount : 1.3f;
  a.rearZ = a.rearCount ? a.rearZ / a.rearCount : -1.3f;
  a.wheelbase = std::max(0.5f, a.frontZ - a.rearZ);
  return a;
}

// Drag against the motion at the centre of mass; downforce split over the axles by the aero balance.
void ApplyAerodynamics(physics::Body& body, const CarFrame& car, const VehicleSettings& s, const Axles& axles) {
  const glm::vec3& velocity = car.velocity;
  const float speedSq = glm::dot(velocity, velocity);
  if (speedSq > 1e-6f) body.AddForce(-velocity * (std::sqrt(speedSq) * std::max(0.0f, s.aeroDrag)));
  const float downforce = std::max(0.0f, s.aeroDownforce) * car.forwardSpeed * car.forwardSpeed;
  if (downforce > 0.0f) {
    const float frontShare = Clamp01(s.aeroBalance);
    body.AddForceAtPosition(-car.up * (downforce * frontShare), car.position + car.rotation * glm::vec3(0, 0, axles.frontZ));
    body.AddForceAtPosition(-car.up * (downforce * (1.0f - frontShare)),
                            car.position + car.rotation * glm::vec3(0, 0, axles.rearZ));
  }
}

// The front wheels' angle in degrees: the input times the lock, the lock narrowed at speed by the steering
// limit, then counter-steer into a rear slide from the steering assist; never past full lock.
float SteerAngle(const physics::Body& body, const CarFrame& car, const VehicleSettings& s, const ClampedInputs& c,
                 const Axles& axles) {
  const float forwardSpeed = car.forwardSpeed;
  const float fullLock = std::clamp(Finite(s.maxSteerAngle, 0.0f), 0.0f, 80.0f);
  float lock = fullLock;
  if (s.steeringLimit && forwardSpeed > 1.0f) {
    // The tightest turn the front can hold at this speed, plus the slip angle at peak grip.
    const float frontGrip = std::max(0.05f, c.tireFriction * 2.0f * c.frictionBalance);
    const float held = glm::degrees(std::atan(axles.wheelbase * frontGrip * kGravity / (forwardSpeed * forwardSpeed)) +
                                    kPeakSlipAngle);
    const float ratio = Clamp01(s.steeringLimitRatio);
    lock = fullLock + (std::min(fullLock, held) - fullLock) * ratio;
  }
  float steerAngle = c.steer * lock;
  if (s.steeringAssist && forwardSpeed > 2.0f) {
    // Rear slip angle from the velocity at the rear axle: steer into the slide.
    const glm::vec3 rearPoint = car.position + car.rotation * glm::vec3(0, 0, axles.rearZ);
    const glm::vec3 vr = body.GetPointVelocity(rearPoint);
    const float beta = std::atan2(glm::dot(vr, car.right), std::max(std::abs(glm::dot(vr, car.forward)), 1.0f));
    if (std::abs(beta) > kPeakSlipAngle * 0.5f)
      steerAngle += glm::degrees(beta) * Clamp01(s.steeringAssistRatio);
  }
  return std::clamp(steerAngle, -fullLock, fullLock);
}

// What the driver asks of the drive and the brakes, before the split per wheel.
struct DriveAndBrake {
  float driveTotal = 0.0f;  // N, signed: negative drives backwards
  float driveFront = 0.0f;  // front axle's share
  float brakeTotal = 0.0f;  // N
  float brakeFront = 0.0f;  // front axle's share
};

// Drive force (N) for `throttle` at `speed` m/s in the direction driven, towards `topSpeed`.
float DriveForce(float throttle, float maxDriveForce, float speed, float topSpeed) {
  const float top = std::max(0.1f, topSpeed);
  const float v = std::max(0.0f, speed) / top;
  return throttle * maxDriveForce * (1.0f - kTopSpeedDriveLoss * std::min(v * v, 1.0f)) *
         Clamp01((1.0f - v) / kTopSpeedBand);
}

// Throttle and brake pressed together. A driver with a foot on each pedal asks for a speed: the throttle's
// share of the top speed in the direction it drives. Below it the brake yields and the drive pulls, harder
// the further the car is short of that speed (full drive kPedalPullSpeed short of it), so a car is never
// held at a standstill against its own throttle; above it the drive lets go and the brake bites (blending
// over kPedalBlendSpeed). The brake alone, and the throttle alone, work as they always do.
struct PedalsTogether {
  float throttle = 0.0f;     // the drive the step applies, -1 … 1
  float brakeShare = 1.0f;   // share of the brake pedal that bites
};

PedalsTogether BothPedals(const VehicleSettings& s, const ClampedInputs& c, float forwardSpeed) {
  PedalsTogether p{c.throttle, 1.0f};
  if (c.throttle == 0.0f || c.brake <= 0.0f) return p;
  const bool forward = c.throttle > 0.0f;
  const float top = std::max(0.0f, Finite(forward ? s.maxSpeedForward : s.maxSpeedReverse, 0.0f));
  const float asked = std::abs(c.throttle) * top;
  const float going = forward ? forwardSpeed : -forwardSpeed;
  p.brakeShare = Clamp01((going - asked) / kPedalBlendSpeed);
  const float pull = std::max(std::abs(c.throttle), Clamp01((asked - going) / kPedalPullSpeed));
  p.throttle = (forward ? 1.0f : -1.0f) * pull * (1.0f - p.brakeShare);
  return p;
}

DriveAndBrake DriveDemand(const VehicleSettings& s, const ClampedInputs& c, float forwardSpeed) {
  DriveAndBrake d;
  const PedalsTogether pedals = BothPedals(s, c, forwardSpeed);
  const float brakeShare = pedals.brakeShare;
  const float throttle = pedals.throttle;
  if (throttle > 0.0f) {
    d.driveTotal = DriveForce(throttle, s.maxDriveForce, forwardSpeed, s.maxSpeedForward);
  } else if (throttle < 0.0f) {
    d.driveTotal = DriveForce(throttle, s.maxDriveForce, -forwardSpeed, s.maxSpeedReverse);
  }
  d.driveTotal = Finite(d.driveTotal, 0.0f);
  d.driveFront = Clamp01(s.driveBalance);
  d.brakeFront = Clamp01(s.brakeBalance);
  d.brakeTotal = c.brake * brakeShare * std::max(0.0f, Finite(s.maxBrakeForce, 0.0f));
  return d;
}

// A front wheel's own angle for the axle's `steerAngle` (degrees). At manoeuvring pace both front wheels
// point round one centre on the line of the rear axle, the inner one turned further than the outer, so at
// full lock they roll round the turn together instead of scrubbing against each other; from
// kAckermannFadeStart to kAckermannFadeEnd m/s that gives way to both wheels at the axle's angle, where
// the tires' slip angles steer the car.
float AckermannAngle(float steerAngle, const WheelGeometry& w, const Axles& axles, float speed) {
  const float share = Clamp01((kAckermannFadeEnd - std::abs(speed)) / (kAckermannFadeEnd - kAckermannFadeStart));
  if (std::abs(steerAngle) < 0.01f || share <= 0.0f) return steerAngle;
  const float reach = std::max(0.1f, w.localPosition.z - axles.rearZ);
  const float radius = axles.wheelbase / std::tan(glm::radians(std::abs(steerAngle)));  // of the axle's centre
  const float side = steerAngle > 0.0f ? w.localPosition.x : -w.localPosition.x;      // > 0 on the inside
  const float angle = glm::degrees(std::atan2(reach, std::max(radius - side, 0.05f)));
  const float ackermann = (steerAngle > 0.0f ? 1.0f : -1.0f) * std::min(angle, kMaxWheelAngle);
  return steerAngle + (ackermann - steerAngle) * share;
}

// Per wheel: the top of its strut in the world and the load it presses on the ground.
struct Suspension {
  std::array<glm::vec3, kMaxWheels> mount{};
  std::array<float, kMaxWheels> load{};  // N
  float totalLoad = 0.0f;                // N over every wheel
};

// Casts each wheel to the ground and fills its state; the load is the spring, damper and bump stop.
Suspension CastWheels(physics::World& world, const physics::Body& body, const CarFrame& car,
                      std::span<const WheelGeometry> wheels, std::span<WheelState> states, float steerAngle,
                      const Axles& axles, float dt, uint32_t groundMask, std::span<physics::RayCache> rayCaches) {
  Suspension sus;
  for (size_t i = 0; i < wheels.size() && i < kMaxWheels; ++i) {
    const WheelGeometry& w = wheels[i];
    WheelState& st = states[i];
    const float radius = WheelRadius(w);
    const float travel = std::max(0.0f, Finite(w.suspensionDistance, 0.2f));
    sus.mount[i] = car.position + car.rotation * w.localPosition;
    physics::RayHit hit;
    const float previous = st.compression;
    physics::RayCache* cache = rayCaches.empty() ? nullptr : &rayCaches[std::min(i, rayCaches.size() - 1)];
    st.grounded = world.Raycast(sus.mount[i], -car.up, travel + radius, hit, groundMask, &body, cache);
    st.steerAngle = w.front ? AckermannAngle(steerAngle, w, axles, car.forwardSpeed) : 0.0f;
    if (!st.grounded) {
      st.compression = 0.0f;
      st.suspensionLength = travel;
      st.load = 0.0f;
      st.groundShape = nullptr;
      st.longitudinalSlip = st.lateralSlip = 0.0f;
      st.tireForce = glm::vec3(0.0f);
      sus.load[i] = 0.0f;
      continue;
    }
    st.contactPoint = hit.point;
    st.contactNormal = hit.normal;
    st.groundShape = hit.shape;
    st.suspensionLength = std::clamp(hit.distance - radius, 0.0f, travel);
    st.compression = travel - st.suspensionLength;
    float f = w.spring * st.compression + w.damper * (st.compression - previous) / dt;
    if (hit.distance < radius) f += w.spring * kBumpStiffness * (radius - hit.distance);
    sus.load[i] = std::max(0.0f, Finite(f, 0.0f));
  }
  return sus;
}

// Anti-roll: per axle, the more compressed side gets more load and the other less. Then no load is
// negative, and the total is summed.
void ShareAntiRoll(std::span<const WheelGeometry> wheels, std::span<const WheelState> states, float antiRollSetting,
                   Suspension& sus) {
  const size_t n = wheels.size();
  const float antiRoll = std::max(0.0f, Finite(antiRollSetting, 0.0f));
  for (size_t i = 0; i < n && i < kMaxWheels; ++i) {
    if (!wheels[i].left) continue;
    for (size_t j = 0; j < n && j < kMaxWheels; ++j) {
      if (j == i || wheels[j].left || wheels[j].front != wheels[i].front) continue;
      const float stiffness = antiRoll * 0.5f * (wheels[i].spring + wheels[j].spring);
      const float transfer = stiffness * (states[i].compression - states[j].compression);
      if (states[i].grounded) sus.load[i] += transfer;
      if (states[j].grounded) sus.load[j] -= transfer;
      break;
    }
  }
  for (size_t i = 0; i < n && i < kMaxWheels; ++i) {
    sus.load[i] = std::max(0.0f, sus.load[i]);
    sus.totalLoad += sus.load[i];
  }
}

void AdvanceSpin(WheelState& st, float dt) {
  st.spinAngle = std::fmod(st.spinAngle + glm::degrees(st.angularVelocity * dt), 360.0f);
}

// A wheel in the air spins up under drive and stops under the brakes.
void SpinInTheAir(const VehicleSettings& s, const WheelGeometry& w, WheelState& st, float driveDemand,
                  float brakeDemand, float handbrake, float dt) {
  const float radius = WheelRadius(w);
  st.angularVelocity = brakeDemand > 0.0f || (!w.front && handbrake > 0.5f)
                           ? 0.0f
                           : (driveDemand != 0.0f ? s.maxSpeedForward * (driveDemand > 0 ? 1.f : -1.f) / radius
                                                  : st.angularVelocity * 0.98f);
  AdvanceSpin(st, dt);
}

// One grounded tire at the start of its step: its frame on the ground, how it slides, what it can hold.
struct TireContact {
  glm::vec3 normal{0.0f};    // of the ground
  glm::vec3 heading{0.0f};   // rolling direction along the ground, unit
  glm::vec3 side{0.0f};      // across it, unit
  glm::vec3 velocity{0.0f};  // m/s of the car at the contact, relative to the ground under it
  float vLong = 0.0f;        // m/s along the heading
  float vLat = 0.0f;         // m/s along the side
  float load = 0.0f;         // N
  float grip = 0.0f;         // N, the radius of the tire's friction circle
  float lateralBias = 1.0f;  // the handling bias's scale of the sideways grip
  float carried = 0.0f;      // kg of the car this tire carries, for forces that must not overshoot standing
                             // still in one step
  float sideMass = 0.0f;     // kg the tire's share of the car weighs to a sideways push at the contact, the
                             // turn about the upright axis counted
};

// False when the tire stands on a wall (the steered heading has no length along the ground).
bool MeasureTire(const physics::Body& body, const CarFrame& car, const ClampedInputs& c, const WheelGeometry& w,
                 const WheelState& st, float load, float totalLoad, size_t wheelCount, TireContact& t) {
  const glm::vec3 nrm = st.contactNormal;
  const glm::quat steer = glm::angleAxis(glm::radians(st.steerAngle), car.up);
  glm::vec3 heading = steer * car.forward;
  heading -= nrm * glm::dot(heading, nrm);
  const float headingLen = glm::length(heading);
  if (headingLen < 1e-4f) return false;
  heading /= headingLen;
  t.normal = nrm;
  t.heading = heading;
  t.side = glm::cross(nrm, heading);

  t.velocity = body.GetPointVelocity(st.contactPoint);
  if (physics::Body* ground = st.groundShape ? st.groundShape->body() : nullptr)
    t.velocity -= ground->GetPointVelocity(st.contactPoint);
  t.vLong = glm::dot(t.velocity, t.heading);
  t.vLat = glm::dot(t.velocity, t.side);

  // Grip: the friction circle of this tire.
  const float axleGrip = 2.0f * (w.front ? c.frictionBalance : 1.0f - c.frictionBalance);
  t.load = load;
  t.grip = c.tireFriction * axleGrip * load;
  t.lateralBias = w.front ? 1.0f - c.bias : 1.0f + c.bias;
  const float share = totalLoad > 0.0f ? load / totalLoad : 1.0f / static_cast<float>(wheelCount);
  t.carried = car.mass * share;
  // Turning about the upright axis through the centre of mass: arm × side, over the yaw inertia.
  const glm::vec3 arm = st.contactPoint - car.com;
  const float lever = glm::dot(glm::cross(arm, t.side), car.up);
  const float yawInertia = std::max(car.yawInertia, 1e-3f);
  t.sideMass = car.mass > 0.0f ? share / (1.0f / car.mass + lever * lever / yawInertia) : 0.0f;
  return true;
}

// Force along the heading, and what drive and brakes do to the wheel's surface speed.
struct Longitudinal {
  float force = 0.0f;        // N along the heading
  float spin = 0.0f;         // m/s the surface runs ahead of the ground from wheelspin under drive
  float lockSlip = 0.0f;     // m/s locking brakes take off the surface speed
  float brakeDemand = 0.0f;  // N asked of this wheel's brakes, after the brake assist
};

Longitudinal LongitudinalForce(const VehicleSettings& s, const CarFrame& car, const TireContact& t,
                               float driveDemand, float brakeDemand, float dt) {
  const float grip = t.grip;
  Longitudinal lon;
  // Drive: up to the grip the tire holds it; beyond, the wheel spins and the force falls off.
  float drive = driveDemand;
  if (s.tractionControl && std::abs(drive) > grip)
    drive -= (drive > 0 ? 1.f : -1.f) * (std::abs(drive) - grip) * Clamp01(s.tractionControlRatio);
  float fx = drive;
  if (std::abs(drive) > grip) {
    const float u = (std::abs(drive) - grip) / std::max(1.0f, s.driveForceToMaxSlip);
    lon.spin = std::max(0.0f, s.maxDriveSlip) * Clamp01(u) * (drive > 0 ? 1.f : -1.f);
    fx = (drive > 0 ? 1.f : -1.f) * grip * PastPeak(u, s.forceCurveShape);
  }

  // Brakes: always against the travel; beyond the grip the wheel locks towards the maximum slip.
  if (s.brakeAssist && brakeDemand > grip) brakeDemand -= (brakeDemand - grip) * Clamp01(s.brakeAssistRatio);
  float brakeForce = brakeDemand;
  if (brakeDemand > grip) {
    const float u = (brakeDemand - grip) / std::max(1.0f, s.brakeForceToMaxSlip);
    lon.lockSlip = std::max(0.0f, s.maxBrakeSlip) * Clamp01(u);
    brakeForce = grip * PastPeak(u, s.forceCurveShape);
  }
  lon.brakeDemand = brakeDemand;
  // Brakes and rolling resistance oppose the travel; near a standstill they hold the car against the
  // drive and the slope, never pushing it the other way.
  const float rolling = std::max(0.0f, s.rollingResistance) * VehicleDynamics::kBaseRollingCoefficient * t.load;
  const float resistLimit = brakeForce + rolling;
  const float toStop = -t.carried * (t.vLong / dt + glm::dot(car.gravity, t.heading)) - fx;
  lon.force = fx + std::clamp(toStop, -resistLimit, resistLimit);
  return lon;
}

// Cornering force (N along the side) from the slip angle, bounded so it never flings the car past
// standing still.
float LateralForce(const CarFrame& car, const TireContact& t, float dt) {
  const float slipAngle = std::atan2(t.vLat, std::max(std::abs(t.vLong), 0.5f));
  // At walking pace the tire holds sideways like static friction (no creep down a cambered road).
  const float hold = Clamp01(1.0f - std::abs(t.vLong) * 0.5f);
  const float lateralCapacity = t.grip * t.lateralBias * std::max(LateralCurve(slipAngle), hold);
  // The hold stops the sideways sliding of this tire's share of the car as the body answers a push there:
  // a push at the front of a car turns it as well as moving it, so a steered tire lets the car roll round
  // the turn instead of holding it where it stands.
  const float mass = t.carried + (t.sideMass - t.carried) * hold;
  return std::clamp(-mass * t.vLat / dt - t.carried * glm::dot(car.gravity, t.side), -lateralCapacity,
                    lateralCapacity);
}

// The two forces held to the friction circle, as one world force.
glm::vec3 FrictionCircle(const TireContact& t, float fx, float fy) {
  const float limit = t.grip * std::max(1.0f, t.lateralBias);
  const float magnitude = std::sqrt(fx * fx + fy * fy);
  if (magnitude > limit && magnitude > 0.0f) {
    fx *= limit / magnitude;
    fy *= limit / magnitude;
  }
  return t.heading * fx + t.side * fy;
}

// Handbrake: a locked tire slides against the ground speed; `handbrakeShare` blends it in.
glm::vec3 HandbrakeLock(const TireContact& t, glm::vec3 force, float handbrakeShare, float dt) {
  if (handbrakeShare > 0.0f) {
    const glm::vec3 planar = t.velocity - t.normal * glm::dot(t.velocity, t.normal);
    const float speed = glm::length(planar);
    glm::vec3 locked(0.0f);
    if (speed > 1e-3f) locked = -planar / speed * std::min(t.grip * kLockedGrip, t.carried * speed / dt);
    force = force * (1.0f - handbrakeShare) + locked * handbrakeShare;
  }
  return force;
}

// Forces act part of the way up towards the centre of mass, which keeps the car on its wheels; a
// dynamic body underneath takes the opposite force at the contact.
void ApplyTireForce(physics::Body& body, const CarFrame& car, const WheelState& st, const glm::vec3& normal,
                    const glm::vec3& force) {
  const glm::vec3 at = st.contactPoint + normal * (glm::dot(car.com - st.contactPoint, normal) * kForceLift);
  body.AddForceAtPosition(force, at);
  if (physics::Body* ground = st.groundShape ? st.groundShape->body() : nullptr)
    if (!ground->isKinematic()) ground->AddForceAtPosition(-force, st.contactPoint);
}

// The wheel's state after the step: its load, force and slips, and how fast its surface turns.
void RollWheel(WheelState& st, const TireContact& t, const Longitudinal& lon, const glm::vec3& force,
               float handbrakeShare, float radius, float dt) {
  st.load = t.load;
  st.tireForce = force;
  st.lateralSlip = t.vLat;
  const float vLong = t.vLong;
  float surface = vLong + lon.spin;
  if (lon.brakeDemand > 0.0f && lon.lockSlip > 0.0f)
    surface = (vLong >= 0.0f ? 1.0f : -1.0f) * std::max(0.0f, std::abs(vLong) - lon.lockSlip);
  if (handbrakeShare > 0.5f) surface = 0.0f;
  st.longitudinalSlip = surface - vLong;
  st.angularVelocity = surface / radius;
  AdvanceSpin(st, dt);
}

// One grounded wheel: the suspension's push at the top of the strut, then the tire's forces at the ground.
void WheelForces(physics::Body& body, const CarFrame& car, const VehicleSettings& s, const ClampedInputs& c,
                 const WheelGeometry& w, WheelState& st, const Suspension& sus, size_t index, size_t wheelCount,
                 float driveDemand, float brakeDemand, float dt) {
  // Suspension pushes the body along its up axis at the top of the strut.
  body.AddForceAtPosition(car.up * sus.load[index], sus.mount[index]);

  TireContact t;
  if (!MeasureTire(body, car, c, w, st, sus.load[index], sus.totalLoad, wheelCount, t)) return;
  const Longitudinal lon = LongitudinalForce(s, car, t, driveDemand, brakeDemand, dt);
  const float fy = LateralForce(car, t, dt);
  // Only the rear tires lock under the handbrake.
  const float handbrakeShare = w.front ? 0.0f : c.handbrake;
  const glm::vec3 force = HandbrakeLock(t, FrictionCircle(t, lon.force, fy), handbrakeShare, dt);
  ApplyTireForce(body, car, st, t.normal, force);
  RollWheel(st, t, lon, force, handbrakeShare, WheelRadius(w), dt);
}

}  // namespace

float VehicleDynamics::ForwardSpeed(const physics::Body& body, const physics::Pose& pose) {
  return glm::dot(body.velocity(), pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
}

void VehicleDynamics::Step(physics::World& world, physics::Body& body, const physics::Pose& pose,
                           const VehicleSettings& s, const VehicleInputs& in, std::span<const WheelGeometry> wheels,
                           std::span<WheelState> states, float dt, uint32_t groundMask,
                           std::span<physics::RayCache> rayCaches) {
  if (!(dt > 0.0f) || body.isKinematic() || wheels.size() != states.size()) return;
  const CarFrame car = MeasureCar(world, body, pose);
  const ClampedInputs c = ClampInputs(s, in);
  const Axles axles = MeasureAxles(wheels);
  ApplyAerodynamics(body, car, s, axles);
  const float steerAngle = SteerAngle(body, car, s, c, axles);
  const DriveAndBrake demand = DriveDemand(s, c, car.forwardSpeed);
  Suspension sus = CastWheels(world, body, car, wheels, states, steerAngle, axles, dt, groundMask, rayCaches);
  ShareAntiRoll(wheels, states, s.antiRoll, sus);

  // Wheel by wheel, in order: the body's forces add up in the same order every step.
  const size_t n = wheels.size();
  for (size_t i = 0; i < n && i < kMaxWheels; ++i) {
    const WheelGeometry& w = wheels[i];
    const int axleCount = w.front ? std::max(axles.frontCount, 1) : std::max(axles.rearCount, 1);
    const float driveDemand = demand.driveTotal * (w.front ? demand.driveFront : 1.0f - demand.driveFront) / axleCount;
    const float brakeDemand = demand.brakeTotal * (w.front ? demand.brakeFront : 1.0f - demand.brakeFront) / axleCount;
    if (!states[i].grounded) {
      SpinInTheAir(s, w, states[i], driveDemand, brakeDemand, c.handbrake, dt);
      continue;
    }
    WheelForces(body, car, s, c, w, states[i], sus, i, n, driveDemand, brakeDemand, dt);
  }
}
