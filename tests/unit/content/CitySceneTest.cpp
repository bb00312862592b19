// The City scene's car row: every car is there, on the road, and no two cars touch.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "EngineTest.h"
#include "content/vehicles/VehicleInfo.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/VehicleAudio.h"
#include "scenes/CityScene.h"

namespace {

// A car's footprint on the ground: its four corners from its pose, length and width.
std::array<glm::vec2, 4> Footprint(const Transform& t, const VehicleSpec& s) {
  const glm::vec3 f = t.forward() * (s.length * 0.5f), r = t.right() * (s.width * 0.5f), c = t.position();
  std::array<glm::vec2, 4> out;
  const float sx[4] = {1, 1, -1, -1}, sz[4] = {1, -1, -1, 1};
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = c + f * sz[i] + r * sx[i];
    out[static_cast<std::size_t>(i)] = {p.x, p.z};
  }
  return out;
}

// Separating axes of two convex quads: they overlap when no edge normal separates them.
bool Overlap(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b) {
  for (const auto* quad : {&a, &b}) {
    for (std::size_t i = 0; i < 4; ++i) {
      const glm::vec2 e = (*quad)[(i + 1) % 4] - (*quad)[i];
      const glm::vec2 n(-e.y, e.x);
      float aMin = 1e9f, aMax = -1e9f, bMin = 1e9f, bMax = -1e9f;
      for (const glm::vec2& p : a) aMin = std::min(aMin, glm::dot(p, n)), aMax = std::max(aMax, glm::dot(p, n));
      for (const glm::vec2& p : b) bMin = std::min(bMin, glm::dot(p, n)), bMax = std::max(bMax, glm::dot(p, n));
      if (aMax < bMin || bMax < aMin) return false;
    }
  }
  return true;
}

class CitySceneTest : public EngineTest {};

TEST_F(CitySceneTest, TheCarRowShowsEveryCarOnTheRoadAndNoneTouches) {
  BuildCityScene();
  StepFrames(2);
  GameObject* row = GameObject::Find("CarRow");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->transform().childCount(), static_cast<int>(VehicleTemplates::Models().size()));
  const uint32_t mapOnly = 1u << Layers::NameToLayer("Map");
  std::vector<std::array<glm::vec2, 4>> prints;
  for (int i = 0; i < row->transform().childCount(); ++i) {
    GameObject* car = row->transform().GetChild(i)->gameObject();
    SCOPED_TRACE(car->name());
    auto* info = car->GetComponent<VehicleInfo>();
    ASSERT_NE(info, nullptr);
    prints.push_back(Footprint(car->transform(), info->spec()));
    for (const glm::vec2& corner : prints.back()) {
      // The road lies at 0 m, sidewalks and kerbs 0.15 m above it.
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast({corner.x, 5.0f, corner.y}, {0, -1, 0}, hit, 10.0f, mapOnly));
      EXPECT_NEAR(hit.point.y, 0.0f, 0.02f) << "a corner stands off the road";
    }
    EXPECT_FALSE(car->GetComponent<VehicleAudio>()->enabled()) << "cars on show are silent";
  }
  for (std::size_t i = 0; i < prints.size(); ++i) {
    for (std::size_t k = i + 1; k < prints.size(); ++k) {
      EXPECT_FALSE(Overlap(prints[i], prints[k])) << "cars " << i << " and " << k << " touch";
    }
  }
}

}  // namespace
