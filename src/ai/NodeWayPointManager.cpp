/*
 * Holds the waypoints found under one parent and serves as the walkers' guide: the nearest
 * waypoint to start from, then a random successor at each arrival.
 */
#include "ai/NodeWayPointManager.h"

#include <limits>

#include "ai/NodeWaypoint.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

void NodeWayPointManager::Awake() { CollectWaypoints(); }

void NodeWayPointManager::CollectWaypoints() {
  waypoints.clear();
  // Without a parent the list stays empty, and the nearest search then returns null.
  if (!waypointsParent) return;
  for (NodeWaypoint* w : waypointsParent->GetComponentsInChildren<NodeWaypoint>(false)) waypoints.emplace_back(w);
}

NodeWaypoint* NodeWayPointManager::GetNearestWaypointFrom(const GameObject& t) const {
  const glm::vec3 from = t.transform().position();
  NodeWaypoint* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const Ref<NodeWaypoint>& w : waypoints) {
    if (!w) continue;
    const glm::vec3 d = w->transform().position() - from;
    const float squared = glm::dot(d, d);
    if (squared < best) {  // strictly nearer: the earlier waypoint wins a tie
      best = squared;
      nearest = w.get();
    }
  }
  return nearest;
}

NodeWaypoint* NodeWayPointManager::GetNextWaypointForNode(NodeWaypoint& nw) const {
  std::vector<NodeWaypoint*> choices;
  // Dead links are dropped before the draw, so the pick cannot land on one.
  for (const Ref<NodeWaypoint>& n : nw.next)
    if (n) choices.push_back(n.get());
  if (choices.empty()) return nullptr;
  NodeWaypoint* chosen = choices[static_cast<size_t>(Random::Int(0, static_cast<int>(choices.size()) - 1))];
  // Kept on the waypoint itself, so it holds the latest pick made there, whichever walker asked.
  nw.lastChoice = chosen;
  return chosen;
}
