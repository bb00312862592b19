/*
 * Runs a car's fixed physics step and turns its contacts into impact events. Each step first asks
 * whether the car may stay asleep, then measures the wheels in the car's frame, hands geometry,
 * inputs and wheel states to VehicleDynamics::Step, and copies the resulting states to the wheel
 * components and their visuals. Contacts arrive separately and add up in the public impact fields
 * until RaiseImpact sends them. That happens at once if the interval since the last event has
 * passed, otherwise from a later fixed step. Wheels, geometry and states share one index, so
 * RefreshWheels rebuilds them together.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

// The wheel's own transform is the upper end of the suspension and stays put; the centre hangs
// below it by the length stored in the last simulated step.
glm::vec3 WheelCollider::WheelCenter() const {
  const Transform& t = gameObject()->transform();
  return t.position() - t.up() * state.suspensionLength;
}

// Copies settings and inputs only. Wheel references, wheel states, event listeners and any pending
// impact start empty, and Awake collects the copy's own wheels.
VehicleController::VehicleController(const VehicleController& other)
    : Component(other),
      VehicleSettings(other),
      steerInput(other.steerInput),
      throttleInput(other.throttleInput),
      brakeInput(other.brakeInput),
      handbrakeInput(other.handbrakeInput) {}

void VehicleController::Awake() {
  if (!GetComponent<RigidBody>()) gameObject()->AddComponent<RigidBody>();
  RefreshWheels();
}

// Puts the last impact far in the past, so the first hit after enabling is raised without waiting.
void VehicleController::OnEnable() { lastImpactTime_ = -1e9; }

RigidBody* VehicleController::rigidBody() const { return GetComponent<RigidBody>(); }

void VehicleController::RefreshWheels() {
  wheels_.clear();
  for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true)) wheels_.emplace_back(w);
  geometry_.assign(wheels_.size(), WheelGeometry{});
  states_.assign(wheels_.size(), WheelState{});
}

// Projects velocity on the forward axis, so sideways sliding adds nothing: 10 m/s at 60 degrees to
// the heading gives 5.
float VehicleController::speed() const {
  RigidBody* rb = rigidBody();
  if (!rb) return 0.0f;
  return glm::dot(rb->velocity(), transform().forward());
}

void VehicleController::Reset() {
  RigidBody* rb = rigidBody();
  Transform& t = transform();
  const float yaw = Math::EulerAngles(t.rotation()).y;
  t.SetRotation(Math::Euler(0.0f, yaw, 0.0f));
  if (rb) {
    rb->SetVelocity(glm::vec3(0.0f));
    rb->SetAngularVelocity(glm::vec3(0.0f));
  }
  // Both copies are cleared, since the next step continues from states_ while others read the
  // wheel's own.
  for (auto& s : states_) s = WheelState{};
  for (auto& w : wheels_)
    if (w) w->state = WheelState{};
  localImpactVelocity = glm::vec3(0.0f);
  impactPending_ = false;
}

void VehicleController::FixedUpdate() {
  RigidBody* rb = rigidBody();
  if (!rb) return;
  physics::Body* body = rb->body();
  if (!body || body->isKinematic()) return;
  if (StaysAsleep(*body)) return;

  // Wheels that went away (a tire thrown off and destroyed) drop out.
  if (std::any_of(wheels_.begin(), wheels_.end(), [](const Ref<WheelCollider>& w) { return !w.alive(); }))
    RefreshWheels();

  const Transform& t = transform();
  const glm::vec3 position = t.position();
  const glm::quat rotation = t.rotation();
  const glm::quat inverse = glm::inverse(rotation);
  const glm::vec3 com = rb->centerOfMass();
  float meanZ = 0.0f;
  for (size_t i = 0; i < wheels_.size(); ++i) {
    const WheelCollider& w = *wheels_[i];
    WheelGeometry& g = geometry_[i];
    // Only position and rotation are undone, not scale, so the result stays in world units.
    g.localPosition = inverse * (w.transform().position() - position);
    g.radius = w.radius;
    g.suspensionDistance = w.suspensionDistance;
    g.spring = w.suspensionSpring;
    g.damper = w.suspensionDamper;
    g.left = g.localPosition.x < com.x;
    meanZ += g.localPosition.z;
  }
  if (!wheels_.empty()) meanZ /= static_cast<float>(wheels_.size());
  // Front means ahead of the wheels' average: with z at 1.4, 1.4, -1.2 and -1.2 the mean is 0.1,
  // so the first two are front.
  for (auto& g : geometry_) g.front = g.localPosition.z > meanZ;

  physics::World& world = PhysicsSystem::Get().world();
  const uint32_t groundMask =
      world.layers().CollisionMask(gameObject()->layer()) & ~(1u << PhysicsLayers::kIgnoreRaycastLayer);
  const VehicleInputs inputs{steerInput, throttleInput, brakeInput, handbrakeInput};
  // One ground cache for all the wheels: gathered round the wheel that left it, it holds the others too,
  // a car's wheels being well within its reach of each other, so the car gathers once where its wheels
  // would each have.
  if (rayCaches_.size() != 1) rayCaches_.resize(1);
  VehicleDynamics::Step(world, *body, physics::Pose{position, rotation}, *this, inputs, geometry_, states_,
                        Time::fixedDeltaTime(), groundMask, rayCaches_);

  for (size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider& w = *wheels_[i];
    w.state = states_[i];
    if (GameObject* visual = w.visual.get()) {
      const Transform& wt = w.transform();
      // The right-hand factor acts first: the wheel spins about its axle, then steers, and the
      // body's rotation carries both into the world.
      const glm::quat turn = Math::AngleAxis(states_[i].steerAngle, Math::kUp) *
                             Math::AngleAxis(states_[i].spinAngle, glm::vec3(1.0f, 0.0f, 0.0f));
      visual->transform().SetPositionAndRotation(wt.position() - wt.up() * states_[i].suspensionLength,
                                                 rotation * turn);
    }
  }

  // Delivers a hit that came too soon after the last event, even if no further contact follows.
  if (impactPending_ && Time::time() - lastImpactTime_ >= impactInterval) RaiseImpact();
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
  if (!enabled()) return;
  if (clearOnNextContact_) {
    localImpactVelocity = glm::vec3(0.0f);
    strongestContact_ = -1.0f;
    clearOnNextContact_ = false;
  }
  const Transform& t = transform();
  const glm::vec3 local = t.InverseTransformDirection(collision.relativeVelocity);
  localImpactVelocity += local;
  // Squared speed is enough for comparing; strongestContact_ restarts at -1 so that even a contact
  // of zero speed sets the position.
  const float strength = glm::dot(local, local);
  if (collision.contactCount() > 0 && strength > strongestContact_) {
    strongestContact_ = strength;
    impactPosition = collision.GetContact(0).point;
    localImpactPosition = t.InverseTransformPoint(impactPosition);
  }
  impactPending_ = true;
  onCollision.Invoke(collision);
  // Enabled is tested again because an onCollision listener may have switched the controller off.
  if (enabled() && Time::time() - lastImpactTime_ >= impactInterval) RaiseImpact();
}

void VehicleController::RaiseImpact() {
  impactPending_ = false;
  lastImpactTime_ = Time::time();
  clearOnNextContact_ = true;
  // The flags are set and the values copied before listeners run, so a contact they cause starts a
  // fresh sum.
  const VehicleImpact impact{impactPosition, localImpactPosition, localImpactVelocity};
  onImpact.Invoke(impact);
}

bool VehicleController::StaysAsleep(physics::Body& body) {
  // A car at rest sleeps with its body (see physics::kSleepSeconds): no wheel rays, no forces. Contacts,
  // pushes, teleports and kinematic switches wake the body; here a change of the pedals, the handbrake
  // or the steering wakes it too. A held throttle keeps it awake: a car pushing against a wall must not
  // nod off and then sit still once the wall goes.
  constexpr float kInputChange = 1e-3f;
  const VehicleInputs now{steerInput, throttleInput, brakeInput, handbrakeInput};
  const bool changed = std::abs(now.steer - restInputs_.steer) > kInputChange ||
                       std::abs(now.throttle - restInputs_.throttle) > kInputChange ||
                       std::abs(now.brake - restInputs_.brake) > kInputChange ||
                       std::abs(now.handbrake - restInputs_.handbrake) > kInputChange;
  // restInputs_ stays unchanged during sleep, so slow input adds up: steering that grows 0.0004 a
  // step wakes the car on the third, at 0.0012. A pending impact is raised here because
  // FixedUpdate returns before its own check.
  if (body.isSleeping() && !changed) {
    if (impactPending_ && Time::time() - lastImpactTime_ >= impactInterval) RaiseImpact();
    return true;
  }
  restInputs_ = now;
  if (body.isSleeping() || now.throttle != 0.0f) body.WakeUp();
  return false;
}
