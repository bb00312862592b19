#include "ai/VehicleChaseInput.h"

#include <algorithm>
#include <cmath>

#include "ai/DriverRules.h"
#include "ai/NodeWayPointManager.h"
#include "ai/VehicleBotInput.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "platform/core/Log.h"
#include "platform/graphics/Renderer.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleBodyPart.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
}  // namespace

void VehicleChaseInput::Start() {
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
    agent->speed = m_vehicle ? m_vehicle->maxSpeedForward : 75.0f;
    agent->acceleration = 35.0f;
    agent->braking = CarBrakingRate(m_vehicle.get(), kBrakingShare);
    agent->cornerSpeed = kCornerSpeed;
    agent->stoppingDistance = distanceTreshold;
    agent->height = 2.0f;
    agent->avoidancePriority = 99;
    navigatorObject = object;
    navigator = agent;
  }
  if (isTest) GetTarget();
  started_ = true;
}

void VehicleChaseInput::FixedUpdate() {
  if (!started_ || !m_vehicle || removed_) return;
  if (useNavigator && !Steer()) return;
  m_vehicle->antiRoll = antiRollCacheVal + ForwardSpeed() / antiRollFactor;
  Resetting();
}

bool VehicleChaseInput::Steer() {
  pathPoints.clear();
  if (currentTarget) {
    // The last step's markers go. The list holds this car's own markers only, so all of them go, even
    // when the dispatch has given the driver a name the markers do not carry.
    for (Ref<GameObject>& marker : pathMarkers)
      if (marker) Destroy(marker.get());
    const glm::vec3 from = transform().position();
    const glm::vec3 goal = currentTarget->transform().position();
    NavMeshPath path;
    Navigation::CalculatePath(from, goal, path);
    pathPoints = path.corners;
    pathMarkers.clear();
    if (pathPoints.empty()) {
      currentSubTarget = currentTarget;
    } else {
      NodeWayPointManager* network = NodeWayPointManager::Instance();
      Transform* parent = network && network->waypointsParent ? &network->waypointsParent->transform() : nullptr;
      const std::string stem = gameObject()->name() + "_NEXT_TARGET_";
      for (size_t i = 0; i < pathPoints.size(); ++i) {
        GameObject* marker = GameObject::Create(stem + std::to_string(i), parent);
        marker->transform().SetPosition(pathPoints[i]);
        marker->transform().SetLocalScale(glm::vec3(4.0f));
        pathMarkers.emplace_back(marker);
      }
      currentSubTarget = pathMarkers.size() >= 2 ? pathMarkers[1] : pathMarkers[0];
    }
  }
  if (navigatorObject) {
    navigatorObject->transform().SetLocalPosition(glm::vec3(0.0f));  // the agent rides with the car
    // A destination off the mesh is refused and the agent keeps its last one, a step old.
    if (currentSubTarget && navigator && navigator->isOnNavMesh())
      navigator->SetDestination(AgentDestination(currentSubTarget->transform().position()));
  }
  if (currentSubTarget) {
    const glm::vec3 local = transform().InverseTransformPoint(currentSubTarget->transform().position());
    targetAngle = std::atan2(local.x, local.z) * kRadToDeg;
  }

  if (DriverRules::StoodLongEnough(ForwardSpeed(), throttleBack, Time::fixedDeltaTime(), currentThrottleBackTime,
                                   throttleBackTresholdTime)) {
    throttleBack = true;
    StartRoutine(StopBack());
    return false;
  }
  const float agentSpeed = navigator ? glm::length(navigator->velocity()) : 0.0f;
  const DriverRules::Pedals pedals =
      DriverRules::Drive(targetAngle, m_vehicle->maxSteerAngle, agentSpeed, m_vehicle->maxSpeedForward, throttleBack);
  m_targetSteer = pedals.steer;
  if (throttleBack) m_targetThrottle = pedals.throttle;
  m_vehicle->steerInput = pedals.steer;
  m_vehicle->throttleInput = pedals.throttle;
  m_vehicle->brakeInput = pedals.brake;
  return true;
}

