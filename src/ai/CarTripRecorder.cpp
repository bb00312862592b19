/*
 * Samples one car's behaviour in each physics step and adds it to a running CarTrip. FixedUpdate
 * finds the components it needs, stops for good once the car is wrecked, and otherwise hands the
 * step to the traffic or the police sampler according to the kind set by Attach. Rams are counted
 * apart, from collision callbacks. Awake enters the recorder in CarTripLog and OnDestroy delivers
 * the final figures there.
 */
#include "ai/CarTripRecorder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "ai/CarTripLog.h"
#include "ai/NodeWaypoint.h"
#include "ai/VehicleBotInput.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

CarTripRecorder* CarTripRecorder::Attach(GameObject& car, CarTripKind kind) {
  CarTripRecorder* recorder = car.GetComponent<CarTripRecorder>();
  if (!recorder) recorder = car.AddComponent<CarTripRecorder>();
  recorder->trip_.kind = kind;
  return recorder;
}

void CarTripRecorder::Awake() {
  // Lifetime runs on the unscaled clock while sampledSeconds adds up fixed steps, so the two can
  // differ when game time is slowed or paused.
  bornAt_ = Time::unscaledTime();
  CarTripLog::Register(this);
}

CarTrip CarTripRecorder::Trip() const {
  CarTrip trip = trip_;
  trip.name = gameObject()->name();
  // After a wreck the stored value stands; recomputing it would go on ageing a dead car.
  if (!ended_) trip.aliveSeconds = Time::unscaledTime() - bornAt_;
  return trip;
}

bool CarTripRecorder::Wrecked() const { return damage_ && damage_->isAIDead; }

void CarTripRecorder::FixedUpdate() {
  if (ended_) return;
  // Looked up again in each step until found, so a component added after this one is still picked
  // up.
  if (!controller_) controller_ = GetComponent<VehicleController>();
  if (!damage_) damage_ = GetComponent<DamageManager>();
  if (Wrecked()) {
    trip_.aliveSeconds = Time::unscaledTime() - bornAt_;
    ended_ = true;
    return;
  }
  const float dt = Time::fixedDeltaTime();
  const float speed = controller_ ? std::abs(controller_->speed()) : 0.0f;
  trip_.sampledSeconds += dt;
  if (trip_.kind == CarTripKind::Traffic)
    SampleTraffic(dt, speed);
  else
    SamplePolice(dt);
}

void CarTripRecorder::SampleTraffic(float dt, float speed) {
  if (!driver_) driver_ = GetComponent<VehicleBotInput>();
  if (driver_) {
    // A waypoint is reached when the driver moves on to one of its successors; a car moved ahead of the
    // player starts again from the waypoint nearest to it, which reaches nothing.
    NodeWaypoint* target = driver_->nodeTarget.get();
    if (target != lastTarget_.get()) {
      if (lastTarget_ && target) {
        const auto& next = lastTarget_->next;
        trip_.waypointsReached += std::any_of(next.begin(), next.end(), [target](const Ref<NodeWaypoint>& n) { return n.get() == target; });
      }
      // Stored even when the target is null, so the next target after a gap has no predecessor and
      // counts as nothing reached.
      lastTarget_ = target;
    }
    // Adds one only on the step where reversing begins: a car backing out for 50 steps counts one
    // reversal.
    trip_.reversals += driver_->throttleBack && !wasReversing_;
    wasReversing_ = driver_->throttleBack;
    // The put-back ends by clearing `resetting`; a car wrecked during its wait stays as it is.
    trip_.uprightings += wasResetting_ && !driver_->resetting;
    wasResetting_ = driver_->resetting;
  }
  // Crawling time is kept out of the lane figures, since their shares are taken over
  // movingSeconds; exactly 1 m/s already counts as moving.
  if (speed < kSlowSpeed) {
    trip_.slowSeconds += dt;
    return;
  }
  trip_.movingSeconds += dt;
  // Judged by where the nose points, not by the velocity, so backing up along a lane does not by
  // itself count as the wrong way.
  const LaneMap::Verdict verdict = CarTripLog::Lanes().Judge(transform().position(), transform().forward());
  if (verdict.offLane) trip_.offLaneSeconds += dt;
  if (verdict.wrongWay) trip_.wrongWaySeconds += dt;
}

void CarTripRecorder::SamplePolice(float dt) {
  const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->player) return;
  const double d = glm::distance(transform().position(), session->player->transform().position());
  if (trip_.minDistance < 0.0 || d < trip_.minDistance) trip_.minDistance = d;
  if (d <= kNearMeters) trip_.nearSeconds += dt;
}

void CarTripRecorder::OnCollisionEnter(const Collision& collision) {
  if (ended_ || trip_.kind != CarTripKind::Police || !collision.gameObject) return;
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->player) return;
  // Roots are compared because the object touched may be a part deep in the player's car.
  if (collision.gameObject->transform().root() != session->player->transform().root()) return;
  const double now = Time::time();
  if (now - lastContactAt_ >= kContactGapSeconds) ++trip_.contacts;
  // Updated on every touch, counted or not, so the gap runs from the latest one: touches at 10.0,
  // 10.3 and 10.7 s make one ram, although the last comes 0.7 s after the first.
  lastContactAt_ = now;
}

void CarTripRecorder::OnDestroy() {
  // Keeps a repeated call from listing the same car twice.
  if (finished_) return;
  finished_ = true;
  CarTripLog::Finish(this, Trip());
}
