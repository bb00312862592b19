#pragma once
// The city's places as empty scene objects, laid out the way the game's scene reads them: a parent per
// kind whose direct children, in order, are the places. Scene assembly adds the game's components (the
// waypoint markers, the workshop zones) to these objects.

#include "city/CityLayout.h"
#include "platform/core/GameObject.h"

struct CityMarkerRoots {
  Ref<GameObject> root;                // "CityPlaces", parent of all below
  Ref<GameObject> waypoints;           // "Waypoints": one child per line (named after it), its children the waypoints
  Ref<GameObject> playerSpawnPoints;   // "PlayerSpawnPoints"
  Ref<GameObject> trafficSpawnPoints;  // "AiSpawnPoints"
  Ref<GameObject> policeSpawnPoints;   // "PoliceSpawnPoints"
  Ref<GameObject> pickupSpots;         // "PickupSpots"
  Ref<GameObject> workshops;           // "Workshops": each at its zone's centre, with "WrenchSign" and "GroundMark"
  Ref<GameObject> shopWindows;         // "ShopWindows": each facing out of its facade, scaled to (width, height, 1)
};

class CityMarkers {
 public:
  static CityMarkerRoots Create(const CityLayout& city, Transform* parent = nullptr);
  /// "Waypoints" alone: one child per line (named after it), its children the line's waypoints in order.
  static GameObject* CreateWaypoints(const CityLayout& city, Transform* parent = nullptr);
};
