// The navigation agent on a long straight road, driven by the real engine's frame loop.

#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTest.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "city/CityGeometry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"

namespace {

// A road 10 m wide from z = -20 to z = 600.
std::shared_ptr<NavMesh> StraightRoad() {
  // Built on the first call only; later calls hand out the same mesh. The static pointer keeps it
  // alive when a test replaces or clears the mesh held by Navigation. A failed build gives a null
  // pointer here, which SetUp of NavMeshAgentTest checks for.
  static std::shared_ptr<NavMesh> mesh = [] {
    CityMesh m;
    CityGeometry::AddFlatRect(m, {{-5.0f, -20.0f}, {5.0f, 600.0f}}, 0.0f, 10.0f);
    return std::shared_ptr<NavMesh>(NavMesh::Build(m.vertices, m.indices));
  }();
  return mesh;
}

// Stands in for a car with a driver: moves at a steady speed every physics step and, every `putBackEvery`
// seconds, puts its agent back on itself and sends it toward a point far ahead, as the AI drivers do.
class TestCar : public Component {
 public:
  float speedMs = 0.0f;
  int putBackSteps = 0;  // physics steps between put-backs; 0 never
  Ref<NavMeshAgent> agent;

  void FixedUpdate() override {
    transform().SetPosition(transform().position() + glm::vec3(0.0f, 0.0f, speedMs * Time::fixedDeltaTime()));
    // The order of the two tests matters: with putBackSteps at 0 the line returns before the
    // modulo, which would otherwise divide by zero. With 5, the steps numbered 5, 10, 15 and so on
    // fall through, which is every 0.1 s at 0.02 s a step.
    if (putBackSteps <= 0 || ++steps % putBackSteps != 0) return;
    // The agent's object is a child of the car's, so a local position of zero is the car's own
    // position. This throws away whatever lead the agent had gained on the car.
    agent->transform().SetLocalPosition(glm::vec3(0.0f));
    // SetDestination is refused off the mesh, hence the check first. The target moves with the
    // car: with the car at z = 20 it is z = 170.
    if (agent->isOnNavMesh()) agent->SetDestination(transform().position() + glm::vec3(0.0f, 0.0f, 150.0f));
  }

 private:
  int steps = 0;
};

class NavMeshAgentTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // mesh.
    ASSERT_TRUE(StraightRoad());
    Navigation::SetMesh(StraightRoad());
  }

  // Builds the pair the AI uses: a car with the agent on a child object, so the agent is carried
  // along by the car and adds its own motion to that. The returned pointer and carOut do not own
  // anything; a test that loops over cases destroys the car itself.
  NavMeshAgent* MakeAgent(TestCar** carOut = nullptr) {
    GameObject* car = GameObject::Create("Car");
    GameObject* navigator = GameObject::Create("Navigator", &car->transform());
    NavMeshAgent* agent = navigator->AddComponent<NavMeshAgent>();
    agent->speed = 20.0f;
    agent->acceleration = 20.0f;
    agent->radius = 2.0f;
    agent->height = 2.0f;
    agent->avoidancePriority = 99;
    TestCar* testCar = car->AddComponent<TestCar>();
    // The car uses this pointer only once putBackSteps is above 0, and it starts at 0, so the
    // agent is in place before the first put-back.
    testCar->agent = agent;
    if (carOut) *carOut = testCar;
    return agent;
  }
};

