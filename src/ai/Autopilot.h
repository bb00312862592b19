// Drives the player's car by itself (--autopilot): picks far points of the road network, follows
// navigation-mesh corners to them, brakes for corners and backs out when stuck. For demos, tests and
// benchmarks, and later the menu's attract mode. In the police run it hunts: it drives at the traffic car
// nearest by the streets, rams it again and again until it is a wreck, and tours the city only while there
// is none in reach. In survival it drives into the checkpoint shown; in the delivery mode it drives at the
// package, then at the destination; in both it swerves from police cars about to ram it and steers round
// those in its way. In every mode it takes the pickups that do it good when they lie just ahead, and a
// workshop when it is damaged and one is open to it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "ai/AutopilotBrain.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"

class RigidBody;
class VehicleController;

class Autopilot : public Component {
 public:
  /// Corners of a path over the road network from `from` to `to`; false when there is none.
  std::function<bool(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners)> findPath;
  /// A road point to drive to; the autopilot asks again when the path to it is too short.
  std::function<glm::vec3(Rng& rng)> pickDestination;
  float minTripMeters = 150.0f;
  /// Where the cars to ram are (set in the police run, where wrecking traffic is the game); none: trips only.
  std::function<std::vector<glm::vec3>()> listPrey;
  /// Metres within which a car is worth hunting; farther ones wait while the autopilot tours the city.
  float huntMeters = 400.0f;
  /// Seconds between two new paths to the hunted car, which keeps moving.
  float huntReplanSeconds = 0.5f;
  /// Cars considered for a hunt by the length of the drive to them (the nearest few as the crow flies).
  int huntCandidates = 4;
  /// Within this many metres of its prey, lined up, the car charges at full throttle.
  float chargeMeters = 45.0f;
  /// After a ram the car backs off for up to this long, or until it is `backOffMeters` from its prey,
  /// and comes again: a car is hurt once per fresh contact, however hard, so quick repeated knocks wreck it
  /// far sooner than one long push or long run-ups.
  float backOffSeconds = 0.45f;
  float backOffMeters = 8.0f;
  /// m/s on a hunt's straights, for prey that flees faster than the tour's cruise; 0 keeps the tour's.
  float huntCruiseSpeed = 0.0f;
  /// Where the pickups worth taking now lie (none set: no detours). One this close ahead by the streets
  /// is taken on the way: the car leaves its tour or hunt, drives through it and carries on.
  std::function<std::vector<glm::vec3>()> listPickups;
  float pickupMeters = 40.0f;
  /// Seconds a detour may take before the car gives that pickup up (it may have been pushed off course).
  float pickupGiveUpSeconds = 8.0f;
  /// Cars to keep clear of, each as its position and velocity (the police while a package is on board);
  /// none: no dodging. A car about to pass within dodgeMeters in the next dodgeSeconds makes the autopilot
  /// swerve away from its side at full throttle.
  std::function<std::vector<std::pair<glm::vec3, glm::vec3>>()> listThreats;
  float dodgeSeconds = 1.2f;
  float dodgeMeters = 4.5f;
  /// Cars standing or driving in the car's way, to be steered round (the police in survival, where every
  /// touch of theirs costs three times the damage); none: the car holds its line. The dodge above swerves
  /// from a car about to hit it; this keeps the car's line clear of cars ahead.
  std::function<std::vector<glm::vec3>()> listInTheWay;
  /// A hazard up to this far ahead and this near the car's line is steered round, the harder the nearer.
  float steerRoundMeters = 30.0f;
  float steerRoundHalfWidthMeters = 4.0f;
  /// Where the workshops the car should take now lie (none set or none listed: it drives on). The car
  /// leaves whatever it does, drives to the nearest by the streets and stops inside it.
  std::function<std::vector<glm::vec3>()> listWorkshops;
  /// Stopped within this many metres of a workshop's centre, the car is inside its zone whatever its
  /// heading.
  float parkMeters = 1.2f;
  /// Called every frame, also while the city stands still in the garage: the choice made there.
  std::function<void()> inGarage;
  /// Seconds lying on its side or roof before the car is put back on its wheels.
  float uprightAfterSeconds = 3.0f;
  /// A car wedged where backing out does not free it (on a kerb against a post): after this many seconds
  /// of game time within wedgedMeters of one spot, `resetWedged` puts it back on the road, as a player
  /// would press the reset button. Unset: the car keeps trying.
  std::function<void()> resetWedged;
  float wedgedSeconds = 10.0f;
  float wedgedMeters = 4.0f;
  uint64_t seed = 1;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;

  int tripsPlanned() const { return tripsPlanned_; }
  int resets() const { return resets_; }
  int rams() const { return rams_; }
  int pickupDetours() const { return pickupDetours_; }
  int workshopTrips() const { return workshopTrips_; }

 private:
  void PlanTrip();
  /// A path to the car worth ramming, when there is one; false when the autopilot should tour instead.
  bool PlanHunt();
  /// The hunt's own driving on top of the path: charging at the prey and backing off after a ram.
  void HuntCommand(const CarState& state, float dt, DriveCommand& cmd);
  /// Starts a detour to a pickup worth taking ahead, when there is one within pickupMeters by the streets.
  bool PlanPickup();
  /// Ends the detour once the pickup is taken, passed or given up; true while it goes on.
  bool KeepDetour();
  /// Swerves from the threat that would pass nearest soonest; false when none is coming close.
  bool DodgeCommand(const CarState& state, DriveCommand& cmd);
  /// Starts or keeps the drive into a workshop while one is listed; false when there is none to take.
  bool KeepWorkshopTrip();
  /// Slows the car so it comes to a stop at the end of its path, in the workshop's zone.
  void ParkCommand(const CarState& state, DriveCommand& cmd) const;
  /// Steers round the hazards in the car's way (not while backing out).
  void SteerRound(const CarState& state, DriveCommand& cmd) const;

  Ref<VehicleController> controller_;
  Ref<RigidBody> body_;
  AutopilotBrain brain_;
  Rng rng_;
  double nextPlanTime_ = 0.0;
  float tippedFor_ = 0.0f;
  int tripsPlanned_ = 0;
  int resets_ = 0;
  bool hunting_ = false;
  glm::vec3 prey_{0.0f};
  double nextHuntTime_ = 0.0;
  double lastRamTime_ = -1.0;    // game time the car last touched a traffic car
  float backOffLeft_ = 0.0f;     // seconds of backing off left after a ram
  int rams_ = 0;
  float tourCruiseSpeed_ = 0.0f;  // the brain's own cruise, for the tours
  glm::vec3 wedgedAt_{0.0f};       // where the car last was wedgedMeters from the spot before
  double wedgedSince_ = -1.0;      // game time it has been near wedgedAt_ since; negative: not yet
  bool detouring_ = false;
  glm::vec3 pickup_{0.0f};        // the pickup the detour drives through
  double detourUntil_ = 0.0;      // game time the detour is given up
  double nextPickupTime_ = 0.0;
  int pickupDetours_ = 0;
  bool parking_ = false;          // driving into a workshop
  glm::vec3 workshop_{0.0f};      // the centre of the workshop's zone
  double lastWorkshopPlan_ = -1.0;  // game time of the last path to a workshop
  int workshopTrips_ = 0;
};
