// The resource registry: the game's three template path forms, folders, caching and unknown paths.

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/core/Resources.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/Template.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "content/GameContent.h"

namespace {

// Puts recipes into the Resources registry under template paths, loads the templates back and
// instantiates them to see what comes out. The registry is static and shared by all tests, so the
// fixture empties it before and after each one, and each test first registers what it needs. The
// first three tests use tiny recipes that build a root with one CamTarget child; the later ones
// register the game's real content and look at its cars, effects and props. Where a LogCapture is
// used, it starts after the registering, so it sees only what loading and instantiating log.
class ResourcesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Resources::Clear();
  }
  void TearDown() override {
    // A recipe may hold the address of a test's local, as sedanBuilds is held, and that local is
    // already gone here. Left in the registry, such a recipe could write through it in a later
    // test.
    Resources::Clear();
    EngineTest::TearDown();
  }
  // The returned recipe keeps its own copy of the name but only the address in builds, so the
  // counter must outlive every run of the recipe. With no counter given, it just builds.
  static Template::Recipe Named(const std::string& name, int* builds = nullptr) {
    return [name, builds]() {
      if (builds) ++*builds;
      GameObject* root = GameObject::Create(name);
      GameObject::Create("CamTarget", &root->transform());
      return root;
    };
  }
};

TEST_F(ResourcesTest, ResolvesTheGamesPathFormsAndCachesTheTemplate) {
  int sedanBuilds = 0;
  Resources::Register("Player/Vehicles/Sedan", Named("Sedan", &sedanBuilds));
  Resources::Register("Player/Police/Interceptor", Named("Interceptor"));
  // The callback gets what follows the folder, "Hatchback" for "Player/Cars/Hatchback", and
  // answers an unknown name with an empty recipe.
  Resources::RegisterFolder("Player/Cars", [](std::string_view name) -> Template::Recipe {
    if (name != "Hatchback") return nullptr;
    return Named("Hatchback");
  });
  struct Case {
    const char* path;
    const char* templateName;
  };
  const Case cases[] = {
      {"Player/Vehicles/Sedan", "Sedan"},
      {"Player/Police/Interceptor", "Interceptor"},
      {"Player/Cars/Hatchback", "Hatchback"},  // "Player/" + a mode's template folder + "/" + name
      {"/Player//Vehicles/Sedan/", "Sedan"},   // stray separators name the same template
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::shared_ptr<const Template> t = Resources::Load(c.path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name(), c.templateName);
    EXPECT_EQ(Resources::Load(c.path), t) << "the second load hands out the cached template";
    GameObject* car = Instantiate(*t, {1.0f, 0.0f, 2.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->transform().Find("CamTarget"), nullptr);
    EXPECT_EQ(car->transform().position(), glm::vec3(1.0f, 0.0f, 2.0f));
  }
  EXPECT_FALSE(log.HasErrors());
  // The first and the last case both lead to Sedan and instantiate it once each, which makes 2.
  // The two loads in each case add nothing to the count.
  EXPECT_EQ(sedanBuilds, 2) << "each instance is built by the recipe; the template itself only once";
  EXPECT_EQ(Resources::List("Player/Vehicles"), std::vector<std::string>{"Player/Vehicles/Sedan"});
}

TEST_F(ResourcesTest, UnknownPathLogsOneClearLineAndGivesNone) {
  Resources::Register("Player/Vehicles/Sedan", Named("Sedan"));
  // The folder is known here but its callback declines each name, a different way to fail than a
  // path that nothing was registered for.
  Resources::RegisterFolder("Player/Cars", [](std::string_view) -> Template::Recipe { return nullptr; });
  for (const char* path : {"Player/Vehicles/Nope", "Player/Cars/Nope", "Player/Vehicles", "", "Props/Bench"}) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_EQ(Resources::Load(path), nullptr);
    // Exists has to stay silent: the line count below is taken after it, so a message of its own
    // would make two lines.
    EXPECT_FALSE(Resources::Exists(path));
    EXPECT_EQ(log.Count("Resources.Load: no template at path \"" + std::string(path) + "\""), 1);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST_F(ResourcesTest, RegisteringAgainReplacesTheCachedTemplate) {
  Resources::Register("Effects/Explosion", Named("Small"));
  // Holding on to the first template keeps its memory in use, so the second cannot land at the
  // same address and look equal.
  const auto first = Resources::Load("Effects/Explosion");
  Resources::Register("Effects/Explosion", Named("Big"));
  const auto second = Resources::Load("Effects/Explosion");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  GameObject* built = Instantiate(*second);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->transform().childCount(), 1);
  // The recipe calls its root "Big", yet the instance must carry the last part of the path it was
  // registered under.
  EXPECT_NE(built->name().find("Explosion"), std::string::npos) << built->name();
  // A template handed out earlier stays usable.
  EXPECT_NE(Instantiate(*first), nullptr);
  Resources::Unregister("Effects/Explosion");
  LogCapture log;
  EXPECT_EQ(Resources::Load("Effects/Explosion"), nullptr);
}

// The game registers every car when it starts, so any scene can load one by its template path.
TEST_F(ResourcesTest, EveryCarLoadsByItsPathOnceTheGameHasStarted) {
  RegisterGameContent();
  LogCapture log;
  for (const VehicleSpec& spec : VehicleTemplates::Specs()) {
    const std::string path = (spec.police ? "Player/Police/" : "Player/Vehicles/") + spec.name;
    SCOPED_TRACE(path);
    std::shared_ptr<const Template> t = Resources::Load(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name(), spec.name);
  }
  for (const char* path : {"Player/Vehicles/Sedan_Regent", "Player/Police/Police_Interceptor"}) {
    SCOPED_TRACE(path);
    GameObject* car = Instantiate(*Resources::Load(path), {0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->GetComponent<VehicleController>(), nullptr);
    EXPECT_NE(car->transform().FindDeep(VehicleNames::kBody), nullptr);
  }
  // Checked before the load below, which is meant to fail and would log a line of its own.
  EXPECT_FALSE(log.HasErrors());
  EXPECT_EQ(Resources::Load("Player/Police/Sedan_Regent"), nullptr) << "a traffic car is no police car";
}

// The effects play once where they are made and clear themselves away when their last particle is gone.
TEST_F(ResourcesTest, EveryEffectPlaysOnceAndRemovesItself) {
  RegisterGameContent();
  for (const char* path : {"Effects/CarExplosion", "Effects/Explosion", "Effects/Confetti", "Effects/Repair"}) {
    SCOPED_TRACE(path);
    auto t = Resources::Load(path);
    ASSERT_TRUE(t);
    // The Ref turns false once the object is destroyed, which the wait below relies on; a plain
    // pointer would go on looking valid.
    Ref<GameObject> effect(Instantiate(*t, {3.0f, 1.0f, 0.0f}, glm::quat(1, 0, 0, 0)));
    StepFrames(2);
    ASSERT_TRUE(effect);
    int particles = 0;
    for (ParticleSystem* ps : effect->GetComponentsInChildren<ParticleSystem>()) particles += ps->particleCount();
    EXPECT_GT(particles, 10) << "it bursts at once";
    EXPECT_TRUE(StepUntil([&] { return !effect; }, 60 * 12)) << "it is gone once its particles are";
  }
}

// Pickups and the checkpoint have a trigger to be collected by and a visual; the arrows point where the
// game turns them: the checkpoint arrow along its forward, the offender's arrow up (the game flips it).
TEST_F(ResourcesTest, EveryPropHasItsVisualAndTrigger) {
  RegisterGameContent();
  struct Case {
    const char* path;
    bool trigger;
    glm::vec3 tip;  // where the visual's farthest point lies, or zero for no direction
  };
  const Case cases[] = {{"Props/HealthPickup", true, {}},     {"Props/BombPickup", true, {}},
                        {"Props/CoinPickup", true, {}},       {"Props/StarPickup", true, {}},
                        {"Props/Checkpoint", true, {}},       {"Props/CheckpointArrow", false, {0, 0, 1}},
                        {"Props/OffenderArrow", false, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto t = Resources::Load(c.path);
    ASSERT_TRUE(t);
    GameObject* prop = Instantiate(*t, {0.0f, 1.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    Transform* visual = prop->transform().Find("Visual");
    ASSERT_NE(visual, nullptr);
    auto* filter = visual->gameObject()->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    EXPECT_GT(filter->sharedMesh->triangleCount(), 8u);
    auto* sphere = prop->GetComponentInChildren<SphereCollider>();
    EXPECT_EQ(sphere != nullptr, c.trigger);
    if (sphere) {
      EXPECT_TRUE(sphere->isTrigger());
    }
    if (c.tip != glm::vec3(0.0f)) {
      // The search starts at the origin, so only points ahead of it along the tip's direction can
      // win. An arrow pointing the other way leaves the farthest point near the origin and fails
      // the 0.5 check.
      glm::vec3 farthest(0.0f);
      for (const glm::vec3& v : filter->sharedMesh->vertices) {
        if (glm::dot(v, c.tip) > glm::dot(farthest, c.tip)) farthest = v;
      }
      // On the axis but for half the arrow's thickness.
      EXPECT_LT(glm::length(farthest - c.tip * glm::dot(farthest, c.tip)), 0.15f) << "the tip lies on the axis";
      EXPECT_GT(glm::dot(farthest, c.tip), 0.5f);
    }
  }
}

}  // namespace
