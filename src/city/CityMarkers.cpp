/*
 * Turns a finished CityLayout into a tree of named, placed objects that carry no meshes or
 * behaviour of their own. Create makes the root, then hangs one group per kind of place under it
 * and returns a handle to each; CreateWaypoints builds its group alone or as the first step of
 * Create. The layout is only read, and each list is walked in order, so a child's number is its
 * index in the layout.
 */
#include "city/CityMarkers.h"

#include <string>

#include "platform/core/Math.h"

namespace {

std::string Numbered(const char* prefix, std::size_t i) {
  // Pads to at least three digits so that names sort in index order up to 999: 7 gives "007",
  // while 1000 keeps all four digits.
  std::string n = std::to_string(i);
  while (n.size() < 3) n.insert(n.begin(), '0');
  return prefix + n;
}

// An empty list still yields the group object, just without children, so the caller gets a root
// either way.
GameObject* Spawns(const char* name, const char* child, const std::vector<CitySpawnPoint>& points, Transform& parent) {
  GameObject* root = GameObject::Create(name, &parent);
  for (std::size_t i = 0; i < points.size(); ++i) {
    GameObject* p = GameObject::Create(Numbered(child, i), &root->transform());
    p->transform().SetPositionAndRotation(points[i].position, Math::Euler(0.0f, points[i].yawDegrees, 0.0f));
  }
  return root;
}

}  // namespace

GameObject* CityMarkers::CreateWaypoints(const CityLayout& city, Transform* parent) {
  GameObject* waypoints = GameObject::Create("Waypoints", parent);
  for (const CityWaypointLine& line : city.waypointLines) {
    GameObject* lineObject = GameObject::Create(line.name, &waypoints->transform());
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      GameObject* w = GameObject::Create(Numbered("Waypoint_", i), &lineObject->transform());
      w->transform().SetPosition(line.points[i]);
    }
  }
  return waypoints;
}

CityMarkerRoots CityMarkers::Create(const CityLayout& city, Transform* parent) {
  CityMarkerRoots roots;
  GameObject* root = GameObject::Create("CityPlaces", parent);
  Transform& r = root->transform();
  roots.root = root;

  roots.waypoints = CreateWaypoints(city, &r);
  roots.playerSpawnPoints = Spawns("PlayerSpawnPoints", "PlayerSpawn_", city.playerSpawnPoints, r);
  roots.trafficSpawnPoints = Spawns("AiSpawnPoints", "AiSpawn_", city.trafficSpawnPoints, r);
  roots.policeSpawnPoints = Spawns("PoliceSpawnPoints", "PoliceSpawn_", city.policeSpawnPoints, r);

  GameObject* pickups = GameObject::Create("PickupSpots", &r);
  for (std::size_t i = 0; i < city.pickupSpots.size(); ++i) {
    GameObject::Create(Numbered("PickupSpot_", i), &pickups->transform())->transform().SetPosition(city.pickupSpots[i]);
  }
  roots.pickupSpots = pickups;

  GameObject* workshops = GameObject::Create("Workshops", &r);
  for (std::size_t i = 0; i < city.workshops.size(); ++i) {
    const CityWorkshop& w = city.workshops[i];
    GameObject* zone = GameObject::Create(Numbered("Workshop_", i), &workshops->transform());
    // Placed before the sign and the mark exist, so moving the zone cannot carry them along.
    zone->transform().SetPosition(w.zoneCentre);
    GameObject* sign = GameObject::Create("WrenchSign", &zone->transform());
    sign->transform().SetPositionAndRotation(w.signPosition, Math::Euler(0.0f, w.signYawDegrees, 0.0f));
    GameObject* mark = GameObject::Create("GroundMark", &zone->transform());
    mark->transform().SetPosition(w.markCentre);
    // The mark's size is a ground rectangle, so its y becomes the z scale: (4, 6) gives (4, 1, 6).
    mark->transform().SetLocalScale({w.markSize.x, 1.0f, w.markSize.y});
  }
  roots.workshops = workshops;

  GameObject* windows = GameObject::Create("ShopWindows", &r);
  for (std::size_t i = 0; i < city.shopWindows.size(); ++i) {
    const CityShopWindow& w = city.shopWindows[i];
    GameObject* o = GameObject::Create(Numbered("ShopWindow_", i), &windows->transform());
    // Forward points along the facade's outward normal, which leaves local x running along the
    // wall for the width and y upwards for the height.
    o->transform().SetPositionAndRotation(w.centre, Math::LookRotation(w.normal));
    o->transform().SetLocalScale({w.width, w.height, 1.0f});
  }
  roots.shopWindows = windows;
  return roots;
}