// Runs each case for the same number of frames and records top speed and farthest point on the
// way, then judges by the distance of the destination: the far ones must reach full speed, the
// near ones must come to rest in the right place.
TEST_F(NavMeshAgentTest, SpeedsUpSurvivesPutBacksAndBrakesToItsStoppingDistance) {
  struct Case {
    const char* what;
    float carSpeed;      // m/s of the car the agent rides on
    int putBackSteps;    // physics steps of 0.02 s between put-backs
    float destinationZ;  // from z = 0
    float stoppingDistance;
  };
  // At 20 m/s² the agent needs 1 s and 10 m to reach 20 m/s, and as much again to brake, so 60 m
  // leaves room for both. The put-back cases show that a put-back must not reset the speed:
  // starting from zero every 0.1 s, the agent could never gain more than about 2 m/s.
  const Case cases[] = {
      {"from rest, far destination", 0.0f, 0, 500.0f, 10.0f},
      {"put back every 0.1 s on a car at 10 m/s", 10.0f, 5, 150.0f, 10.0f},
      {"put back every 0.02 s on a car at 10 m/s", 10.0f, 1, 150.0f, 10.0f},
      {"auto-braking to a stopping distance of 10 m", 0.0f, 0, 60.0f, 10.0f},
      {"auto-braking to the destination itself", 0.0f, 0, 60.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestCar* car = nullptr;
    NavMeshAgent* agent = MakeAgent(&car);
    agent->stoppingDistance = c.stoppingDistance;
    car->speedMs = c.carSpeed;
    car->putBackSteps = c.putBackSteps;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({0.0f, 0.0f, c.destinationZ}));

    double t = 0.0;
    float topSpeed = 0.0f, farthestZ = -1e9f;
    bool followsRamp = true;
    // At 60 frames a second this is 12 s. The agent from rest covers about 230 m in that time, so
    // it is still far from braking for its destination at 500 m.
    for (int frame = 0; frame < 60 * 12; ++frame) {
      StepFrames(1);
      t += Time::deltaTime();
      const float v = glm::length(agent->velocity());
      topSpeed = std::max(topSpeed, v);
      farthestZ = std::max(farthestZ, agent->transform().position().z);
      // Only the first case passes this filter. Two seconds cover both halves of the curve: the
      // climb, for example 10 m/s at t = 0.5, and the level part after t = 1.
      if (c.putBackSteps == 0 && c.destinationZ > 200.0f && t < 2.0) {
        // From rest: speed = min(acceleration * t, speed), frame by frame.
        const float expected = std::min(20.0f * static_cast<float>(t), 20.0f);
        // A flag gathers the result, so a wrong ramp is reported once after the loop and not once
        // for each frame.
        if (std::abs(v - expected) > 1e-3f) followsRamp = false;
      }
    }
    if (c.putBackSteps == 0 && c.destinationZ > 200.0f) {
      EXPECT_TRUE(followsRamp);
    }
    if (c.destinationZ > 100.0f) {
      // Checked from both sides: the agent must get to its set speed and must not exceed it.
      EXPECT_NEAR(topSpeed, 20.0f, 1e-3f) << "reaches full speed";
    } else {
      // It stopped within its stopping distance and never went past the destination.
      const float left = c.destinationZ - agent->transform().position().z;
      EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
      EXPECT_LE(left, c.stoppingDistance + 0.05f);
      // With a stopping distance of 10 m the remaining way must lie between 9 and 10.05 m. With 0
      // this bound alone would allow an overshoot of 1 m, so the check on farthestZ narrows it to
      // a millimetre.
      EXPECT_GE(left, c.stoppingDistance - 1.0f);
      EXPECT_LE(farthestZ, c.destinationZ + 1e-3f);
    }
    Destroy(car->gameObject());
    StepFrames(1);
  }
}

TEST_F(NavMeshAgentTest, OffTheMeshItKeepsItsDestinationAndStandsStill) {
  NavMeshAgent* agent = MakeAgent();
  ASSERT_TRUE(agent->SetDestination({0.0f, 0.0f, 300.0f}));
  StepFrames(30);
  // Kept for comparison: off the mesh the agent holds on to its last velocity although it no
  // longer moves.
  const glm::vec3 velocity = agent->velocity();
  ASSERT_GT(glm::length(velocity), 1.0f);

  // Put back beside the road, 30 m off the mesh.
  agent->transform().SetPosition({35.0f, 0.0f, 20.0f});
  // No frame runs between the move and this check, so the answer has to follow the new position at
  // once.
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({0.0f, 0.0f, 100.0f})) << "refused off the mesh";
  StepFrames(10);
  EXPECT_FALSE(agent->isOnNavMesh());
  // The refused call must not overwrite the earlier destination, so this is still z = 300 and not
  // 100.
  EXPECT_EQ(agent->destination(), glm::vec3(0.0f, 0.0f, 300.0f));
  EXPECT_EQ(agent->transform().position(), glm::vec3(35.0f, 0.0f, 20.0f));
  EXPECT_EQ(agent->velocity(), velocity);

  // Back on the road it carries on toward the old destination.
  agent->transform().SetPosition({0.0f, 0.0f, 20.0f});
  EXPECT_TRUE(agent->isOnNavMesh());
  StepFrames(10);
  EXPECT_GT(agent->transform().position().z, 20.0f);
}

TEST_F(NavMeshAgentTest, WithoutAMeshNothingIsFound) {
  // Takes away the road that SetUp has put in place.
  Navigation::SetMesh(nullptr);
  NavMeshPath path;
  EXPECT_FALSE(Navigation::CalculatePath({0, 0, 0}, {0, 0, 50}, path));
  EXPECT_TRUE(path.corners.empty());
  NavMeshAgent* agent = MakeAgent();
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({0, 0, 50}));
  StepFrames(5);
  EXPECT_EQ(agent->transform().position(), glm::vec3(0.0f));
}

}  // namespace

