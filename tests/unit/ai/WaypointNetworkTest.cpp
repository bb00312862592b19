// The traffic lines: each waypoint leads to the next of its own line and the last back to the first; lines
// are never linked; the nearest waypoint wins, the earlier one on a tie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "ai/DummyWalker.h"
#include "ai/NodeWayPointManager.h"
#include "ai/NodeWaypoint.h"
#include "platform/core/Transform.h"

namespace {

class WaypointNetworkTest : public EngineTest {
 protected:
  /// Lines of waypoints at the given points, under one root, and the manager, woken together as a scene.
  NodeWayPointManager* Build(const std::vector<std::vector<glm::vec3>>& lines) {
    // The batch lasts until the function returns, so the objects wake after the whole hierarchy
    // stands and `waypointsParent` is set. Without it the manager would be added before it had
    // been given its root.
    WakeBatch batch;
    GameObject* root = GameObject::Create("Waypoints");
    for (size_t l = 0; l < lines.size(); ++l) {
      // The grouping comes from the hierarchy: each line is a child of the root and its points are
      // children of the line. The object's name matters too, as the tests expect it back as
      // `lineId`.
      GameObject* line = GameObject::Create("Line" + std::to_string(l), &root->transform());
      for (size_t w = 0; w < lines[l].size(); ++w) {
        GameObject* point = GameObject::Create("W" + std::to_string(w), &line->transform());
        point->transform().SetPosition(lines[l][w]);
        point->AddComponent<NodeWaypoint>();
      }
    }
    auto* manager = GameObject::Create("Manager")->AddComponent<NodeWayPointManager>();
    manager->waypointsParent = root;
    return manager;
  }
  GameObject* At(glm::vec3 p) {
    GameObject* go = GameObject::Create("Probe");
    go->transform().SetPosition(p);
    return go;
  }
};

TEST_F(WaypointNetworkTest, EachWaypointLeadsToTheNextOfItsLineAndTheLastToTheFirst) {
  NodeWayPointManager* m = Build({{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{0, 0, 100}}});
  ASSERT_EQ(m->waypoints.size(), 4u);
  // `from` and `to` index the manager's flat list, which follows the order of building, while
  // `wpIndex` starts again at 0 in each line. The last row is list entry 3, the sole point of
  // Line1: its `wpIndex` is 0 and it leads to itself.
  const struct {
    int from;
    int to;
    int wpIndex;
    int nextWpIndex;
    const char* line;
  } cases[] = {{0, 1, 0, 1, "Line0"}, {1, 2, 1, 2, "Line0"}, {2, 0, 2, 0, "Line0"}, {3, 3, 0, 0, "Line1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    NodeWaypoint& w = *m->waypoints[static_cast<size_t>(c.from)];
    EXPECT_EQ(w.wpIndex, c.wpIndex);
    EXPECT_EQ(w.nextWpIndex, c.nextWpIndex);
    EXPECT_EQ(w.lineId, c.line);
    ASSERT_EQ(w.next.size(), 1u);
    // Asking for the next waypoint also records the answer in `lastChoice`, so this call has to
    // come before the check below it.
    EXPECT_EQ(m->GetNextWaypointForNode(w), m->waypoints[static_cast<size_t>(c.to)].get());
    EXPECT_EQ(w.lastChoice.get(), m->waypoints[static_cast<size_t>(c.to)].get());
  }
}

TEST_F(WaypointNetworkTest, TheNearestWaypointWinsAndTheEarlierOneOnATie) {
  NodeWayPointManager* m = Build({{{0, 0, 0}, {10, 0, 0}}, {{-10, 0, 0}, {0, 0, 50}}});
  // From x = 5 the points at 0 and 10 are both 5 m away and entry 0 wins. From x = -5 the tie is
  // between entries 0 and 2, which shows that the earlier one also wins across lines.
  const struct {
    glm::vec3 from;
    int expected;
  } cases[] = {{{9, 0, 0}, 1}, {{0, 0, 40}, 3}, {{0, 0, 0}, 0}, {{5, 0, 0}, 0}, {{-5, 0, 0}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.x);
    EXPECT_EQ(m->GetNearestWaypointFrom(*At(c.from)), m->waypoints[static_cast<size_t>(c.expected)].get());
  }
  // With no lines the root has no children and the list stays empty, so the answer is null. The
  // first network still exists in the scene, and its waypoints must not turn up here.
  NodeWayPointManager* empty = Build({});
  EXPECT_EQ(empty->GetNearestWaypointFrom(*At({0, 0, 0})), nullptr);
}

TEST_F(WaypointNetworkTest, AWalkerLoopsItsLineAndNeverLeavesIt) {
  // The second line is placed to tempt the walker. It starts 2 m from W0 of Line0, whose own next
  // point is 30 m away, so a walker that picked the nearest waypoint at each stop would change
  // lines.
  Build({{{0, 0, 0}, {30, 0, 0}, {30, 0, 30}}, {{2, 0, 0}, {2, 0, -40}}});
  GameObject* walker = At({-10, 0, 0});
  auto* w = walker->AddComponent<DummyWalker>();
  std::vector<std::string> visited;
  const NodeWaypoint* last = nullptr;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    StepFrames(1);
    // A waypoint is noted when the target changes, not in each frame it is headed for, so the list
    // reads as the sequence of targets. Frames without a target are skipped.
    if (w->currentTarget && w->currentTarget.get() != last) {
      last = w->currentTarget.get();
      visited.push_back(last->gameObject()->name() + "@" + last->lineId);
    }
  }
  // This has to be an assertion that ends the test, since the lines below read entries 0 to 3.
  ASSERT_GE(visited.size(), 4u);
  for (const std::string& v : visited) EXPECT_NE(v.find("@Line0"), std::string::npos) << v;
  EXPECT_EQ(visited[0], "W0@Line0");
  EXPECT_EQ(visited[1], "W1@Line0");
  EXPECT_EQ(visited[2], "W2@Line0");
  EXPECT_EQ(visited[3], "W0@Line0") << "the last leads back to the first";
}

}  // namespace
