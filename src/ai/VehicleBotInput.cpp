#include "ai/VehicleBotInput.h"

#include <algorithm>
#include <cmath>

#include "ai/DriverRules.h"
#include "ai/NodeWayPointManager.h"
#include "ai/NodeWaypoint.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "session/GameManager.h"
#include "vehicle/DamageManager.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
}  // namespace

float CarBrakingRate(const VehicleController* car, float share) {
  const RigidBody* body = car ? car->rigidBody() : nullptr;
  if (!body || !(body->mass() > 0.0f)) return 4.0f;
  const float rate = share * SafeRatio(car->maxBrakeForce, body->mass());
  return std::clamp(rate, 1.5f, 8.0f);
}

void VehicleBotInput::Start() {
  botName = gameObject()->name();
  m_vehicle = GetComponent<VehicleController>();
  if (m_vehicle) {
    m_vehicle->rollingResistance = 1.0f;
    antiRollCacheVal = m_vehicle->antiRoll;
  }
  currentThrottleBackTime = 0.0f;
  useNavigator = true;
  if (!navigatorObject) {
    GameObject* object = GameObject::Create("Navigator", &transform());
    object->transform().SetLocalPosition(glm::vec3(0.0f));
    auto* agent = object->AddComponent<NavMeshAgent>();
    agent->autoBraking = true;
    agent->radius = 2.0f;
    agent->speed = m_vehicle ? m_vehicle->maxSpeedForward : 20.0f;
    agent->acceleration = 20.0f;
    agent->braking = CarBrakingRate(m_vehicle.get(), kBrakingShare);
    agent->stoppingDistance = distanceTreshold;
    agent->height = 2.0f;
    agent->avoidancePriority = 99;
    navigatorObject = object;
    navigator = agent;
  }
  if (isTest) GetTarget();
  started_ = true;
  StartRoutine(DoCalcs());
}

void VehicleBotInput::GetTarget() {
  NodeWayPointManager* manager = NodeWayPointManager::Instance();
  if (!manager) return;
  if (!nodeTarget) nodeTarget = manager->GetNearestWaypointFrom(*gameObject());
  if (!nodeTarget) return;
  NodeWaypoint* goal = currentTarget ? manager->GetNextWaypointForNode(*nodeTarget) : nodeTarget.get();
  // A waypoint that leads nowhere ends the route: no target, and the no-target rule drives the car.
  currentTarget = goal ? goal->gameObject() : nullptr;
  nodeTarget = goal;
  currentSubTarget = nullptr;
}

void VehicleBotInput::GetStartingTarget() {
  NodeWayPointManager* manager = NodeWayPointManager::Instance();
  NodeWaypoint* nearest = manager ? manager->GetNearestWaypointFrom(*gameObject()) : nullptr;
  nodeTarget = nearest;
  currentTarget = nearest ? nearest->gameObject() : nullptr;
  currentSubTarget = nullptr;
}

void VehicleBotInput::DriveBackForAWhile() {
  throttleBack = true;
  StartRoutine(StopBack());
}

Routine VehicleBotInput::DoCalcs() {
  for (;;) {
    GameManager* game = GameManager::Instance();
    if (game && game->inGame) {
      co_await WaitForSeconds(kCalculationSeconds);
    } else {
      co_await WaitForEndOfFrame();
      co_await WaitForSeconds(kCalculationSeconds);
    }
    if (useNavigator) Calculate();
  }
}

void VehicleBotInput::Calculate() {
  pathPoints.clear();
  glm::vec3 aim(0.0f);
  if (currentTarget) {
    const glm::vec3 from = transform().position();
    const glm::vec3 goal = currentTarget->transform().position();
    NavMeshPath path;
    Navigation::CalculatePath(from, goal, path);
    pathPoints = path.corners;
    pathVectors = pathPoints;
    aim = pathPoints.empty() ? goal : pathPoints.size() >= 2 ? pathPoints[1] : pathPoints[0];
    if (isCrazy && navigator)
      distanceTreshold = std::clamp(distanceTreshold * glm::length(navigator->velocity()) * 0.5f, 15.0f, 25.0f);
    const glm::vec3 d = goal - from;
    if (glm::dot(d, d) < distanceTreshold * distanceTreshold) GetTarget();  // this calculation's aim stays
  }
  if (navigatorObject) {
    navigatorObject->transform().SetLocalPosition(glm::vec3(0.0f));  // the agent rides with the car
    if (navigator && navigator->isOnNavMesh()) navigator->SetDestination(AgentDestination(aim));
  }
  if (aim != glm::vec3(0.0f)) {
    const glm::vec3 local = transform().InverseTransformPoint(aim);
    targetAngle = std::atan2(local.x, local.z) * kRadToDeg;
  }
}