glm::vec3 VehicleChaseInput::AgentDestination(glm::vec3 aim) const {
  // The agent stops its stopping distance short of its destination. Sent to the next corner it would stop
  // for good where the way bends near the car, and sent to the player it would stop short of the car it
  // is meant to ram. So it heads for the target itself, and when the target is in reach, for a point that
  // far beyond it along the line of approach: the agent's stop falls on the target and the police car
  // drives into it.
  // A target on the move is led by the distance the agent needs to slow from the target's speed, so
  // that following it the agent may always go at least as fast as it.
  if (!currentTarget) return aim;
  glm::vec3 goal = currentTarget->transform().position();
  if (const RigidBody* moving = currentTarget->GetComponent<RigidBody>()) {
    glm::vec3 v = moving->velocity();
    v.y = 0.0f;
    const float speed = glm::length(v);
    const float slowing = navigator ? std::max(navigator->braking, 0.5f) : 4.0f;
    if (speed > 1.0f) goal += v / speed * std::min(speed * speed / (2.0f * slowing), kLeadMeters);
  }
  glm::vec3 approach = goal - transform().position();
  approach.y = 0.0f;
  const float distance = glm::length(approach);
  if (distance < 1e-3f || distance > kRamReachMeters) return goal;
  return goal + approach / distance * distanceTreshold;
}

float VehicleChaseInput::ForwardSpeed() const { return m_vehicle ? m_vehicle->speed() : 0.0f; }

void VehicleChaseInput::Resetting() {
  // The roll about the car's own forward axis, 0 to 360 degrees.
  const float roll = transform().localEulerAngles().z;
  if (DriverRules::LayLongEnough(roll, ForwardSpeed(), resetting, Time::fixedDeltaTime(), waitTimeToReset, kResetWaitSeconds)) {
    resetting = true;
    StartRoutine(ResetBack());
  }
}

Routine VehicleChaseInput::ResetBack() {
  co_await WaitForSeconds(3.0);
  transform().SetPosition(transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
  const glm::vec3 euler = transform().localEulerAngles();
  transform().SetLocalRotation(Math::Euler(euler.x, euler.y, 0.0f));
  resetting = false;
  waitTimeToReset = 0.0f;
}

void VehicleChaseInput::OnDestroy() {
  for (Ref<GameObject>& marker : pathMarkers)
    if (marker) Destroy(marker.get());
  pathMarkers.clear();
}

void VehicleChaseInput::GetTarget() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session) return;
  currentTarget = session->player ? session->player->gameObject() : nullptr;
  currentSubTarget = nullptr;
}

void VehicleChaseInput::SetRedundant() {
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance())
    if (GameObject* point = session->FarthestAiSpawnPointAsDestination()) currentTarget = point;
  StartRoutine(MarkRedundantLater());
}

Routine VehicleChaseInput::MarkRedundantLater() {
  co_await WaitForSeconds(kRedundantDelaySeconds);
  isRedundant = true;
}

void VehicleChaseInput::DriveBackForAWhile() {
  throttleBack = true;
  StartRoutine(StopBack());
}

Routine VehicleChaseInput::StopBack() {
  co_await WaitForSeconds(kReverseSeconds);
  currentThrottleBackTime = 0.0f;
  throttleBack = false;
}

void VehicleChaseInput::Update() {
  if (!body) {
    playerManager = GetComponent<PlayerManager>();
    if (auto* part = gameObject()->GetComponentInChildren<VehicleBodyPart>(true))
      body = part->gameObject()->GetComponent<MeshRenderer>();
  }
  if (!isRedundant || removed_) return;
  if (body && body->isVisible()) return;
  Log::Info("PoliceBOT: HASTA LA VISTA BABY! I'LL BE BACK!");
  RemoveCarAndBlip();
}

void VehicleChaseInput::ImmediatelyReduntant() {
  isRedundant = true;
  if (!removed_) RemoveCarAndBlip();
}

void VehicleChaseInput::RemoveCarAndBlip() {
  removed_ = true;
  GameObject* car = transform().root()->gameObject();
  if (Minimap* map = Minimap::Instance()) {
    for (auto it = map->blips.rbegin(); it != map->blips.rend(); ++it) {
      Blip* blip = it->get();
      if (blip && blip->policeCar.get() == car) {
        map->Unregister(blip);
        Destroy(blip->gameObject());
        break;
      }
    }
  }
  Destroy(car);
}
