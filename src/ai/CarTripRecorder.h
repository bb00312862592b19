// What one computer car's life felt like, sampled every physics step: for traffic, how often it reached
// its waypoint, backed out or was put back on its wheels, how long it crawled and how much of its moving
// time it was off its lane or against it; for police, how near it came to the player's car and how often
// it rammed it. The role switches attach one to every traffic and police car; the run's list of cars
// (CarTripLog) keeps its figures after the car is gone.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class DamageManager;
class NodeWaypoint;
class VehicleBotInput;
class VehicleChaseInput;
class VehicleController;

enum class CarTripKind { Traffic, Police };

/// One car's figures; shares are of the seconds they are taken over.
struct CarTrip {
  std::string name;
  CarTripKind kind = CarTripKind::Traffic;
  double aliveSeconds = 0.0;   // from the role switch until the car is wrecked or removed
  double sampledSeconds = 0.0; // game time of the physics steps taken while alive
  // traffic
  int waypointsReached = 0;
  int reversals = 0;
  int uprightings = 0;
  double slowSeconds = 0.0;    // below kSlowSpeed
  double movingSeconds = 0.0;  // the rest
  double offLaneSeconds = 0.0;
  double wrongWaySeconds = 0.0;
  // police
  double minDistance = -1.0;   // m to the player's car; below 0 until first measured
  double nearSeconds = 0.0;    // within kNearMeters of the player's car
  int contacts = 0;

  double SlowShare() const { return sampledSeconds > 0.0 ? slowSeconds / sampledSeconds : 0.0; }
  double OffLaneShare() const { return movingSeconds > 0.0 ? offLaneSeconds / movingSeconds : 0.0; }
  double WrongWayShare() const { return movingSeconds > 0.0 ? wrongWaySeconds / movingSeconds : 0.0; }
  double NearShare() const { return sampledSeconds > 0.0 ? nearSeconds / sampledSeconds : 0.0; }
};

class CarTripRecorder : public Component {
 public:
  /// The car's recorder for `kind`, added when it has none (a car switched again keeps its figures).
  static CarTripRecorder* Attach(GameObject& car, CarTripKind kind);

  /// The figures so far, named after the car as it is called now.
  CarTrip Trip() const;

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnDestroy() override;

  /// m/s: slower than this a car is crawling; faster, it is moving.
  static constexpr float kSlowSpeed = 1.0f;
  /// m: a police car this near the player's car is on it.
  static constexpr float kNearMeters = 30.0f;
  /// s: touches of the player's car closer together than this are one ram (a ram begins contacts
  /// between several pairs of the two cars' parts, over a few steps).
  static constexpr double kContactGapSeconds = 0.5;

 private:
  bool Wrecked() const;
  void SampleTraffic(float dt, float speed);
  void SamplePolice(float dt);

  CarTrip trip_;
  double bornAt_ = 0.0;  // unscaled seconds
  bool ended_ = false;   // wrecked: the clock stopped
  Ref<VehicleController> controller_;
  Ref<DamageManager> damage_;
  Ref<VehicleBotInput> driver_;
  Ref<NodeWaypoint> lastTarget_;
  bool wasReversing_ = false;
  bool wasResetting_ = false;
  double lastContactAt_ = -1e9;
  bool finished_ = false;
};
