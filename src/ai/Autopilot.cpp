#include "ai/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"

void Autopilot::Awake() {
  controller_ = GetComponent<VehicleController>();
  body_ = GetComponent<RigidBody>();
  rng_.Seed(seed);
  AutopilotTuning tuning;
  if (controller_) tuning.maxSteerDegrees = std::max(10.0f, controller_->maxSteerAngle);
  brain_ = AutopilotBrain(tuning);
  tourCruiseSpeed_ = brain_.cruiseSpeed();
  // A touch of a traffic car is a ram (the hunt backs off and comes again); other bodies are not.
  if (controller_)
    controller_->onCollision.Subscribe(this, [this](const Collision& collision) {
      if (collision.gameObject && collision.gameObject->tag() == "BodyAi") lastRamTime_ = Time::time();
    });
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
  const glm::vec3* previous = hunting_ ? &prey_ : nullptr;
  // A car across a block is far by the streets: the nearest few as the crow flies are measured by the
  // drive there, and the hunt takes the one nearest that way.
  std::vector<glm::vec3> nearest = cars;
  std::vector<size_t> order(cars.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<float> streetMeters(cars.size(), -1.0f);
  std::vector<std::vector<glm::vec3>> paths(cars.size());
  for (int n = 0; n < huntCandidates; ++n) {
    const int pick = AutopilotBrain::PickPrey(state, nearest, huntMeters, previous);
    if (pick < 0) break;
    const size_t i = static_cast<size_t>(pick);
    nearest[i].x = 1e9f;  // out of reach for the next round
    if (glm::distance(state.position, cars[i]) < 25.0f) {
      streetMeters[i] = glm::distance(state.position, cars[i]);  // close by: straight at it
      continue;
    }
    std::vector<glm::vec3> corners;
    if (!findPath(state.position, cars[i], corners) || corners.size() < 2) continue;
    // A path that ends well short of the car leads to a kerb, not to the car.
    if (glm::distance(corners.back(), cars[i]) > 8.0f) continue;
    float length = 0.0f;
    for (size_t k = 1; k < corners.size(); ++k) length += glm::distance(corners[k - 1], corners[k]);
    streetMeters[i] = length;
    paths[i] = std::move(corners);
  }
  const int pick = AutopilotBrain::PickPrey(state, cars, huntMeters, previous, &streetMeters);
  if (pick < 0) {
    hunting_ = false;
    return false;
  }
  const size_t i = static_cast<size_t>(pick);
  std::vector<glm::vec3> corners = std::move(paths[i]);
  if (corners.size() < 2) corners = {state.position, cars[i]};
  hunting_ = true;
  prey_ = cars[i];
  brain_.SetPath(std::move(corners));
  return true;
}

void Autopilot::HuntCommand(const CarState& state, float dt, DriveCommand& cmd) {
  const float toPrey = glm::distance(glm::vec2(state.position.x, state.position.z), glm::vec2(prey_.x, prey_.z));
  // Just rammed it: back off straight, then come again.
  if (backOffLeft_ <= 0.0f && Time::time() - lastRamTime_ < 0.1 && toPrey < 9.0f) {
    backOffLeft_ = backOffSeconds;
    ++rams_;
  }
  if (backOffLeft_ > 0.0f) {
    backOffLeft_ -= dt;
    if (toPrey > backOffMeters) backOffLeft_ = 0.0f;
    cmd = DriveCommand{};
    cmd.throttle = -1.0f;
    return;
  }
  // Lined up and near: full throttle into it. Far off or not lined up, the path's speed plan holds.
  glm::vec2 to(prey_.x - state.position.x, prey_.z - state.position.z);
  glm::vec2 fwd(state.forward.x, state.forward.z);
  if (toPrey < chargeMeters && glm::length(fwd) > 0.1f && toPrey > 0.1f &&
      glm::dot(to / toPrey, glm::normalize(fwd)) > 0.9f && brain_.path().size() == 2) {
    cmd.throttle = 1.0f;
    cmd.brake = 0.0f;
    cmd.handbrake = 0.0f;
  }
}

bool Autopilot::PlanPickup() {
  nextPickupTime_ = Time::time() + huntReplanSeconds;
  if (!listPickups || !findPath) return false;
  const Transform& t = transform();
  const glm::vec3 from = t.position();
  glm::vec2 forward(t.forward().x, t.forward().z);
  if (glm::length(forward) < 0.1f) return false;
  forward = glm::normalize(forward);
  std::vector<glm::vec3> best;
  float bestMeters = pickupMeters;
  for (const glm::vec3& at : listPickups()) {
    const glm::vec2 to(at.x - from.x, at.z - from.z);
    const float distance = glm::length(to);
    // Ahead only: turning round for a pickup is no pickup on the way.
    if (distance > pickupMeters || distance < 2.0f || glm::dot(to / distance, forward) < 0.5f) continue;
    // A car being hunted that is nearer comes first.
    if (hunting_ && glm::distance(glm::vec2(prey_.x, prey_.z), glm::vec2(from.x, from.z)) < distance) continue;
    std::vector<glm::vec3> corners;
    if (!findPath(from, at, corners) || corners.size() < 2) continue;
    if (glm::distance(glm::vec2(corners.back().x, corners.back().z), glm::vec2(at.x, at.z)) > 2.0f) continue;
    float meters = 0.0f;
    for (size_t k = 1; k < corners.size(); ++k) meters += glm::distance(corners[k - 1], corners[k]);
    if (meters <= bestMeters) {
      bestMeters = meters;
      best = std::move(corners);
      pickup_ = at;
    }
  }
  if (best.empty()) return false;
  // On through the pickup, the way the last stretch runs (pickups lie mid-street), so the car passes
  // through it at speed rather than steering at a point it has reached.
  glm::vec3 run = best.back() - best[best.size() - 2];
  run.y = 0.0f;
  if (glm::length(run) > 0.1f) best.push_back(best.back() + glm::normalize(run) * 10.0f);
  brain_.SetPath(std::move(best));
  detouring_ = true;
  detourUntil_ = Time::time() + pickupGiveUpSeconds;
  ++pickupDetours_;
  return true;
}

bool Autopilot::KeepDetour() {
  const glm::vec3 at = transform().position();
  const glm::vec2 to(pickup_.x - at.x, pickup_.z - at.z);
  const glm::vec2 forward(transform().forward().x, transform().forward().z);
  bool listed = false;
  if (listPickups)
    for (const glm::vec3& p : listPickups()) listed |= glm::distance(p, pickup_) < 0.5f;
  const bool passed = glm::length(to) > 4.0f && glm::dot(to, forward) < 0.0f;
  if (listed && !passed && Time::time() < detourUntil_) return true;
  // Taken, missed or given up: back to the tour or the hunt, from here.
  detouring_ = false;
  hunting_ = false;
  brain_.SetPath({});
  nextHuntTime_ = nextPlanTime_ = Time::time();
  return false;
}

bool Autopilot::KeepWorkshopTrip() {
  const std::vector<glm::vec3> open = listWorkshops ? listWorkshops() : std::vector<glm::vec3>{};
  if (open.empty()) {
    if (parking_) {
      parking_ = false;
      hunting_ = false;
      brain_.SetPath({});
      nextHuntTime_ = nextPlanTime_ = Time::time();
    }
    return false;
  }
  const glm::vec3 from = transform().position();
  const bool near = parking_ && glm::distance(glm::vec2(from.x, from.z), glm::vec2(workshop_.x, workshop_.z)) < 15.0f;
  // A fresh path when the trip starts, when the car has been pushed off it and, far off, every few
  // seconds; close by, the path in hand leads in.
  const double sincePlan = Time::time() - lastWorkshopPlan_;
  const bool replan = !parking_ || (!near && sincePlan >= (brain_.wantsNewPath() ? 0.5 : 3.0));
  if (!replan || brain_.reversing() || !findPath || sincePlan < 0.5) return parking_;
  lastWorkshopPlan_ = Time::time();
  std::vector<glm::vec3> best;
  float bestMeters = 0.0f;
  for (const glm::vec3& at : open) {
    std::vector<glm::vec3> corners;
    if (!findPath(from, at, corners) || corners.size() < 2) continue;
    if (glm::distance(glm::vec2(corners.back().x, corners.back().z), glm::vec2(at.x, at.z)) > parkMeters) continue;
    float meters = 0.0f;
    for (size_t k = 1; k < corners.size(); ++k) meters += glm::distance(corners[k - 1], corners[k]);
    if (best.empty() || meters < bestMeters) {
      bestMeters = meters;
      best = std::move(corners);
      workshop_ = at;
    }
  }
  if (best.empty()) return parking_;
  if (!parking_) ++workshopTrips_;
  parking_ = true;
  detouring_ = hunting_ = false;
  brain_.SetPath(std::move(best));
  return true;
}

void Autopilot::ParkCommand(const CarState& state, DriveCommand& cmd) const {
  const float left = glm::distance(glm::vec2(state.position.x, state.position.z), glm::vec2(workshop_.x, workshop_.z));
  if (left < parkMeters) {
    cmd.throttle = 0.0f;
    cmd.brake = 1.0f;
    cmd.handbrake = 1.0f;
    return;
  }
  // Slow enough to stop at the centre, but never so slow that the car stalls short of it.
  const float allowed = std::max(2.0f, std::sqrt(2.0f * 3.0f * std::max(0.0f, left - parkMeters)));
  if (state.forwardSpeed > allowed) {
    cmd.throttle = 0.0f;
    cmd.brake = std::clamp((state.forwardSpeed - allowed) / 3.0f, 0.3f, 1.0f);
  } else if (state.forwardSpeed > allowed - 1.0f) {
    cmd.throttle = std::min(cmd.throttle, 0.2f);
    cmd.brake = 0.0f;
  }
}

void Autopilot::SteerRound(const CarState& state, DriveCommand& cmd) const {
  glm::vec2 forward(state.forward.x, state.forward.z);
  if (glm::length(forward) < 0.1f || state.forwardSpeed < 3.0f) return;
  forward = glm::normalize(forward);
  const glm::vec2 right(forward.y, -forward.x);
  float push = 0.0f;  // positive: to the right
  for (const glm::vec3& hazard : listInTheWay()) {
    const glm::vec2 to(hazard.x - state.position.x, hazard.z - state.position.z);
    const float ahead = glm::dot(to, forward), side = glm::dot(to, right);
    if (ahead < 1.0f || ahead > steerRoundMeters || std::abs(side) > steerRoundHalfWidthMeters) continue;
    const float weight = (1.0f - ahead / steerRoundMeters) * (1.0f - 0.5f * std::abs(side) / steerRoundHalfWidthMeters);
    push += (side > 0.0f ? -1.0f : 1.0f) * weight;
  }
  cmd.steering = std::clamp(cmd.steering + std::clamp(push * 1.5f, -1.0f, 1.0f), -1.0f, 1.0f);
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
  if (resetWedged) {
    if (wedgedSince_ < 0.0 || glm::distance(t.position(), wedgedAt_) > wedgedMeters) {
      wedgedAt_ = t.position();
      wedgedSince_ = Time::time();
    } else if (Time::time() - wedgedSince_ > wedgedSeconds) {
      ++resets_;
      resetWedged();
      brain_.SetPath({});
      hunting_ = false;
      wedgedSince_ = -1.0;
    }
  }

  // A pickup just ahead comes first, though not in the middle of backing out or off. A hunt follows its
  // prey with a fresh path every half second (not while backing out of a crash); a tour runs to its end.
  const bool calm = !brain_.reversing() && backOffLeft_ <= 0.0f;
  if (listWorkshops) KeepWorkshopTrip();
  if (detouring_ && !parking_) KeepDetour();
  if (!parking_ && !detouring_ && calm && Time::time() >= nextPickupTime_) PlanPickup();
  const bool huntDue = !parking_ && !detouring_ && listPrey && calm && Time::time() >= nextHuntTime_;
  if (!parking_ && !detouring_ && !(huntDue && PlanHunt()) && !hunting_ && brain_.wantsNewPath() &&
      Time::time() >= nextPlanTime_)
    PlanTrip();
  // While the autopilot drives, the player's controls stay off, whoever switched them on (the car's role,
  // the game's start): two drivers would fight over the pedals.
  for (VehicleStandardInput* input : gameObject()->GetComponents<VehicleStandardInput>())
    if (input->enabled()) input->SetEnabled(false);
  CarState state{t.position(), t.forward(), t.up(), car->speed()};
  if (huntCruiseSpeed > 0.0f) brain_.SetCruiseSpeed(hunting_ ? huntCruiseSpeed : tourCruiseSpeed_);
  DriveCommand cmd = brain_.Tick(state, dt);
  if (hunting_ && !detouring_ && !brain_.reversing()) HuntCommand(state, dt, cmd);
  if (parking_ && !brain_.reversing()) ParkCommand(state, cmd);
  if (listThreats && !brain_.reversing()) DodgeCommand(state, cmd);
  if (listInTheWay && !brain_.reversing()) SteerRound(state, cmd);
  car->steerInput = cmd.steering;
  car->throttleInput = cmd.throttle;
  car->brakeInput = cmd.brake;
  car->handbrakeInput = cmd.handbrake;
}

void Autopilot::Update() {
  if (inGarage) inGarage();
}

bool Autopilot::DodgeCommand(const CarState& state, DriveCommand& cmd) {
  const glm::vec3 own = body_ ? body_->velocity() : glm::vec3(0.0f);
  const glm::vec2 fwd = glm::length(glm::vec2(state.forward.x, state.forward.z)) > 0.1f
                            ? glm::normalize(glm::vec2(state.forward.x, state.forward.z))
                            : glm::vec2(0.0f, 1.0f);
  const glm::vec2 right(fwd.y, -fwd.x);
  float soonest = dodgeSeconds;
  float side = 0.0f;
  for (const auto& [position, velocity] : listThreats()) {
    const glm::vec2 r(position.x - state.position.x, position.z - state.position.z);
    const glm::vec2 v(velocity.x - own.x, velocity.z - own.z);
    const float v2 = glm::dot(v, v);
    if (v2 < 4.0f) continue;  // keeping pace: no blow is coming
    const float t = -glm::dot(r, v) / v2;
    if (t <= 0.0f || t > soonest) continue;
    const glm::vec2 miss = r + v * t;
    if (glm::length(miss) > dodgeMeters) continue;
    soonest = t;
    // Away from the side it comes on; dead ahead, away from where it would pass.
    const float lateral = glm::dot(r, right);
    side = std::abs(lateral) > 1.0f ? lateral : glm::dot(miss, right) + 1e-3f;
  }
  if (side == 0.0f) return false;
  cmd.steering = side > 0.0f ? -1.0f : 1.0f;
  cmd.throttle = 1.0f;
  cmd.brake = 0.0f;
  cmd.handbrake = 0.0f;
  return true;
}
