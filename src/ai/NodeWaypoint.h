// One waypoint of a traffic line: a marker on the road. A line is a scene object whose direct children, in
// order, are its waypoints; each leads to the next and the last back to the first, so a car following a
// line loops it for ever.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class NodeWaypoint : public Component {
 public:
  Ref<GameObject> parent;          // the line
  std::string lineId;              // the line's name
  int wpIndex = 0;                 // among the line's children, from 0
  int nextWpIndex = 0;             // wpIndex + 1, or 0 after the last
  std::vector<Ref<NodeWaypoint>> next;  // the successors: the waypoint at nextWpIndex of the same line
  Ref<NodeWaypoint> lastChoice;    // the successor handed out last

  void Awake() override;
  /// Links the waypoint to its line and its successor (also run again for a line built after waking).
  void Link();
};
