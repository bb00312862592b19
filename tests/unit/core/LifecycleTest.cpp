/*
 * Checks when the engine calls components, systems, routines and timers, and what becomes of
 * objects that are disabled, destroyed, cloned, reparented or carried over a scene load. Recorder
 * components and a recording engine system append to one shared journal; a test builds objects,
 * steps frames and compares the journal, or a filtered part of it, with the expected calls. The
 * fixture empties the journal before each test, and tests that care only about later calls clear
 * it again after their setup. Order matters throughout, because AddComponent by itself already
 * writes entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Event.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "platform/core/Template.h"
#include "platform/core/Routine.h"

namespace {

std::vector<std::string> journal;

/// Writes every callback it gets into the journal, prefixed with its tag.
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // Joins tag and call with a dot, as in "r.Update". Filtered relies on that form to pick out one
  // recorder, and the routines and timers of FrameRecorder write through here too.
  void Note(const std::string& what) { journal.push_back(tag_ + "." + what); }
  std::string tag_;
};

/// Marks the engine-system steps of the frame in the journal.
class StepRecorder : public EngineSystem {
 public:
  void ProcessInput() override { journal.push_back("input"); }
  void BeforePhysicsStep() override { journal.push_back("push"); }
  void PhysicsStep(float) override { journal.push_back("step"); }
  void AfterPhysicsStep() override { journal.push_back("pull"); }
  void UpdateNavigation(float) override { journal.push_back("nav"); }
  void UpdateTweens() override { journal.push_back("tweens"); }
  void PostLateUpdate() override { journal.push_back("audio"); }
  void Render() override { journal.push_back("render"); }
  void EndOfFrame() override { journal.push_back("freed"); }
};

// Adds three endless routines, each on a different kind of wait, and a repeating timer, so the
// journal shows at which point of the frame each of them resumes.
class FrameRecorder : public Recorder {
 public:
  void Start() override {
    // The override hides the base callback, so it is called here to keep "r.Start" in the journal.
    Recorder::Start();
    StartRoutine(AfterEachPhysicsStep());
    StartRoutine(EachFrame());
    StartRoutine(AtEndOfEachFrame());
    // The period of 0.001 is far shorter than a 0.02 frame, so the timer is due in every frame.
    // The expected list still has "r.timer" once: a frame does not make up for the periods it
    // skipped.
    InvokeRepeating([this] { Note("timer"); }, 0.0, 0.001);
  }
  Routine AfterEachPhysicsStep() {
    for (;;) {
      // The wait comes before the note, so starting the routine writes nothing; the first entry
      // appears when the wait ends. The two routines below work the same way.
      co_await WaitForFixedUpdate();
      Note("afterFixed");
    }
  }
  Routine EachFrame() {
    for (;;) {
      co_await NextFrame();
      Note("due");
    }
  }
  Routine AtEndOfEachFrame() {
    for (;;) {
      co_await WaitForEndOfFrame();
      Note("endOfFrame");
    }
  }
};

// Keeps the entries that begin with the prefix, in their order. Pass the tag with its dot, or a
// longer tag that begins with the same letters would match too. An empty prefix keeps everything.
std::vector<std::string> Filtered(const std::vector<std::string>& all, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& s : all) {
    // rfind with position 0 can match only at the start of the string, which makes it a test for a
    // prefix.
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  }
  return out;
}

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The journal outlives each test, so entries left by an earlier one would break the exact
    // comparisons.
    journal.clear();
  }
};

}  // namespace

// Gives a single frame one piece of work for every phase and compares the whole journal, so a
// phase that moves, repeats or drops out fails the test.
TEST_F(LifecycleTest, OneFrameFollowsTheDocumentedOrder) {
  SceneManager::RegisterScene(0, "Order", [] {});
  SceneManager::sceneLoaded.Subscribe([](const SceneInfo&) { journal.push_back("sceneLoaded"); });
  Engine::GetOrAddSystem<StepRecorder>();
  auto* go = GameObject::Create("car");
  // The scene load queued below would otherwise destroy the car before the frame under test
  // reaches its callbacks. The newcomer and the victim are kept for the same reason.
  DontDestroyOnLoad(go);
  go->AddComponent<FrameRecorder>();
  // This frame also runs FrameRecorder::Start, so the routines and the timer are already waiting
  // when the measured frame begins.
  StepFrame(0.02);  // start + exactly one physics step
  // Everything the next frame has to do, queued from outside it.
  SceneManager::LoadScene(0);
  Engine::PostToMainThread([] { journal.push_back("async"); });
  GameObject* newcomer = GameObject::Create("newcomer");
  DontDestroyOnLoad(newcomer);
  newcomer->AddComponent<Recorder>("new");
  Ref<Recorder> victim = GameObject::Create("victim")->AddComponent<Recorder>("victim");
  DontDestroyOnLoad(victim->gameObject());
  // The delay of 0.01 runs out within the next 0.02 frame, so the victim still gets its Start and
  // all its updates and is torn down only at the end of that frame.
  Destroy(victim->gameObject(), 0.01);
  // Drops the first frame's entries and the Awake and OnEnable calls that adding the two recorders
  // has just written.
  journal.clear();
  StepFrame(0.02);
  std::vector<std::string> expected = {
      "sceneLoaded",                                   // 1
      "input",                                         // 2
      "async",                                         // 3
      "new.Start", "victim.Start",                     // 4
      "r.FixedUpdate", "new.FixedUpdate", "victim.FixedUpdate", "r.afterFixed", "push", "step", "pull",  // 5
      "r.Update", "new.Update", "victim.Update",       // 6
      "nav",                                           // 7
      "r.due", "r.timer",                              // 8
      "tweens",                                        // 9
      "r.LateUpdate", "new.LateUpdate", "victim.LateUpdate",  // 10
      "audio",                                         // 11
      "render",                                        // 12
      "r.endOfFrame",                                  // 13
      "victim.OnDisable", "victim.OnDestroy", "freed"  // 14
  };
  EXPECT_EQ(journal, expected);
  EXPECT_FALSE(victim);
}

// AddComponent on an active object calls Awake and OnEnable before it returns, while Start waits
// for the next frame and comes ahead of the first physics step.
TEST_F(LifecycleTest, AwakeAndEnableAtAddStartOnceBeforeFirstUpdateOrPhysicsStep) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  StepFrame(0.02);
  StepFrame(0.02);
  std::vector<std::string> firstFour(journal.begin(), journal.begin() + 4);
  EXPECT_EQ(firstFour, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate"}));
  // Two frames were stepped, so a Start that ran every frame would count 2.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Start"), 1);
}

namespace {
// Adds a recorder in the middle of the physics phase, when the frame's Start calls have already
// run. The flag keeps later steps from adding another.
class AddsInFixedUpdate : public Component {
 public:
  void FixedUpdate() override {
    if (!added) gameObject()->AddComponent<Recorder>("late");
    added = true;
  }
  bool added = false;
};

// Adds its recorder from a routine that resumes at the end of a frame, after the updates, so the
// newcomer's first calls can come only in a later frame.
class AddsAtEndOfFrame : public Component {
 public:
  void Start() override { StartRoutine(AddLater()); }
  Routine AddLater() {
    co_await WaitForEndOfFrame();
    gameObject()->AddComponent<Recorder>("eof");
  }
};
}  // namespace

TEST_F(LifecycleTest, ComponentsAddedDuringAPhysicsStepOrAtEndOfFrameStartBeforeTheirFirstCall) {
  GameObject::Create("p")->AddComponent<AddsInFixedUpdate>();
  GameObject::Create("e")->AddComponent<AddsAtEndOfFrame>();
  StepFrames(6);
  for (const std::string tag : {"late", "eof"}) {
    SCOPED_TRACE(tag);
    auto calls = Filtered(journal, tag + ".");
    // Asks for a call after Start, so the test cannot pass on a component that was never updated,
    // and keeps the indexing below in range.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], tag + ".Awake");
    EXPECT_EQ(calls[1], tag + ".OnEnable");
    EXPECT_EQ(calls[2], tag + ".Start");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), tag + ".Start"), 1);
  }
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyOnceEnabledAndEnablingTwiceFiresOnce) {
  GameObject* go = nullptr;
  Recorder* r = nullptr;
  {
    // The batch holds back waking until its block ends. Without it AddComponent would call Awake
    // and OnEnable at once, before SetEnabled(false) could take effect.
    WakeBatch assembling;
    go = GameObject::Create("a");
    r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
  }
  StepFrames(3);
  // A disabled component on an active object is still awakened, but gets no OnEnable, Start or
  // update, even over three frames.
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake"}));
  r->SetEnabled(true);
  // The component is already enabled, so this second call must not fire OnEnable again.
  r->SetEnabled(true);
  StepFrames(1);
  EXPECT_EQ(Filtered(journal, "r.OnEnable").size(), 1u);
  EXPECT_EQ(Filtered(journal, "r.Start").size(), 1u);
  r->SetEnabled(false);
  EXPECT_EQ(journal.back(), "r.OnDisable");
}

// An inactive parent keeps its children from waking at all: not even Awake runs, unlike a
// component that is merely disabled.
TEST_F(LifecycleTest, InactiveObjectsGetNothingUntilFirstActivation) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto* child = GameObject::Create("child", &parent->transform());
  child->SetTag("Player");
  child->AddComponent<Recorder>();
  StepFrames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  // The searches pass over inactive objects by default; the argument true in the line below
  // includes them.
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(parent->GetComponentsInChildren<Recorder>(true).size(), 1u);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
  parent->SetActive(true);
  StepFrames(1);
  // Activation writes Awake and OnEnable as entries 0 and 1, so the Start that follows is entry 2.
  EXPECT_EQ(journal[0], "r.Awake");
  EXPECT_EQ(journal[2], "r.Start");
  EXPECT_EQ(GameObject::Find("child"), child);
  parent->SetActive(false);
  EXPECT_EQ(journal.back(), "r.OnDisable");
}

namespace {
// Created last in the test below but given priority -100, which puts it ahead of recorders with
// the default priority.
class Early : public Recorder {
 public:
  Early() : Recorder("early") {}
  int ExecutionPriority() const override { return -100; }
};
}  // namespace

TEST_F(LifecycleTest, StartRunsByPriorityThenCreationOrder) {
  GameObject::Create("a")->AddComponent<Recorder>("first");
  GameObject::Create("b")->AddComponent<Recorder>("second");
  GameObject::Create("c")->AddComponent<Early>();
  journal.clear();
  StepFrames(1);
  auto starts = Filtered(journal, "");
  // The filter above has an empty prefix and only copies the journal; this step keeps the Start
  // entries of all three tags in the order they ran.
  std::erase_if(starts, [](const std::string& s) { return s.find(".Start") == std::string::npos; });
  EXPECT_EQ(starts, (std::vector<std::string>{"early.Start", "first.Start", "second.Start"}));
}

namespace {
// Writes into its Start entry whether Init had been called by then; to_string turns the bool into
// 1 or 0.
class Brain : public Component {
 public:
  void Awake() override { journal.push_back("brain.Awake"); }
  void Start() override { journal.push_back("brain.Start initialised=" + std::to_string(initialised)); }
  void Init() { initialised = true; journal.push_back("brain.Init"); }
  bool initialised = false;
};
}  // namespace

// Code that instantiates an object may still set it up in the same frame: Awake runs inside
// Instantiate, but Start waits for the frame to be stepped.
TEST_F(LifecycleTest, InstantiateThenCallThenAddComponentInOneFrame) {
  // The template holds a function that builds the hierarchy and returns its root, which
  // Instantiate then names and places.
  Template car("Car", [] {
    auto* root = GameObject::Create("Car");
    root->AddComponent<Brain>();
    GameObject::Create("CamTarget", &root->transform());
    return root;
  });
  GameObject* go = Instantiate(car, {1, 2, 3}, Math::Euler(0, 90, 0));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "Car(Clone)");
  EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-6f);
  // Init falls between Awake and Start, which is why the journal shows initialised=1 in Brain's
  // Start entry.
  go->GetComponent<Brain>()->Init();
  go->AddComponent<Recorder>();
  StepFrames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"brain.Awake", "brain.Init", "r.Awake", "r.OnEnable",
                                               "brain.Start initialised=1", "r.Start", "r.Update", "r.LateUpdate"}));
  EXPECT_NE(go->transform().Find("CamTarget"), nullptr);
}

// Destroy has two stages: at once the object disappears from lookups, but references to it hold
// until the frame ends, when it and its children are freed.
TEST_F(LifecycleTest, DestroyMarksAtOnceAndFreesAtTheEndOfTheFrame) {
  auto* go = GameObject::Create("victim");
  go->SetTag("Target");
  auto* child = GameObject::Create("kid", &go->transform());
  Ref<Recorder> r = go->AddComponent<Recorder>();
  Ref<GameObject> childRef = child;
  StepFrames(1);
  journal.clear();

  // Destroys its victim during Update and looks at the result in the same call, because the state
  // between marking and freeing is gone once the frame has ended.
  class Killer : public Component {
   public:
    Ref<GameObject> victim;
    bool sawRefTrue = false, lookupSkipped = false;
    void Update() override {
      // Once the victim is freed its Ref reads false, so later frames return here and leave the
      // two flags as first recorded.
      if (!victim) return;
      Destroy(victim.get());
      sawRefTrue = static_cast<bool>(victim);
      // Name, tag and child are looked up separately, so the mark must have reached the child
      // object as well.
      lookupSkipped = GameObject::Find("victim") == nullptr && GameObject::FindWithTag("Target") == nullptr &&
                      GameObject::Find("kid") == nullptr;
    }
  };
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  killer->victim = go;
  StepFrames(1);
  EXPECT_TRUE(killer->sawRefTrue);
  EXPECT_TRUE(killer->lookupSkipped);
  // Whether a physics step falls into this frame is not under test, so its entry is removed before
  // the exact comparison.
  std::erase(journal, "r.FixedUpdate");
  EXPECT_FALSE(r);
  EXPECT_FALSE(childRef);
  // The recorder was updated before the killer this frame (it started first), then disabled and destroyed,
  // and got nothing after.
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Update", "r.OnDisable", "r.OnDestroy"}));
  StepFrames(2);
  std::erase(journal, "r.FixedUpdate");
  // Two more frames must add nothing to the three entries above.
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(LifecycleTest, DelayedDestroyFollowsGameTime) {
  Ref<GameObject> go = GameObject::Create("short-lived");
  Destroy(go.get(), 0.5);
  // The object is checked at 0.45, before its delay of 0.5 has passed, and again at 0.55, after
  // it.
  StepSeconds(0.45);
  EXPECT_TRUE(go.alive());
  StepSeconds(0.1);
  EXPECT_FALSE(go);
}

namespace {
// The first instance registers itself and persists over scene loads. A later one is refused,
// destroys its own object and returns before the call that would make it persistent.
class Manager : public Component, public Singleton<Manager> {
 public:
  void Awake() override {
    if (!RegisterPersistent(this)) {
      Destroy(gameObject());
      return;
    }
    DontDestroyOnLoad(gameObject());
  }
  void Start() override {
    ++starts;
    ++allStarts;
  }
  // Counts this instance's starts only, so a second Start on the survivor would show here.
  int starts = 0;
  static inline int allStarts = 0;  // every instance's, the destroyed duplicate's included
};
}  // namespace

TEST_F(LifecycleTest, DuplicateSingletonDestroyedInAwakeNeverStartsAndTheFirstSurvivesSceneLoads) {
  // The count is static and would carry over from an earlier run of this test.
  Manager::allStarts = 0;
  int loads = 0;
  SceneManager::RegisterScene(0, "One", [] {
    GameObject::Create("Manager")->AddComponent<Manager>();
    GameObject::Create("Scenery");
  });
  SceneManager::RegisterScene(1, "Two", [] { GameObject::Create("Manager")->AddComponent<Manager>(); });
  SceneManager::sceneLoaded.Subscribe([&](const SceneInfo&) { ++loads; });
  SceneManager::LoadScene("One");
  StepFrames(1);
  Manager* first = Manager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SceneManager::activeSceneName(), "One");
  SceneManager::LoadScene(1);
  // The load happens in the first of these frames; the second gives a wrongly surviving duplicate
  // time to start and be counted.
  StepFrames(2);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
  EXPECT_EQ(first->starts, 1);
  EXPECT_EQ(Manager::allStarts, 1);
  EXPECT_EQ(GameObject::Find("Scenery"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentHierarchiesAndWakesTheNewSceneInHierarchyOrder) {
  // Writes the speed it sees in Awake, to show that a scene's components wake only after the
  // function that builds the scene has set their fields.
  struct Configured : Recorder {
    using Recorder::Recorder;
    int speed = 0;
    void Awake() override { Note("Awake speed=" + std::to_string(speed)); }
  };
  SceneManager::RegisterScene(0, "Menu", [] {
    auto* root = GameObject::Create("root");
    root->AddComponent<Configured>("root")->speed = 20;  // set after AddComponent, seen in Awake
    GameObject::Create("child", &root->transform())->AddComponent<Configured>("child")->speed = 75;
    GameObject::Create("other")->AddComponent<Configured>("other")->speed = 1;
  });
  SceneManager::RegisterScene(1, "Garage", [] {});
  auto* keeper = GameObject::Create("keeper");
  auto* kept = GameObject::Create("kept", &keeper->transform());
  kept->AddComponent<Recorder>("kept");
  // Only the root is marked, yet the child "kept" must survive too: persistence covers the whole
  // hierarchy.
  DontDestroyOnLoad(keeper);
  Ref<GameObject> keptRef = kept;
  SceneManager::LoadScene("Menu");
  StepFrames(1);
  // Filters a copy, leaving the journal itself as it was.
  auto awakes = journal;
  std::erase_if(awakes, [](const std::string& s) { return s.find(".Awake") == std::string::npos; });
  // "kept" woke when it was created, before the load. In the new scene root wakes before its
  // child, and the second root, "other", comes last.
  EXPECT_EQ(awakes, (std::vector<std::string>{"kept.Awake", "root.Awake speed=20", "child.Awake speed=75",
                                              "other.Awake speed=1"}));
  Ref<GameObject> sceneObject = GameObject::Find("child");
  ASSERT_TRUE(sceneObject);
  journal.clear();
  SceneManager::LoadScene(1);
  StepFrames(1);
  EXPECT_FALSE(sceneObject);
  ASSERT_TRUE(keptRef);
  EXPECT_EQ(GameObject::Find("kept"), kept);
  // The persistent object lives on undisturbed: no teardown, no second wake.
  auto keptCalls = Filtered(journal, "kept.");
  std::erase(keptCalls, "kept.FixedUpdate");
  EXPECT_EQ(keptCalls, (std::vector<std::string>{"kept.Update", "kept.LateUpdate"}));
  EXPECT_EQ(Filtered(journal, "root.").size(), 2u);  // OnDisable, OnDestroy
}

TEST_F(LifecycleTest, EventSubscriberDestroyedDuringDispatchIsNotCalled) {
  Event<int> hit;
  auto* a = GameObject::Create("a")->AddComponent<Recorder>("a");
  auto* b = GameObject::Create("b")->AddComponent<Recorder>("b");
  int aCalls = 0, bCalls = 0;
  // Subscribing with a component ties the handler to it: once b is marked as destroyed its handler
  // is skipped, even in the raise that is already running.
  hit.Subscribe(a, [&](int) {
    ++aCalls;
    Destroy(b->gameObject());
    hit.Subscribe([&](int) { journal.push_back("late"); });  // hears the next raise only
  });
  hit.Subscribe(b, [&](int) { ++bCalls; });
  journal.clear();
  hit.Invoke(1);
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(bCalls, 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late"), 0);
  // This raise calls a's handler again, which subscribes a second listener, but only the one added
  // in the first raise is heard, so the count is 1. No frame is stepped between the raises, so b's
  // object has not been freed when Destroy is called on it again.
  hit.Invoke(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late"), 1);
}

namespace {
class Wheel : public Component {
 public:
  float radius = 0.3f;
  Ref<GameObject> hub;
  // Points the copy's hub at the matching object in the copied hierarchy; without this the copy
  // would keep a reference to the original's hub.
  void OnClone(const CloneMap& map) override { hub = map.Remap(hub); }
};
}  // namespace

TEST_F(LifecycleTest, InstantiateObjectClonesComponentsAndRemapsReferences) {
  auto* car = GameObject::Create("car");
  auto* hub = GameObject::Create("hub", &car->transform());
  auto* wheel = car->AddComponent<Wheel>();
  wheel->radius = 0.42f;
  wheel->hub = hub;
  GameObject* copy = Instantiate(car);
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<Wheel>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->radius, 0.42f);
  // The copied wheel must refer to the hub under the copy, found here by name, and not to the one
  // it was cloned from.
  EXPECT_EQ(copied->hub.get(), copy->transform().Find("hub")->gameObject());
  EXPECT_NE(copied->hub.get(), hub);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPose) {
  auto* a = GameObject::Create("a");
  a->transform().SetPosition({10, 0, 0});
  a->transform().SetRotation(Math::Euler(0, 90, 0));
  auto* b = GameObject::Create("b");
  b->transform().SetPosition({10, 0, 5});
  // With true the world pose is kept and the local one worked out: b lies 5 along +z from a, and
  // a's right points to -z, so local x becomes -5.
  b->transform().SetParent(&a->transform(), true);
  EXPECT_NEAR(b->transform().position().z, 5.0f, 1e-4f);
  EXPECT_NEAR(b->transform().localPosition().x, -5.0f, 1e-4f);  // +z in the world is -x seen from a car facing +x
  a->transform().SetPosition({0, 0, 0});
  // Moving a from x = 10 to 0 carries b along, from world x = 10 to 0, while its z stays 5.
  EXPECT_NEAR(b->transform().position().x, 0.0f, 1e-4f);
  b->transform().SetParent(nullptr, true);
  EXPECT_NEAR(b->transform().position().z, 5.0f, 1e-4f);
}

// Code that caches something about a pose can compare changeVersion to learn whether it is stale,
// so the version must grow for a move of any ancestor, even when nobody read the pose in between.
TEST_F(LifecycleTest, ChangeVersionFollowsEveryAncestorAndWorldPosesStayFreshOverRepeatedWrites) {
  // root > mid > leaf, and a sibling of mid's that nothing here moves.
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", &root->transform());
  auto* leaf = GameObject::Create("leaf", &mid->transform());
  auto* other = GameObject::Create("other", &root->transform());
  mid->transform().SetLocalPosition({0, 0, 2});
  leaf->transform().SetLocalPosition({1, 0, 0});
  Transform& l = leaf->transform();
  EXPECT_NEAR(l.position().x, 1.0f, 1e-5f);
  uint64_t seen = l.changeVersion();
  const uint64_t otherSeen = other->transform().changeVersion();
  // Two writes of the root with no read between them, then one of mid: the leaf sees each.
  root->transform().SetPosition({5, 0, 0});
  EXPECT_GT(l.changeVersion(), seen);
  seen = l.changeVersion();
  root->transform().SetPositionAndRotation({7, 0, 0}, Math::Euler(0, 90, 0));
  EXPECT_GT(l.changeVersion(), seen);
  seen = l.changeVersion();
  mid->transform().SetLocalPosition({0, 0, 3});
  EXPECT_GT(l.changeVersion(), seen);
  // The leaf is at (1, 0, 3) in the root's space. The yaw of 90 turns that into (3, 0, -1), and
  // the root's position of (7, 0, 0) makes it (10, 0, -1).
  EXPECT_NEAR(l.position().x, 7.0f + 3.0f, 1e-4f);  // turned right: +z of the root is +x in the world
  EXPECT_NEAR(l.position().z, -1.0f, 1e-4f);
  // Read, then written again: the cached pose is not kept.
  root->transform().SetPosition({0, 0, 0});
  // Only the position is written, so the yaw of 90 stays and the leaf ends up at x = 3.
  EXPECT_NEAR(l.position().x, 3.0f, 1e-4f);
  // A move to another parent changes it; a sibling moves with its parent, not with its siblings.
  seen = l.changeVersion();
  EXPECT_EQ(seen, l.changeVersion()) << "a read changes nothing";
  // The world pose is kept, yet the version must still grow, because a different chain of
  // ancestors now decides it.
  l.SetParent(&other->transform(), true);
  EXPECT_GT(l.changeVersion(), seen);
  EXPECT_NEAR(l.position().x, 3.0f, 1e-4f);
  EXPECT_GT(other->transform().changeVersion(), otherSeen);  // its parent, root, moved
  seen = other->transform().changeVersion();
  mid->transform().SetLocalPosition({0, 0, 9});
  EXPECT_EQ(other->transform().changeVersion(), seen) << "a sibling's move is not this object's";
}

// Covers two changes of parent in the frame of a destruction: an object put under the wreck goes
// with it, and a part of the wreck cannot escape by being detached. Both still get OnDisable and
// OnDestroy.
TEST_F(LifecycleTest, ObjectsMovedUnderOrOutOfADestroyedHierarchyStillGetTheirCallbacks) {
  auto* car = GameObject::Create("car");
  auto* wheel = GameObject::Create("wheel", &car->transform());
  auto* smoke = GameObject::Create("smoke");
  smoke->AddComponent<Recorder>("smoke");
  wheel->AddComponent<Recorder>("wheel");
  StepFrames(1);
  journal.clear();
  size_t before = Engine::liveObjectCount();
  Destroy(car);
  smoke->transform().SetParent(&car->transform());  // parented to the wreck in the frame it goes
  wheel->transform().SetParent(nullptr);             // an object being destroyed stays where it is
  EXPECT_EQ(wheel->transform().parent(), &car->transform());
  StepFrames(1);
  // The smoke plays on through the frame and goes with the wreck at its end.
  std::erase_if(journal, [](const std::string& s) { return s.find("Update") != std::string::npos; });
  // Sorting leaves the order of teardown between smoke and wheel open; only the set of calls is
  // checked.
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal, (std::vector<std::string>{"smoke.OnDestroy", "smoke.OnDisable", "wheel.OnDestroy",
                                               "wheel.OnDisable"}));
  // The five are car, wheel and smoke with the two recorders; a lower drop would mean something
  // was left behind.
  EXPECT_EQ(Engine::liveObjectCount(), before - 5);  // three objects, two components
}
