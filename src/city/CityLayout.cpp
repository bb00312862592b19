/*
 * Works out values the layout does not store: a lane's heading from its two ends, and the waypoint
 * total.
 */
#include "city/CityLayout.h"

#include <cmath>

float CityLane::YawDegrees() const {
  const glm::vec3 d = end - start;
  float yaw = std::atan2(d.x, d.z) * 57.29578f;
  if (yaw < 0.0f) yaw += 360.0f;
  return yaw;
}

std::size_t CityLayout::WaypointCount() const {
  std::size_t count = 0;
  for (const CityWaypointLine& line : waypointLines) count += line.points.size();
  return count;
}
