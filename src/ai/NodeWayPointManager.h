// Knows every waypoint of the scene's traffic lines: the one nearest to a place, and the one after a
// waypoint along its line. The traffic and chase drivers ask it for their goals.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

class NodeWaypoint;

class NodeWayPointManager : public Component, public Singleton<NodeWayPointManager> {
 public:
  Ref<GameObject> waypointsParent;  // the root of every line (the chase driver's path markers go here too)
  std::vector<Ref<NodeWaypoint>> waypoints;

  void Awake() override;
  /// Collects every waypoint on the active objects under waypointsParent, in hierarchy order.
  void CollectWaypoints();

  /// The waypoint nearest to `t`'s position (the earlier one on a tie), or null when there is none.
  NodeWaypoint* GetNearestWaypointFrom(const GameObject& t) const;
  /// The waypoint after `nw` along its line.
  NodeWaypoint* GetNextWaypointForNode(NodeWaypoint& nw) const;
};
