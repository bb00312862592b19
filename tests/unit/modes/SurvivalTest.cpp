// The survival mode in a small headless gameplay scene with the player's real car: the checkpoints placed
// on the pickup spots at the game's start, what reaching one gives (once, however many of the car's
// colliders touch it in the step), the next one always another, a checkpoint chosen again being shown and
// reachable, too few spots, who may reach one, the arrow over the car, and the mode's pieces switched off
// in another mode.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "LogFragments.h"
#include "data/DataManager.h"
#include "data/PlayerProfile.h"
#include "hud/CanvasManager.h"
#include "minimap/Minimap.h"
#include "modes/Checkpoint.h"
#include "modes/CheckpointArrow.h"
#include "modes/SurvivalModeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleNitro.h"

namespace {

// Counts the colliders that enter a checkpoint's trigger, to show a car reaches it with more than one.
class ContactProbe : public Component {
 public:
  int entered = 0;
  void OnTriggerEnter(Collider&) override { ++entered; }
};

constexpr glm::vec3 kStart{0.0f, 0.6f, 0.0f};  // the first spawn point, clear of every spot

class SurvivalTest : public GameplayFixture {
 protected:
  /// A survival game under way on `spots` pickup spots (the sixth game of the mode: cash is not multiplied).
  void Play(std::vector<glm::vec3> spots, GameMode mode = GameMode::Survival) {
    PlayerProfile stored;
    stored.sessionCountSurvival = 5;
    DataManager::SaveData(stored, "P1", "Profile");
    options.pickupSpots = std::move(spots);
    StartRunManagers(mode);
    o = LoadGameplay();
    ASSERT_TRUE(o.session && o.session->player);
    ASSERT_TRUE(ChooseControlsAndStart());
  }
  /// Ten spots in a row 30 m apart, 60 m ahead of the start.
  static std::vector<glm::vec3> TenSpots() {
    std::vector<glm::vec3> spots;
    for (int i = 0; i < 10; ++i) spots.push_back({-135.0f + 30.0f * static_cast<float>(i), 0.0f, 60.0f});
    return spots;
  }
  static SurvivalModeManager& Manager() { return *FindObjectOfType<SurvivalModeManager>(true); }
  PlayerManager& Car() { return *o.session->player; }
  /// The car stilled at `at`: a teleport, as a car driving in arrives with all its colliders at once.
  void PlaceCar(glm::vec3 at) {
    PlayerManager& car = Car();
    car.rigidBody->SetKinematic(true);
    car.transform().SetPositionAndRotation(at, glm::quat(1, 0, 0, 0));
    car.rigidBody->SetVelocity(glm::vec3(0.0f));
    car.rigidBody->SetKinematic(false);
  }
  /// Drives the car into the checkpoint shown for a few steps, then back to the start.
  GameObject* Reach() {
    GameObject* shown = Manager().previousCheckpoint.get();
    if (!shown) return nullptr;
    PlaceCar(shown->transform().position() + glm::vec3(0.0f, 0.6f, 0.0f));
    StepFrames(3);
    PlaceCar(kStart);
    StepFrames(3);
    return shown;
  }
  static int ShownCount() {
    int n = 0;
    for (const Ref<GameObject>& c : Manager().checkpoints) n += c && c->activeSelf();
    return n;
  }
  static GameObject* TriggerOf(GameObject& checkpoint) { return checkpoint.transform().Find("Trigger")->gameObject(); }
  std::string Notification() const { return o.hud->middleNotificationText->text(); }

  GameplayObjects o;
};

TEST_F(SurvivalTest, TheSpotsGetCheckpointsInOrderAndOneIsShown) {
  LogCapture log;
  Play(TenSpots());
  SurvivalModeManager& manager = Manager();
  ASSERT_EQ(manager.checkpoints.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    GameObject& checkpoint = *manager.checkpoints[i];
    EXPECT_EQ(checkpoint.name(), "CP_" + std::to_string(i));
    EXPECT_EQ(checkpoint.transform().parent(), &o.session->pickupPositions[i]->transform());
    EXPECT_LT(glm::distance(checkpoint.transform().position(), TenSpots()[i]), 1e-4f);
    ASSERT_NE(checkpoint.transform().Find("Trigger"), nullptr);
    EXPECT_NE(TriggerOf(checkpoint)->GetComponent<Checkpoint>(), nullptr);
  }
  EXPECT_EQ(ShownCount(), 1);
  ASSERT_TRUE(manager.previousCheckpoint);
  EXPECT_TRUE(manager.previousCheckpoint->activeSelf());
  EXPECT_TRUE(log.Contains("Set new CP:" + manager.previousCheckpoint->name()));
  EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::Checkpoint), 1);
  EXPECT_EQ(Notification(), "NEW CHECKPOINT");

  // Placed once: a second call keeps what is there.
  manager.SpawnAllCheckpoints();
  EXPECT_EQ(manager.checkpoints.size(), 10u);
  EXPECT_EQ(ShownCount(), 1);
}

