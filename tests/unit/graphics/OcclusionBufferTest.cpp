// The CPU's small depth picture of the buildings: what stands wholly behind them is hidden, and nothing
// that may show ever is (beside, above, in front, or reaching behind the camera).
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/OcclusionBuffer.h"

namespace {

// A camera at (0, 2, 0) looking down +z, 60 degrees high, 16:9; a wall 40 wide and 10 high at z 30-32.
class OcclusionBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 2, 0), glm::vec3(0, 2, 1), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 2000.0f);
    buffer.Begin(projection * view, glm::vec3(0, 2, 0));
    buffer.AddBox(Box({-20, 0, 30}, {20, 10, 32}), glm::mat4(1.0f));
  }
  static Bounds Box(glm::vec3 lo, glm::vec3 hi) { return Bounds::FromMinMax(lo, hi); }
  OcclusionBuffer buffer;
};

}  // namespace

TEST_F(OcclusionBufferTest, OnlyWhatIsWhollyBehindTheWallIsHidden) {
  const glm::mat4 id(1.0f);
  struct Case {
    const char* what;
    Bounds box;
    bool hidden;
  };
  const Case cases[] = {
      {"a house behind the wall", Box({-5, 0, 60}, {5, 10, 70}), true},
      {"a tower behind it, taller than the wall", Box({-5, 0, 60}, {5, 60, 70}), false},
      {"a house beside its end", Box({30, 0, 60}, {40, 10, 70}), false},
      {"a car in front of it", Box({-1, 0, 10}, {1, 1.5f, 14}), false},
      {"a box touching its front", Box({-2, 0, 28}, {2, 3, 30.5f}), false},
      {"a house behind the wall that crosses the camera's plane", Box({-5, 0, -10}, {5, 10, 70}), false},
      {"a house behind the camera", Box({-5, 0, -40}, {5, 10, -30}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(buffer.Hidden(c.box, id), c.hidden) << c.what;
  // Placed by a model matrix: the same house moved behind the wall from elsewhere.
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 50));
  EXPECT_TRUE(buffer.Hidden(Box({-5, 0, 10}, {5, 10, 20}), moved));
  EXPECT_FALSE(buffer.Hidden(Box({-5, 0, -45}, {5, 10, -35}), moved)) << "moved to just in front of the camera";
}

TEST_F(OcclusionBufferTest, AWallBesideTheCameraStillHidesWhatIsAhead) {
  // A long wall from behind the camera to far ahead, on its right: what stands behind it is hidden, what
  // stands left of it is not. An empty picture hides nothing.
  buffer.Begin(glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 2000.0f) *
                   glm::lookAt(glm::vec3(0, 2, 0), glm::vec3(0, 2, 1), glm::vec3(0, 1, 0)),
               glm::vec3(0, 2, 0));
  EXPECT_FALSE(buffer.Hidden(Box({-5, 0, 60}, {5, 10, 70}), glm::mat4(1.0f)));
  buffer.AddBox(Box({-8, 0, -20}, {-6, 30, 300}), glm::mat4(1.0f));
  EXPECT_EQ(buffer.boxes(), 1);
  EXPECT_TRUE(buffer.Hidden(Box({-30, 0, 40}, {-20, 10, 50}), glm::mat4(1.0f))) << "behind the wall";
  EXPECT_FALSE(buffer.Hidden(Box({-2, 0, 40}, {2, 10, 50}), glm::mat4(1.0f))) << "in the open, left of it";
}