glm::vec3 VehicleBotInput::AgentDestination(glm::vec3 aim) const {
  // The agent stops its stopping distance short of its destination, and that distance is the reach radius:
  // sent to the path's next corner it would stop for good where a street bends within that radius of the
  // car, and sent to the waypoint it would stop just outside the radius. So it heads for the waypoint after
  // the one the car steers for: it slows for the turns on the way and never for the waypoint itself.
  // The agent's pace on a straight is what still lets it stop there, so it is sent a good way along the
  // line: the first waypoint after the current one that lies kAgentLeadMeters beyond it.
  if (!currentTarget || !nodeTarget) return aim;
  const glm::vec3 from = currentTarget->transform().position();
  const NodeWaypoint* lead = nodeTarget.get();
  for (int step = 0; step < 8; ++step) {
    const NodeWaypoint* after = lead->next.empty() ? nullptr : lead->next[0].get();
    if (!after || after == nodeTarget.get()) break;
    lead = after;
    if (glm::distance(lead->transform().position(), from) >= kAgentLeadMeters) break;
  }
  return lead->transform().position();
}

float VehicleBotInput::ForwardSpeed() const { return m_vehicle ? m_vehicle->speed() : 0.0f; }

void VehicleBotInput::FixedUpdate() {
  if (!started_ || !m_vehicle) return;
  const float dt = Time::fixedDeltaTime();
  if (DriverRules::StoodLongEnough(ForwardSpeed(), throttleBack, dt, currentThrottleBackTime, throttleBackTresholdTime)) {
    throttleBack = true;
    StartRoutine(StopBack());
    return;
  }
  const float agentSpeed = navigator ? glm::length(navigator->velocity()) : 0.0f;
  const float topSpeed = isCrazy ? m_vehicle->maxSpeedForward / 2.5f : m_vehicle->maxSpeedForward;
  const DriverRules::Pedals pedals = DriverRules::Drive(targetAngle, m_vehicle->maxSteerAngle, agentSpeed, topSpeed, throttleBack);
  m_targetSteer = pedals.steer;
  if (throttleBack) m_targetThrottle = pedals.throttle;
  m_vehicle->steerInput = pedals.steer;
  m_vehicle->throttleInput = pedals.throttle;
  m_vehicle->brakeInput = pedals.brake;
  m_vehicle->antiRoll = antiRollCacheVal + ForwardSpeed() / antiRollFactor;
  Resetting();
}

void VehicleBotInput::Resetting() {
  // The roll about the car's own forward axis, 0 to 360 degrees.
  const float roll = transform().localEulerAngles().z;
  if (DriverRules::LayLongEnough(roll, ForwardSpeed(), resetting, Time::fixedDeltaTime(), waitTimeToReset, kResetWaitSeconds)) {
    resetting = true;
    StartRoutine(ResetBack());
  }
}

Routine VehicleBotInput::StopBack() {
  co_await WaitForSeconds(kReverseSeconds);
  currentThrottleBackTime = 0.0f;
  throttleBack = false;
}

Routine VehicleBotInput::ResetBack() {
  co_await WaitForSeconds(3.0);
  if (const DamageManager* damage = GetComponent<DamageManager>(); damage && damage->isAIDead) co_return;
  transform().SetPosition(transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
  const glm::vec3 euler = transform().localEulerAngles();
  transform().SetLocalRotation(Math::Euler(euler.x, euler.y, 0.0f));
  resetting = false;
  waitTimeToReset = 0.0f;
}