TEST_F(SurvivalTest, ReachingOnePaysRepairsAndBoostsOnceAndShowsAnother) {
  Play(TenSpots());
  SurvivalModeManager& manager = Manager();
  DamageManager& damage = *Car().damageManager;
  VehicleNitro& nitro = *Car().vehicleNitro;
  std::set<std::string> seen;
  for (int reach = 1; reach <= 12; ++reach) {
    SCOPED_TRACE("reach " + std::to_string(reach));
    damage.maxDamage = 100.0f;
    damage.currentDamage = 30.0f;
    nitro.nitroAmount = 0.2f;
    const int cash = o.session->currentSessionCash;
    GameObject* target = manager.previousCheckpoint.get();
    ASSERT_TRUE(target);
    auto* probe = TriggerOf(*target)->AddComponent<ContactProbe>();

    ASSERT_EQ(Reach(), target);
    EXPECT_GT(probe->entered, 1) << "several of the car's colliders entered in the same step";
    EXPECT_EQ(manager.checkpointsReached, reach) << "counted once";
    EXPECT_EQ(o.session->currentSessionCash - cash, 450) << "paid once";
    EXPECT_NEAR(damage.currentDamage, 20.0f, 1e-3f) << "a tenth of the maximum off, once";
    EXPECT_NEAR(nitro.nitroAmount, 0.7f, 0.02f) << "half a tank, and the little it refills meanwhile";
    EXPECT_EQ(Notification(), "REPAIRING") << "the last of the step's notifications";
    EXPECT_NE(manager.previousCheckpoint.get(), target) << "never the same one twice in a row";
    EXPECT_FALSE(target->activeSelf());
    EXPECT_EQ(ShownCount(), 1);
    EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::Checkpoint), 1);
    seen.insert(target->name());
    Destroy(probe);
  }
  EXPECT_GT(seen.size(), 3u) << "the next one is drawn among the others";
}

// Two spots: the game goes back and forth between them, and the one chosen again is shown, drawn and
// reached as the first time.
TEST_F(SurvivalTest, ACheckpointChosenAgainIsShownAndReachable) {
  Play({{-40.0f, 0.0f, 60.0f}, {40.0f, 0.0f, 60.0f}});
  SurvivalModeManager& manager = Manager();
  GameObject* first = manager.previousCheckpoint.get();
  ASSERT_TRUE(first);
  GameObject* second = nullptr;
  for (int reach = 1; reach <= 4; ++reach) {
    SCOPED_TRACE("reach " + std::to_string(reach));
    const int cash = o.session->currentSessionCash;
    GameObject* reached = Reach();
    EXPECT_EQ(reached, reach % 2 == 1 ? first : second);
    if (reach == 1) second = manager.previousCheckpoint.get();
    EXPECT_EQ(manager.checkpointsReached, reach);
    EXPECT_EQ(o.session->currentSessionCash - cash, 450);
    GameObject* shown = manager.previousCheckpoint.get();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, reached);
    EXPECT_TRUE(shown->activeInHierarchy());
    EXPECT_TRUE(shown->transform().Find("Visual")->gameObject()->activeSelf());
    EXPECT_TRUE(TriggerOf(*shown)->activeSelf());
    EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::Checkpoint), 1);
  }
}

TEST_F(SurvivalTest, WithASingleSpotTheCheckpointStaysAndPaysOncePerVisit) {
  LogCapture log;
  Play({{-40.0f, 0.0f, 60.0f}});
  SurvivalModeManager& manager = Manager();
  GameObject* only = manager.previousCheckpoint.get();
  ASSERT_TRUE(only);
  EXPECT_EQ(Reach(), only);
  EXPECT_EQ(manager.checkpointsReached, 1);
  EXPECT_EQ(manager.previousCheckpoint.get(), only);
  EXPECT_TRUE(only->activeSelf());
  EXPECT_TRUE(log.ContainsFragment("no other checkpoint; CP_0 stays"));
  EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::Checkpoint), 1);

  // Driving in again pays again, once; standing in it pays nothing more.
  PlaceCar(only->transform().position() + glm::vec3(0.0f, 0.6f, 0.0f));
  StepFrames(30);
  EXPECT_EQ(manager.checkpointsReached, 2);
  PlaceCar(kStart);
  StepFrames(3);
  EXPECT_EQ(Reach(), only);
  EXPECT_EQ(manager.checkpointsReached, 3);
}

TEST_F(SurvivalTest, WithoutSpotsTheModeLogsAndLooksAgainLater) {
  LogCapture log;
  Play({});
  SurvivalModeManager& manager = Manager();
  EXPECT_TRUE(manager.checkpoints.empty());
  EXPECT_FALSE(manager.previousCheckpoint);
  EXPECT_TRUE(log.ContainsFragment("no pickup spot to place a checkpoint on"));
  StepSeconds(SurvivalModeManager::kRetrySeconds * 2.0);
  EXPECT_EQ(CountFragment(log, "no pickup spot"), 1) << "logged once, not at every try";

  // A spot that turns up later is used at the next try.
  GameObject* spot = GameObject::Create("LateSpot");
  spot->transform().SetPosition({-40.0f, 0.0f, 60.0f});
  o.session->pickupPositions.emplace_back(spot);
  StepSeconds(SurvivalModeManager::kRetrySeconds + 0.5);
  ASSERT_EQ(manager.checkpoints.size(), 1u);
  EXPECT_TRUE(manager.previousCheckpoint && manager.previousCheckpoint->activeSelf());
  EXPECT_TRUE(o.game->inGame) << "the game went on meanwhile";
}

