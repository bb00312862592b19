// The police car's driver: its goal is the player's car. Every physics step it finds a navigation-mesh
// path to the player, steers at the path's next corner and takes its throttle from a navigation agent
// riding along with the car (the traffic driver's rules, with a harder-accelerating agent and a path every
// step). It never gives up by itself: the dispatch sends a car away (SetRedundant: it drives off to a far
// spawn point and is removed once no camera sees it) or removes a wreck at once (ImmediatelyReduntant).
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

class MeshRenderer;
class NavMeshAgent;
class PlayerManager;
class VehicleController;

class VehicleChaseInput : public Component {
 public:
  Ref<PlayerManager> playerManager;  // found on first use
  std::string botName;               // the car's name; the dispatch renames police cars
  Ref<MeshRenderer> body;            // the body's renderer, found on first use
  bool isRedundant = false;          // dismissed: removed as soon as no camera sees the body
  bool isTest = false;               // template flag: chase the player as soon as the driver starts
  std::vector<glm::vec3> pathPoints;
  std::vector<Ref<GameObject>> pathMarkers;
  bool useNavigator = false;
  Ref<NavMeshAgent> navigator;
  Ref<GameObject> navigatorObject;
  Ref<GameObject> currentTarget;     // the player's car, or after dismissal a spawn point
  Ref<GameObject> currentSubTarget;  // the path corner the car steers at
  float antiRollFactor = 200.0f;     // m/s of forward speed per unit of extra anti-roll
  float distanceTreshold = 10.0f;    // m: the agent's stopping distance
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

  /// Seconds a car backs out once it is stuck.
  static constexpr double kReverseSeconds = 2.0;
  /// Seconds after SetRedundant before the car may be removed.
  static constexpr double kRedundantDelaySeconds = 5.0;
  /// A car on its side at walking pace this long is put back on its wheels 3 s later.
  static constexpr float kResetWaitSeconds = 5.0f;
  /// Within this many metres of its target the car aims through it (it rams the player).
  static constexpr float kRamReachMeters = 40.0f;
  /// The most (m) the agent leads a moving target by.
  static constexpr float kLeadMeters = 150.0f;
  /// The share of the car's brakes its agent plans with, and the speed (m/s) it takes a right angle at:
  /// a police car's grip takes street corners faster than traffic, off its lane.
  static constexpr float kBrakingShare = 0.7f;
  static constexpr float kCornerSpeed = 10.0f;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  /// Chases the player's car (nothing without a session manager).
  void GetTarget();
  /// Drives off to the farthest traffic spawn point and becomes redundant 5 s later.
  void SetRedundant();
  /// Removes the car and its minimap blip at once, seen or not.
  void ImmediatelyReduntant();
  void DriveBackForAWhile();

 private:
  Routine MarkRedundantLater();
  Routine StopBack();
  Routine ResetBack();
  /// The path, its markers, the agent and the pedals; false when the stuck rule ended the step.
  bool Steer();
  void Resetting();
  float ForwardSpeed() const;
  /// Where the riding agent is sent: see the note in the source.
  glm::vec3 AgentDestination(glm::vec3 aim) const;
  /// Removes the car's police blip (the last one registered for it) and the car.
  void RemoveCarAndBlip();

  bool started_ = false;
  bool removed_ = false;
};
