/*
 * Turns the city's marker objects into waypoints and gives their root to a new manager.
 */
#include "ai/WaypointNetworkSetup.h"

#include "ai/NodeWayPointManager.h"
#include "ai/NodeWaypoint.h"
#include "city/CityMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

NodeWayPointManager* BuildWaypointNetwork(const CityLayout& city) {
  GameObject* root = CityMarkers::CreateWaypoints(city);
  for (int l = 0; l < root->transform().childCount(); ++l) {
    Transform* line = root->transform().GetChild(l);
    // Link takes the parent as the line and the sibling index as the place, so markers must stay
    // direct children in order.
    for (int w = 0; w < line->childCount(); ++w) line->GetChild(w)->gameObject()->AddComponent<NodeWaypoint>();
  }
  auto* manager = GameObject::Create("NodeWayPointManager")->AddComponent<NodeWayPointManager>();
  // CollectWaypoints searches under this root, so set it before collecting.
  manager->waypointsParent = root;
  return manager;
}