// Only colliders tagged as the player's body count; one whose root is no player's car still pays and moves
// the checkpoint on, but repairs nothing.
TEST_F(SurvivalTest, OnlyThePlayersBodyReachesACheckpoint) {
  Play(TenSpots());
  SurvivalModeManager& manager = Manager();
  DamageManager& damage = *Car().damageManager;
  struct Row {
    const char* tag;
    bool reaches;
  };
  for (const Row& r : {Row{"Untagged", false}, Row{"BodyAi", false}, Row{"BodyPlayer", true}}) {
    SCOPED_TRACE(r.tag);
    damage.currentDamage = 100.0f;
    const int cash = o.session->currentSessionCash, reached = manager.checkpointsReached;
    GameObject* target = manager.previousCheckpoint.get();
    GameObject* box = GameObject::Create("Crate");
    box->SetTag(r.tag);
    box->AddComponent<BoxCollider>()->SetSize(glm::vec3(1.0f));
    box->AddComponent<RigidBody>()->SetKinematic(true);
    box->transform().SetPosition(target->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    StepFrames(3);
    EXPECT_EQ(manager.checkpointsReached - reached, r.reaches ? 1 : 0);
    EXPECT_EQ(o.session->currentSessionCash - cash, r.reaches ? 450 : 0);
    EXPECT_EQ(manager.previousCheckpoint.get() != target, r.reaches);
    EXPECT_FLOAT_EQ(damage.currentDamage, 100.0f) << "no car of the player's: no repair";
    Destroy(box);
    StepFrames(1);
  }
}

TEST_F(SurvivalTest, OnceTheGameIsOverACheckpointNoLongerCounts) {
  Play(TenSpots());
  SurvivalModeManager& manager = Manager();
  GameObject* shown = manager.previousCheckpoint.get();
  const int cash = o.session->currentSessionCash;
  o.session->StartCutscene(false);
  ASSERT_TRUE(o.session->cutsceneStarted());
  EXPECT_EQ(Reach(), shown);
  EXPECT_EQ(manager.checkpointsReached, 0);
  EXPECT_EQ(o.session->currentSessionCash, cash);
  EXPECT_EQ(manager.previousCheckpoint.get(), shown);
}

// The arrow floats 2.5 m over the car and points straight at the checkpoint shown, whichever way the car
// faces and wherever the checkpoint lies: ahead, behind, to the side, above or below.
TEST_F(SurvivalTest, TheArrowPointsAtTheCheckpointFromAboveTheCar) {
  Play(TenSpots());
  GameObject* checkpoint = Manager().previousCheckpoint.get();
  ASSERT_TRUE(checkpoint);
  auto* arrow = FindObjectOfType<CheckpointArrow>();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->visual->activeSelf());
  struct Row {
    const char* name;
    glm::vec3 offset;  // of the checkpoint from the car
    float carYaw;      // degrees
  };
  const Row rows[] = {{"ahead", {0, 0, 40}, 0},         {"behind", {0, 0, -40}, 0},   {"left", {-40, 0, 0}, 90},
                      {"car turned", {30, 0, 30}, 200}, {"above", {10, 30, 5}, 45},  {"below", {5, -25, 10}, 300}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PlayerManager& car = Car();
    car.rigidBody->SetKinematic(true);  // held where the row puts it
    car.transform().SetPositionAndRotation(kStart, Math::Euler(0.0f, r.carYaw, 0.0f));
    checkpoint->transform().SetPosition(car.transform().position() + r.offset);
    StepFrames(2);
    const glm::vec3 carAt = car.transform().position();
    const Transform& a = arrow->transform();
    EXPECT_LT(glm::distance(a.position(), carAt + glm::vec3(0, 2.5f, 0)), 1e-3f);
    const glm::vec3 wanted = glm::normalize(checkpoint->transform().position() - a.position());
    EXPECT_LT(Math::Angle(a.forward(), wanted), 0.5f);
    if (r.offset.y > 0.0f) {
      EXPECT_GT(a.forward().y, 0.5f) << "tilted up";
    }
    if (r.offset.y < 0.0f) {
      EXPECT_LT(a.forward().y, -0.5f) << "tilted down";
    }
  }
}

TEST_F(SurvivalTest, AnotherModeSwitchesTheSurvivalPiecesOff) {
  Play(TenSpots(), GameMode::FreeRoam);
  SurvivalModeManager& manager = Manager();
  EXPECT_FALSE(manager.gameObject()->activeSelf());
  EXPECT_TRUE(manager.checkpoints.empty());
  EXPECT_EQ(SurvivalModeManager::Instance(), nullptr);
  auto* arrow = FindObjectOfType<CheckpointArrow>(true);
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::Checkpoint), 0);
}

}  // namespace
