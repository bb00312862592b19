#pragma once
// The whole city as plain data: streets, lanes, blocks, buildings, props and the places the game uses
// (waypoint lines, spawn points, pickup spots, workshops, shop windows). No rendering and no physics live
// here: the visual builder turns it into meshes, the physics builder into colliders, the navigation build
// takes the drivable surface, and scene assembly turns the places into scene objects.
//
// World: left-handed, x right, y up, z forward, metres. A yaw of 0 faces +z, 90 faces +x. Traffic drives on
// the right: a lane's centre lies `laneOffset` to the right of its road's centre line.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

/// An axis-aligned rectangle on the ground (x and z).
struct CityRect {
  glm::vec2 min{0.0f};  // (x, z)
  glm::vec2 max{0.0f};

  glm::vec2 Size() const { return max - min; }
  glm::vec2 Centre() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// Triangles of one surface. Top faces wind clockwise seen from above (their normal points up under the
/// usual left-handed convention and under the navigation build's convention alike).
struct CityMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  std::size_t TriangleCount() const { return indices.size() / 3; }
};

/// A stretch of two-lane road between two intersections.
struct CityRoad {
  glm::vec3 start{0.0f};  // centre line, at the edge of the intersection it leaves
  glm::vec3 end{0.0f};
  float width = 0.0f;      // kerb to kerb
  bool alongX = false;     // runs along x (else along z)
  int lanes[2] = {-1, -1}; // indices into CityLayout::lanes: [0] drives start->end, [1] end->start
};

/// One lane of a road, in its driving direction.
struct CityLane {
  glm::vec3 start{0.0f};  // centre of the lane where traffic enters the stretch
  glm::vec3 end{0.0f};    // where it leaves it
  int road = -1;

  glm::vec3 Direction() const { return glm::normalize(end - start); }
  float YawDegrees() const;  // heading of the driving direction
};

struct CityIntersection {
  glm::vec3 centre{0.0f};
  float size = 0.0f;  // side of the square where the roads cross
  int gridX = 0, gridZ = 0;
};

enum class CityBlockKind { Buildings, Park, Plaza, Workshop };

/// The land between four roads, sidewalk included.
struct CityBlock {
  CityRect rect;         // kerb line all round
  CityRect inner;        // inside the sidewalk
  CityBlockKind kind = CityBlockKind::Buildings;
  int gridX = 0, gridZ = 0;
};

struct CityBuilding {
  CityRect footprint;
  float height = 0.0f;       // metres above the sidewalk
  float baseHeight = 0.0f;   // where the walls start (the sidewalk's top)
  int floors = 1;
  glm::vec3 colour{1.0f};    // wall colour, linear 0..1
  glm::vec3 windowColour{0.5f};
  glm::vec3 roofColour{0.3f};
  int block = -1;
  bool isWorkshop = false;   // the garage building of a workshop lot
};

enum class CityMarkingKind { CentreDash, StopLine, Crosswalk, WorkshopMark };

/// A painted rectangle lying on the road. For a crosswalk the builder paints stripes across `size.x`.
struct CityMarking {
  glm::vec3 centre{0.0f};
  glm::vec2 size{0.0f};      // across (x) and along (y) the marking's heading
  float yawDegrees = 0.0f;   // heading of the marking's long side
  CityMarkingKind kind = CityMarkingKind::CentreDash;
};

enum class CityPropKind { StreetLamp, Tree, Bench, Fountain, Hydrant, Bush };

struct CityProp {
  CityPropKind kind = CityPropKind::Tree;
  glm::vec3 position{0.0f};  // on the ground it stands on
  float yawDegrees = 0.0f;
  float scale = 1.0f;
};

/// A raised piece of ground (sidewalk, park, plaza) with kerbs all round.
struct CityRaisedArea {
  CityRect rect;
  float height = 0.0f;
  CityBlockKind surface = CityBlockKind::Buildings;  // paving under buildings, grass in parks, stone in plazas
};

/// A wall box that keeps cars inside the city.
struct CityWall {
  glm::vec3 centre{0.0f};
  glm::vec3 size{0.0f};
};

/// Where a car is placed: position on the road and a heading along the lane.
struct CitySpawnPoint {
  glm::vec3 position{0.0f};
  float yawDegrees = 0.0f;
  int lane = -1;
};

/// A closed loop of waypoints following lanes in their driving direction; the last leads to the first.
struct CityWaypointLine {
  std::string name;
  std::vector<glm::vec3> points;
};

/// A repair zone: the box a car must stand completely inside, the wrench sign above it and its ground mark.
struct CityWorkshop {
  glm::vec3 zoneCentre{0.0f};
  glm::vec3 zoneSize{0.0f};
  glm::vec3 signPosition{0.0f};
  float signYawDegrees = 0.0f;  // the sign faces the road
  glm::vec3 markCentre{0.0f};
  glm::vec2 markSize{0.0f};     // x, z
  int block = -1;
};

/// A rectangle on a building's ground floor that can become a mirror.
struct CityShopWindow {
  glm::vec3 centre{0.0f};
  glm::vec3 normal{0.0f, 0.0f, 1.0f};  // out of the facade, toward the street
  float width = 0.0f;
  float height = 0.0f;
  int building = -1;
};

struct CityLayout {
  std::uint64_t seed = 0;
  CityRect bounds;              // everything, margin included
  CityRect drivableBounds;      // kerb line of the outer ring road
  float roadWidth = 0.0f;
  float laneOffset = 0.0f;      // from a road's centre line to a lane's centre
  float sidewalkWidth = 0.0f;
  float kerbHeight = 0.0f;
  std::vector<float> gridLinesX;  // centre lines of the roads running along z
  std::vector<float> gridLinesZ;  // centre lines of the roads running along x

  std::vector<CityRoad> roads;
  std::vector<CityLane> lanes;
  std::vector<CityIntersection> intersections;
  std::vector<CityBlock> blocks;
  std::vector<CityRaisedArea> raisedAreas;
  std::vector<CityBuilding> buildings;
  std::vector<CityMarking> markings;
  std::vector<CityProp> props;
  std::vector<CityWall> walls;

  std::vector<CityWaypointLine> waypointLines;
  std::vector<CitySpawnPoint> trafficSpawnPoints;
  std::vector<CitySpawnPoint> playerSpawnPoints;
  std::vector<CitySpawnPoint> policeSpawnPoints;
  std::vector<glm::vec3> pickupSpots;
  std::vector<CityWorkshop> workshops;
  std::vector<CityShopWindow> shopWindows;

  CityMesh drivableSurface;  // roads, intersections and workshop forecourts at y = 0: the navigation build
  CityMesh drivableLook;     // the same surface in as few pieces as it takes: what is drawn of it
  CityMesh groundSurface;    // the whole ground, kerbs and raised areas included: the static ground collider

  std::size_t WaypointCount() const;
};