namespace {

class NavigationSceneTest : public EngineTest {};

TEST_F(NavigationSceneTest, ALevelsMeshGoesWithItsSceneAndABadSurfaceLeavesNone) {
  CityMesh road;
  CityGeometry::AddFlatRect(road, {{-5.0f, 0.0f}, {5.0f, 100.0f}}, 0.0f, 10.0f);
  // The surface is captured by copy, because the scene function is kept by the SceneManager and
  // must not refer to a local of this test.
  SceneManager::RegisterScene(40, "NavWithRoad", [road] {
    GameObject::Create("Level");
    Navigation::BuildAndSet(road.vertices, road.indices);
  });
  SceneManager::RegisterScene(41, "NavEmpty", [] { GameObject::Create("Empty"); });
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadScene(40));
  StepFrames(1);
  ASSERT_TRUE(Navigation::mesh());
  EXPECT_TRUE(log.ContainsFragment("Navigation: "));
  NavMeshPath path;
  EXPECT_TRUE(Navigation::CalculatePath({0, 0, 10}, {0, 0, 90}, path));

  ASSERT_TRUE(SceneManager::LoadScene(41));
  StepFrames(1);
  EXPECT_FALSE(Navigation::mesh()) << "the next scene starts without the old level's mesh";
  EXPECT_FALSE(Navigation::CalculatePath({0, 0, 10}, {0, 0, 90}, path));

  // Drops what the scene loads logged, so that the error found below can only come from the failed
  // build.
  log.Clear();
  EXPECT_EQ(Navigation::BuildAndSet({}, {}), nullptr);
  EXPECT_TRUE(log.HasErrors());
  EXPECT_FALSE(Navigation::mesh());
}

TEST_F(NavigationSceneTest, ACopiedAgentTakesTheSettingsAndStartsFresh) {
  CityMesh road;
  CityGeometry::AddFlatRect(road, {{-5.0f, 0.0f}, {5.0f, 100.0f}}, 0.0f, 10.0f);
  Navigation::BuildAndSet(road.vertices, road.indices);
  GameObject* original = GameObject::Create("Navigator");
  original->transform().SetPosition({0, 0, 10});
  NavMeshAgent* agent = original->AddComponent<NavMeshAgent>();
  agent->speed = 33.0f;
  agent->stoppingDistance = 7.0f;
  ASSERT_TRUE(agent->SetDestination({0, 0, 90}));
  // Gives the original a speed and some way behind it; otherwise a copy that took over the motion
  // would look the same as a fresh one.
  StepFrames(10);
  GameObject* copy = Instantiate(original);
  NavMeshAgent* copied = copy->GetComponent<NavMeshAgent>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->speed, 33.0f);
  EXPECT_EQ(copied->stoppingDistance, 7.0f);
  EXPECT_FALSE(copied->hasDestination());
  EXPECT_EQ(copied->velocity(), glm::vec3(0.0f));
  const glm::vec3 at = copy->transform().position();
  StepFrames(5);
  EXPECT_EQ(copy->transform().position(), at) << "no destination, no motion";
  // The original still has its destination and drives on past the spot where the copy stands.
  EXPECT_GT(original->transform().position().z, at.z);
}

}  // namespace

