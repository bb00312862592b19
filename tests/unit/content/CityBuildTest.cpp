// The city's build from the game's layout: a ground the cars drive on, solid buildings, workshops the
// session can open, shop windows, and few enough meshes to draw fast.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "city/CityBuilder.h"
#include "city/CityGenerator.h"
#include "platform/core/Layers.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

namespace {

class CityBuildTest : public EngineTest {};

TEST_F(CityBuildTest, GroundBuildingsWorkshopsAndWindowsAreThere) {
  const CityLayout layout = CityGenerator::LoadFromAssets();
  GameObject* city = CityBuilder::Build(layout);
  ASSERT_NE(city, nullptr);

  Transform* ground = city->transform().Find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->gameObject()->tag(), "MapFloor");
  EXPECT_EQ(ground->gameObject()->layer(), Layers::NameToLayer("Map"));
  auto* floor = ground->gameObject()->GetComponent<MeshCollider>();
  ASSERT_NE(floor, nullptr);
  EXPECT_FALSE(floor->convex());
  EXPECT_EQ(floor->sharedMesh()->triangleCount(), layout.groundSurface.TriangleCount());
  Transform* buildings = city->transform().Find("Buildings");
  ASSERT_NE(buildings, nullptr);
  EXPECT_EQ(buildings->gameObject()->layer(), Layers::NameToLayer("Map"));
  ASSERT_NE(buildings->gameObject()->GetComponent<MeshCollider>(), nullptr);

  // Few draws: the whole static city is a handful of meshes, whatever the number of buildings.
  const auto renderers = city->GetComponentsInChildren<MeshRenderer>();
  EXPECT_LE(renderers.size(), 4u + CityBuilder::kChunks * CityBuilder::kChunks + layout.workshops.size() * 2 +
                                  layout.shopWindows.size());
  EXPECT_GT(layout.buildings.size(), 50u);

  Transform* workshops = city->transform().Find("Workshops");
  ASSERT_NE(workshops, nullptr);
  ASSERT_EQ(workshops->childCount(), static_cast<int>(layout.workshops.size()));
  ASSERT_GE(workshops->childCount(), 3);
  for (int i = 0; i < workshops->childCount(); ++i) {
    SCOPED_TRACE(i);
    GameObject* zone = workshops->GetChild(i)->gameObject();
    auto* box = zone->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), layout.workshops[i].zoneSize);
    Transform* sign = zone->transform().Find("WorkshopWrench");
    Transform* mark = zone->transform().Find("WorkshopMark");
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(mark, nullptr);
    EXPECT_GT(sign->position().y, layout.workshops[i].zoneCentre.y);
    // Each sign has its own material: opening one workshop's colour must not paint the others.
    if (i > 0) {
      auto* first = workshops->GetChild(0)->Find("WorkshopWrench")->gameObject()->GetComponent<MeshRenderer>();
      EXPECT_NE(sign->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial(), first->sharedMaterial());
    }
  }
  Transform* windows = city->transform().Find("ShopWindows");
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->childCount(), static_cast<int>(layout.shopWindows.size()));
}

// A ray dropped on a lane hits the ground collider; one dropped on a building's roof hits the building.
TEST_F(CityBuildTest, RaysLandOnTheRoadAndOnTheRoofs) {
  const CityLayout layout = CityGenerator::LoadFromAssets();
  CityBuilder::Build(layout);
  StepFrames(2);
  ASSERT_FALSE(layout.lanes.empty());
  ASSERT_FALSE(layout.buildings.empty());
  const glm::vec3 lane = (layout.lanes[0].start + layout.lanes[0].end) * 0.5f;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(lane + glm::vec3(0, 50, 0), {0, -1, 0}, hit, 100.0f));
  EXPECT_NEAR(hit.point.y, lane.y, 0.05f);
  EXPECT_EQ(hit.collider->gameObject()->tag(), "MapFloor");
  const CityBuilding& b = layout.buildings[0];
  const glm::vec2 c = b.footprint.Centre();
  ASSERT_TRUE(Physics::Raycast({c.x, 500.0f, c.y}, {0, -1, 0}, hit, 1000.0f));
  EXPECT_NEAR(hit.point.y, b.baseHeight + b.height, 0.05f);
}

}  // namespace
