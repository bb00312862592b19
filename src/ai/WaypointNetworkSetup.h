// The city's traffic lines as the drivers read them: a "Waypoints" object whose lines hold waypoints, and
// the manager that knows them all.
#pragma once

class NodeWayPointManager;
struct CityLayout;

/// Builds the lines of `city` into the scene being assembled, each marker a NodeWaypoint, under one
/// NodeWayPointManager.
NodeWayPointManager* BuildWaypointNetwork(const CityLayout& city);