namespace {

class NavAvoidanceTest : public EngineTest {};

// A lower number means more important. The follower gives way when the leader's number is not
// above its own: 99 to 99 and 10 to 99 yield, 99 to 10 does not.
TEST_F(NavAvoidanceTest, AFollowerYieldsToAgentsAsImportantAsItselfOnly) {
  Navigation::SetMesh(StraightRoad());
  struct Case {
    const char* what;
    int leaderPriority, followerPriority;
    bool yields;
  };
  const Case cases[] = {
      {"equal priorities", 99, 99, true},
      {"leader more important", 10, 99, true},
      {"leader less important", 99, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* leaderObject = GameObject::Create("Leader");
    // The follower starts 30 m behind and closes at up to 15 m/s, so they meet after some 2 to 3
    // s, well within the 8 s of the loop.
    leaderObject->transform().SetPosition({0.0f, 0.0f, 30.0f});
    NavMeshAgent* leader = leaderObject->AddComponent<NavMeshAgent>();
    leader->speed = 5.0f;
    leader->radius = 2.0f;
    leader->avoidancePriority = c.leaderPriority;
    GameObject* followerObject = GameObject::Create("Follower");
    NavMeshAgent* follower = followerObject->AddComponent<NavMeshAgent>();
    follower->speed = 20.0f;
    follower->acceleration = 20.0f;
    follower->radius = 2.0f;
    follower->avoidancePriority = c.followerPriority;
    ASSERT_TRUE(leader->SetDestination({0.0f, 0.0f, 590.0f}));
    ASSERT_TRUE(follower->SetDestination({0.0f, 0.0f, 590.0f}));
    float closest = 1e9f;
    bool passed = false;
    for (int frame = 0; frame < 60 * 8; ++frame) {
      StepFrames(1);
      // Positive while the leader is ahead; below zero the follower has gone past. Since passed is
      // never cleared, even a brief overtaking counts.
      const float gap = leaderObject->transform().position().z - followerObject->transform().position().z;
      closest = std::min(closest, gap);
      passed = passed || gap < 0.0f;
    }
    if (c.yields) {
      EXPECT_FALSE(passed);
      EXPECT_GE(closest, 4.0f - 0.05f) << "never nearer than the two radii";
      EXPECT_NEAR(glm::length(follower->velocity()), 5.0f, 0.1f) << "follows at the leader's speed";
    } else {
      EXPECT_TRUE(passed) << "an agent ignores less important ones";
    }
    // Both agents go before the next case, since one left on the road would be another agent to
    // give way to.
    Destroy(leaderObject);
    Destroy(followerObject);
    StepFrames(1);
  }
}

TEST_F(NavAvoidanceTest, AgentsStandingInEachOthersWayDoNotBothWait) {
  // Two agents meeting nearer sideways than their two radii, and two nosing into the same spot from
  // across, each stand in the other's way: one goes first and both get where they are going.
  Navigation::SetMesh(StraightRoad());
  struct Case {
    const char* what;
    glm::vec3 fromA, toA, fromB, toB;
  };
  // In the first case the lines are 3 m apart, less than the 4 m of both radii. In the second, B's
  // line crosses x = 0 at about z = 102, just in front of A's start at z = 100.
  const Case cases[] = {
      {"meeting 3 m apart sideways", {1.5f, 0, 100}, {1.5f, 0, 200}, {-1.5f, 0, 130}, {-1.5f, 0, 20}},
      {"one squarely in the other's way", {0.0f, 0, 100}, {0.0f, 0, 200}, {-3.5f, 0, 110}, {3.0f, 0, 95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform().SetPosition(c.fromA);
    b->transform().SetPosition(c.fromB);
    for (GameObject* o : {a, b}) {
      NavMeshAgent* agent = o->AddComponent<NavMeshAgent>();
      agent->speed = 8.0f;
      agent->acceleration = 10.0f;
      agent->radius = 2.0f;
      agent->avoidancePriority = 99;
    }
    ASSERT_TRUE(a->GetComponent<NavMeshAgent>()->SetDestination(c.toA));
    ASSERT_TRUE(b->GetComponent<NavMeshAgent>()->SetDestination(c.toB));
    // At 8 m/s the longest way, 110 m, takes about 14 s, so 30 s leave ample time for one to wait.
    // If both waited for good, neither would arrive.
    StepFrames(60 * 30);
    EXPECT_LT(glm::distance(a->transform().position(), c.toA), 1.0f);
    EXPECT_LT(glm::distance(b->transform().position(), c.toB), 1.0f);
    Destroy(a);
    Destroy(b);
    StepFrames(1);
  }
}

}  // namespace

namespace {

// Records where its object stood in Update and in LateUpdate of each frame.
class FrameProbe : public Component {
 public:
  glm::vec3 atUpdate{0.0f}, atLateUpdate{0.0f};
  // Update and LateUpdate bracket the agent's move: the difference of the two positions is what
  // the agent did in that frame.
  void Update() override { atUpdate = transform().position(); }
  void LateUpdate() override { atLateUpdate = transform().position(); }
};

class NavFrameOrderTest : public EngineTest {};

TEST_F(NavFrameOrderTest, AgentsMoveOncePerFrameBetweenUpdateAndLateUpdate) {
  Navigation::SetMesh(StraightRoad());
  GameObject* go = GameObject::Create("Navigator");
  NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
  FrameProbe* probe = go->AddComponent<FrameProbe>();
  agent->speed = 10.0f;
  agent->acceleration = 100.0f;
  ASSERT_TRUE(agent->SetDestination({0.0f, 0.0f, 500.0f}));
  // Full speed is reached after 10 / 100 = 0.1 s, so after 30 frames each measured step has the
  // same steady speed.
  StepFrames(30);
  for (int i = 0; i < 5; ++i) {
    const float before = go->transform().position().z;
    StepFrames(1);
    EXPECT_FLOAT_EQ(probe->atUpdate.z, before) << "not moved before Update";
    EXPECT_NEAR(probe->atLateUpdate.z - probe->atUpdate.z, 10.0f * Time::deltaTime(), 1e-3f)
        << "one step of the frame's game time before LateUpdate";
    // Nothing may move the object after LateUpdate. Together with the check before Update, this
    // leaves a single move per frame.
    EXPECT_FLOAT_EQ(go->transform().position().z, probe->atLateUpdate.z);
  }
}

}  // namespace
