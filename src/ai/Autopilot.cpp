#include "ai/Autopilot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"

void Autopilot::Awake() {
  controller_ = GetComponent<VehicleController>();
  rng_.Seed(seed);
  AutopilotTuning tuning;
  if (controller_) tuning.maxSteerDegrees = std::max(10.0f, controller_->maxSteerAngle);
  brain_ = AutopilotBrain(tuning);
}

void Autopilot::OnDisable() {
  if (!controller_) return;
  controller_->throttleInput = 0.0f;
  controller_->brakeInput = 0.0f;
  controller_->handbrakeInput = 0.0f;
  controller_->steerInput = 0.0f;
}

void Autopilot::PlanTrip() {
  nextPlanTime_ = Time::time() + 0.5;  // a failed plan is retried, but not every step
  if (!findPath || !pickDestination) return;
  glm::vec3 from = transform().position();
  glm::vec3 forward = transform().forward();
  // Prefer a trip that starts the way the car is facing: a U-turn on a city street costs a lot of time.
  std::vector<glm::vec3> best;
  float bestAlignment = -2.0f;
  for (int attempt = 0; attempt < 8; ++attempt) {
    glm::vec3 to = pickDestination(rng_);
    if (glm::distance(glm::vec2(from.x, from.z), glm::vec2(to.x, to.z)) < minTripMeters) continue;
    std::vector<glm::vec3> corners;
    if (!findPath(from, to, corners) || corners.size() < 2) continue;
    glm::vec3 lead(0.0f);
    for (size_t i = 1; i < corners.size() && glm::length(lead) < 8.0f; ++i) lead = corners[i] - corners[0];
    lead.y = 0.0f;
    float alignment = glm::length(lead) > 0.1f ? glm::dot(glm::normalize(lead), forward) : -1.0f;
    if (alignment > bestAlignment) {
      bestAlignment = alignment;
      best = std::move(corners);
    }
    if (bestAlignment > 0.5f) break;
  }
  if (best.empty()) return;
  brain_.SetPath(std::move(best));
  ++tripsPlanned_;
}

bool Autopilot::PlanHunt() {
  nextHuntTime_ = Time::time() + huntReplanSeconds;
  if (!listPrey || !findPath) return false;
  const std::vector<glm::vec3> cars = listPrey();
  const Transform& t = transform();
  const CarState state{t.position(), t.forward(), t.up(), controller_ ? controller_->speed() : 0.0f};
  const int pick = AutopilotBrain::PickPrey(state, cars, huntMeters, hunting_ ? &prey_ : nullptr);
  if (pick < 0) {
    hunting_ = false;
    return false;
  }
  std::vector<glm::vec3> corners;
  const glm::vec3 prey = cars[static_cast<size_t>(pick)];
  // Close by, or where the mesh has no path, the car drives straight at its prey.
  if (glm::distance(state.position, prey) < 25.0f || !findPath(state.position, prey, corners) || corners.size() < 2)
    corners = {state.position, prey};
  hunting_ = true;
  prey_ = prey;
  brain_.SetPath(std::move(corners));
  return true;
}

void Autopilot::FixedUpdate() {
  VehicleController* car = controller_.get();
  if (!car || !car->enabled()) return;
  const Transform& t = transform();
  float dt = Time::fixedDeltaTime();

  // On its side or roof for a while: put it back on its wheels, as a player would press reset.
  if (t.up().y < 0.3f) {
    tippedFor_ += dt;
    if (tippedFor_ > uprightAfterSeconds) {
      tippedFor_ = 0.0f;
      ++resets_;
      car->Reset();
      brain_.SetPath({});
    }
  } else {
    tippedFor_ = 0.0f;
  }

  // A hunt follows its prey with a fresh path every half second (not while backing out of a crash); a
  // tour runs to its end.
  const bool huntDue = listPrey && !brain_.reversing() && Time::time() >= nextHuntTime_;
  if (!(huntDue && PlanHunt()) && !hunting_ && brain_.wantsNewPath() && Time::time() >= nextPlanTime_) PlanTrip();
  // While the autopilot drives, the player's controls stay off, whoever switched them on (the car's role,
  // the game's start): two drivers would fight over the pedals.
  for (VehicleStandardInput* input : gameObject()->GetComponents<VehicleStandardInput>())
    if (input->enabled()) input->SetEnabled(false);
  CarState state{t.position(), t.forward(), t.up(), car->speed()};
  DriveCommand cmd = brain_.Tick(state, dt);
  car->steerInput = cmd.steering;
  car->throttleInput = cmd.throttle;
  car->brakeInput = cmd.brake;
  car->handbrakeInput = cmd.handbrake;
}
