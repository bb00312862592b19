#pragma once
// A navigation agent: follows its own path over the level's mesh toward a destination and moves its
// object there, once per frame (frame step 7) in game time.
//
// It steers its velocity toward the next corner of its path, changing it by at most `acceleration` per
// second. It plans its slowing at `braking` (a rate a car can brake at; no more than `acceleration`): with
// auto-braking its desired speed is min(speed, sqrt(2 * braking * max(0, remaining - stoppingDistance))),
// and it slows for the turns of its path ahead so that it reaches each turn no faster than a car takes it
// (`cornerSpeed` at a right angle, a gentle bend much faster). An agent carried by a parent object (one
// that rides along with a car) faces the way its parent faces, and goes no faster than the turn from that
// facing to its way ahead allows: the car it rides on is not urged on before it has turned. Moving its object (carried by a parent, put back on a car, teleported) keeps the
// velocity: the next update starts from the object's position projected onto the mesh. Off the mesh it
// does not move, keeps its destination and velocity, and reports not-on-mesh.
//
// Avoidance: an agent yields to every agent as important as itself or more (a priority number no higher
// than its own) standing in its way: it slows to follow it, never closing in nearer than their two radii.
// Less important agents are ignored; they yield in turn. Two equally important agents each standing in the
// other's way do not both wait: the one more squarely in the other's way goes first.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"

class NavMeshAgent : public Component {
 public:
  // settings
  float radius = 0.5f;             ///< metres; also how far beside the mesh the object may stand and count as on it
  float speed = 3.5f;              ///< top speed, m/s
  float acceleration = 8.0f;       ///< m/s², for speeding up, slowing down and turning alike
  float stoppingDistance = 0.0f;   ///< metres short of the destination where the agent stops
  float height = 2.0f;             ///< metres; how far above or below the mesh the object may stand
  int avoidancePriority = 50;      ///< 0 most important .. 99 least; see Avoidance above
  bool autoBraking = true;         ///< slow down to stop at the destination
  bool isStopped = false;          ///< when set, brakes to a halt and keeps its path
  float braking = 0.0f;            ///< m/s² it plans its slowing with (turns, the stop); 0 or above acceleration: acceleration
  float cornerSpeed = kStreetCornerSpeed;  ///< m/s it takes a right-angle turn at; gentler bends faster

  /// A street corner taken on its lane: a 4 m radius at 6 m/s² sideways.
  static constexpr float kStreetCornerSpeed = 4.9f;
  /// How far ahead (m) turns are looked for, and over how much path (m) closely following corners add up.
  static constexpr float kCornerLookAhead = 400.0f;
  static constexpr float kCornerSpan = 12.0f;
  /// The speed (m/s) a turn of `turnRadians` is taken at by an agent that takes a right angle at
  /// `rightAngleSpeed`.
  static float CornerSpeed(float turnRadians, float rightAngleSpeed);

  NavMeshAgent() = default;
  /// A copy takes the settings; path, velocity and destination start fresh.
  NavMeshAgent(const NavMeshAgent& other);

  /// Heads for `target` (snapped onto the mesh). Refused, keeping the old destination, when the agent is
  /// off the mesh or `target` is too far from it.
  bool SetDestination(glm::vec3 target);
  glm::vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  /// Drops the path and the destination; the agent brakes to a halt.
  void ResetPath();
  /// Moves the agent and its object to `position` on the mesh, keeping velocity and destination.
  bool Warp(glm::vec3 position);

  /// Whether the object stands on the mesh (within `radius` beside it and `height` above or below).
  bool isOnNavMesh();
  glm::vec3 velocity() const { return velocity_; }
  void SetVelocity(glm::vec3 velocity) { velocity_ = velocity; }
  /// Along the path to its end; 0 without a path.
  float remainingDistance() const { return remaining_; }
  bool hasPath() const { return hasDestination_ && corners_.size() >= 2; }
  NavPathStatus pathStatus() const { return pathStatus_; }
  /// Corners of the agent's current path, the first being where it stands.
  const std::vector<glm::vec3>& corners() const { return corners_; }
  /// The corner the agent steers at.
  glm::vec3 steeringTarget() const;

  void OnEnable() override;
  void OnDisable() override;

  /// One step of `dt` game seconds among `others` (the agents of the level, itself included); called by
  /// the navigation system.
  void UpdateAgent(float dt, const std::vector<NavMeshAgent*>& others = {});

 private:
  bool Sync();
  float PlannedBraking(float accel) const;
  /// The fastest the agent may go now and still slow at `slowing` to each turn's speed ahead.
  float CornerSpeedLimit(float slowing) const;
  /// For an agent carried by a parent: the speed of the turn from the parent's facing to `toCorner`.
  float FacingSpeedLimit(glm::vec3 toCorner) const;
  void Replan();
  void UpdateCorners();
  /// The speed along `direction` that keeps clear of the agents this one yields to; `room` receives how
  /// far it may still go along `direction` before it comes nearer to one of them than their two radii.
  float YieldSpeed(glm::vec3 direction, float desiredSpeed, const std::vector<NavMeshAgent*>& others, float& room) const;
  /// Whether this agent goes on past `other`, an agent as important as itself standing `itsLateral` metres
  /// beside its way, because it stands in that agent's way too and more squarely (see Avoidance above).
  bool GoesFirst(const NavMeshAgent& other, float itsLateral, bool itsTurnFirst) const;

  std::shared_ptr<NavMesh> mesh_;   // the mesh the state below refers to
  NavPoint current_;                // where the agent stands on the mesh
  std::uint64_t placedVersion_ = ~0ull;  // the object's transform version when the agent last placed or read it
  bool onMesh_ = false;

  glm::vec3 destination_{0.0f};
  glm::vec3 target_{0.0f};          // the destination snapped onto the mesh
  bool hasDestination_ = false;
  bool pathDirty_ = false;
  std::vector<std::uint32_t> polys_;
  std::vector<glm::vec3> corners_;
  NavPathStatus pathStatus_ = NavPathStatus::Invalid;
  float remaining_ = 0.0f;
  glm::vec3 velocity_{0.0f};
  glm::vec3 way_{0.0f, 0.0f, 1.0f};  // the flat direction it last headed along its path
  bool hasWay_ = false;
};
