// The traffic driver of a computer car: it follows its waypoint line (the current waypoint is the goal),
// a navigation-mesh path finds the way there through the streets, and a navigation agent riding along
// with the car gives the speed the car should have. Every physics step it turns that into steering,
// throttle and brake. It backs out of a car standing still too long and puts a car on its side back on
// its wheels. The offender of the player-police mode drives much harder (isCrazy).
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

class NavMeshAgent;
class NodeWaypoint;
class VehicleController;

/// The rate (m/s²) the drivers' riding agent plans its slowing with: `share` of what the car's brakes do
/// to its mass (the drivers brake with 1 - throttle, so only part of the brakes is on as a car starts
/// slowing from speed).
float CarBrakingRate(const VehicleController* car, float share);

class VehicleBotInput : public Component {
 public:
  std::string botName;
  bool isTest = false;               // take a target as soon as the driver starts
  bool isCrazy = false;              // the player-police mode's offender
  std::vector<glm::vec3> pathPoints;
  std::vector<glm::vec3> pathVectors;
  bool useNavigator = false;
  Ref<NavMeshAgent> navigator;
  Ref<GameObject> navigatorObject;
  Ref<GameObject> currentTarget;
  Ref<NodeWaypoint> nodeTarget;
  Ref<GameObject> currentSubTarget;
  float antiRollFactor = 200.0f;     // m/s of forward speed per unit of extra anti-roll
  float distanceTreshold = 10.0f;    // m: a waypoint this near counts as reached
  float targetAngle = 0.0f;          // degrees to the aim point, positive right
  float m_targetSteer = 0.0f;
  float m_targetThrottle = 0.0f;
  Ref<VehicleController> m_vehicle;
  bool throttleBack = false;
  float throttleBackTresholdTime = 3.0f;  // s standing still before backing out
  float currentThrottleBackTime = 0.0f;
  float waitTimeToReset = 0.0f;
  float antiRollCacheVal = 0.0f;
  bool resetting = false;

  /// Seconds between route calculations.
  static constexpr double kCalculationSeconds = 0.1;
  /// Seconds a car backs out once it is stuck.
  static constexpr double kReverseSeconds = 2.0;
  /// A car on its side at walking pace this long is put back on its wheels 3 s later.
  static constexpr float kResetWaitSeconds = 5.0f;
  /// How far along its line (m) beyond the waypoint it steers for the riding agent is sent.
  static constexpr float kAgentLeadMeters = 50.0f;
  /// The share of the car's brakes its agent plans with (at traffic pace about half the brakes are on).
  static constexpr float kBrakingShare = 0.4f;

  void Start() override;
  void FixedUpdate() override;

  /// Heads for the nearest waypoint first, then for the next one along its line at each call.
  void GetTarget();
  /// Starts again from the waypoint nearest to the car (after the car was moved).
  void GetStartingTarget();
  void DriveBackForAWhile();

 private:
  Routine DoCalcs();
  void Calculate();
  Routine StopBack();
  Routine ResetBack();
  void Resetting();
  float ForwardSpeed() const;
  /// Where the riding agent is sent: see the note in the source.
  glm::vec3 AgentDestination(glm::vec3 aim) const;

  bool started_ = false;
};
