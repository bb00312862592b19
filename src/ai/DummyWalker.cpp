/*
 * Moves an object straight towards its current waypoint in each frame and picks a successor on
 * arrival, starting from the nearest one.
 */
#include "ai/DummyWalker.h"

#include <glm/glm.hpp>

#include "ai/NodeWayPointManager.h"
#include "ai/NodeWaypoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void DummyWalker::Start() {
  if (NodeWayPointManager* manager = NodeWayPointManager::Instance())
    currentTarget = manager->GetNearestWaypointFrom(*gameObject());
}

void DummyWalker::Update() {
  if (!currentTarget) return;
  const glm::vec3 at = transform().position();
  const glm::vec3 to = currentTarget->transform().position();
  const glm::vec3 d = to - at;
  const float length = glm::length(d);
  const float step = speed * Time::deltaTime();
  // Landing on the target when it is within one step prevents overshooting and avoids dividing by
  // a zero length.
  transform().SetPosition(length <= step || length <= 0.0f ? to : at + d / length * step);
  const glm::vec3 left = currentTarget->transform().position() - transform().position();
  if (glm::dot(left, left) < distanceTreshold) {
    NodeWayPointManager* manager = NodeWayPointManager::Instance();
    // With no manager or no successor the target becomes null and the walker stays where it is.
    currentTarget = manager ? manager->GetNextWaypointForNode(*currentTarget) : nullptr;
  }
}
