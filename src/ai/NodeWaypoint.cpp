/*
 * Ties a waypoint to its parent line and, by sibling order, to its successor.
 */
#include "ai/NodeWaypoint.h"

#include "platform/core/Transform.h"

void NodeWaypoint::Awake() { Link(); }

void NodeWaypoint::Link() {
  Transform* line = transform().parent();
  next.clear();
  if (!line) return;
  parent = line->gameObject();
  lineId = line->gameObject()->name();
  wpIndex = transform().GetSiblingIndex();
  nextWpIndex = wpIndex + 1 < line->childCount() ? wpIndex + 1 : 0;
  // A successor without the component at this moment leaves next empty until Link runs again.
  if (auto* successor = line->GetChild(nextWpIndex)->gameObject()->GetComponent<NodeWaypoint>())
    next.emplace_back(successor);
}
