// A test walker of the traffic lines: it slides from waypoint to waypoint with no physics, to see a line's
// order at a glance.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class NodeWaypoint;

class DummyWalker : public Component {
 public:
  Ref<NodeWaypoint> currentTarget;
  float speed = 20.0f;             // m/s
  float distanceTreshold = 1.0f;   // compared with the squared distance, as the network's walkers do

  void Start() override;
  void Update() override;
};
