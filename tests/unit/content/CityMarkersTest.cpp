// The city's places as scene objects: one parent per kind, the places as its children in order.

#include <gtest/gtest.h>

#include "CityNavFixture.h"
#include "EngineTest.h"
#include "city/CityMarkers.h"

namespace {

class CityMarkersTest : public EngineTest {};

// Checks that children stand in the same order as the layout's lists, so that child i of a parent
// is place i of the city. Code that holds only the scene objects can then find the matching layout
// entry by index.
TEST_F(CityMarkersTest, EveryPlaceBecomesAChildOfItsKindsParent) {
  const CityLayout& city = CityNavFixture::City();
  const CityMarkerRoots roots = CityMarkers::Create(city);
  ASSERT_TRUE(roots.root && roots.waypoints && roots.workshops && roots.shopWindows);
  EXPECT_EQ(GameObject::Find("CityPlaces"), roots.root.get());

  // Asserted rather than expected, because the loop below uses the layout's index to fetch the
  // child.
  ASSERT_EQ(roots.waypoints->transform().childCount(), static_cast<int>(city.waypointLines.size()));
  for (std::size_t l = 0; l < city.waypointLines.size(); ++l) {
    const Transform* line = roots.waypoints->transform().GetChild(static_cast<int>(l));
    EXPECT_EQ(line->gameObject()->name(), city.waypointLines[l].name);
    ASSERT_EQ(line->childCount(), static_cast<int>(city.waypointLines[l].points.size()));
    for (int i = 0; i < line->childCount(); ++i) {
      // Compared exactly, with no tolerance: the parents must not shift or scale their children.
      EXPECT_EQ(line->GetChild(i)->position(), city.waypointLines[l].points[static_cast<std::size_t>(i)]);
    }
  }
  // The three kinds of spawn point share one check, each parent paired with the list it was made
  // from.
  const std::pair<const Ref<GameObject>*, const std::vector<CitySpawnPoint>*> spawns[] = {
      {&roots.playerSpawnPoints, &city.playerSpawnPoints},
      {&roots.trafficSpawnPoints, &city.trafficSpawnPoints},
      {&roots.policeSpawnPoints, &city.policeSpawnPoints}};
  for (const auto& [parent, points] : spawns) {
    SCOPED_TRACE((*parent)->name());
    ASSERT_EQ((*parent)->transform().childCount(), static_cast<int>(points->size()));
    for (std::size_t i = 0; i < points->size(); ++i) {
      const Transform* p = (*parent)->transform().GetChild(static_cast<int>(i));
      const CitySpawnPoint& s = (*points)[i];
      EXPECT_EQ(p->position(), s.position);
      // A car placed with the point's rotation faces along its lane.
      const glm::vec3 laneDirection = city.lanes[static_cast<std::size_t>(s.lane)].Direction();
      // Both vectors have length one, so this allows under 1 degree of error. A car facing against
      // its lane would give -1.
      EXPECT_GT(glm::dot(p->forward(), laneDirection), 0.9999f);
    }
  }
  EXPECT_EQ(roots.pickupSpots->transform().childCount(), static_cast<int>(city.pickupSpots.size()));
  ASSERT_EQ(roots.workshops->transform().childCount(), static_cast<int>(city.workshops.size()));
  for (int i = 0; i < roots.workshops->transform().childCount(); ++i) {
    const Transform* w = roots.workshops->transform().GetChild(i);
    ASSERT_NE(w->Find("WrenchSign"), nullptr);
    ASSERT_NE(w->Find("GroundMark"), nullptr);
    // The sign must hang higher than the workshop object's own position.
    EXPECT_GT(w->Find("WrenchSign")->position().y, w->position().y);
  }
  for (int i = 0; i < roots.shopWindows->transform().childCount(); ++i) {
    const Transform* w = roots.shopWindows->transform().GetChild(i);
    // The marker's forward axis points out of the shop, along the window's normal; one turned to
    // face inside would give -1.
    EXPECT_GT(glm::dot(w->forward(), city.shopWindows[static_cast<std::size_t>(i)].normal), 0.9999f);
  }
}

}  // namespace
