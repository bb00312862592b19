#pragma once
// The knobs of the city generator, read from "city.json". Every value has a sound default; a missing,
// mistyped or out-of-range value keeps its default and adds one line to `problems` naming the file and the
// field, so a broken file still gives a drivable city.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct CityConfig {
  std::uint64_t seed = 20261223;
  int blocksX = 8;              // blocks along x; roads = blocks + 1
  int blocksZ = 8;
  float blockSize = 90.0f;      // kerb to kerb, metres
  float roadWidth = 10.0f;      // two lanes, kerb to kerb
  float sidewalkWidth = 3.0f;
  float kerbHeight = 0.15f;
  float margin = 60.0f;         // ground shown beyond the boundary walls
  float wallHeight = 3.0f;

  float lotMinSize = 18.0f;     // building lots are cut between these sizes
  float lotMaxSize = 34.0f;
  float buildingSetback = 1.0f; // gap between a lot's edge and its walls
  float minBuildingHeight = 7.0f;
  float maxBuildingHeight = 75.0f;
  float floorHeight = 3.2f;
  std::vector<glm::vec3> wallColours;
  std::vector<glm::vec3> windowColours;
  std::vector<glm::vec3> roofColours;

  int parks = 4;
  int plazas = 3;
  int workshops = 3;

  int waypointLines = 16;
  float waypointSpacing = 25.0f;
  float waypointCornerOffset = 2.0f;  // m a right turn's waypoint sits outside the crossing of its lanes
  float waypointLeftTurnLead = 8.1f;  // m a left turn's waypoint sits beyond the crossing, straight on
  int trafficSpawnPoints = 60;
  int playerSpawnPoints = 6;
  int policeSpawnPoints = 14;
  int pickupSpots = 16;
  int shopWindows = 6;
  float lampSpacing = 30.0f;

  /// Parses the text of a city file; `sourceName` names it in the problem lines.
  static CityConfig FromJson(const std::string& text, const std::string& sourceName,
                             std::vector<std::string>& problems);
  /// Reads a city file; a file that cannot be read gives the defaults and one problem line.
  static CityConfig FromFile(const std::string& path, std::vector<std::string>& problems);
  /// The city file is a few kilobytes; a larger or odd file (a link to a device, a pipe) is not read.
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

  /// Defaults fill the colour lists when a file gives none.
  void FillDefaultColours();
};
