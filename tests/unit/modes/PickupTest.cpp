// Pickups in a small headless gameplay scene with the player's real car: what each kind does when the car
// drives into it, that a car touching it with several colliders at once takes it once, that a taken pickup
// comes back 15 s later (or never, when set so), the star's heat rule with the police following the new
// level, that only the player's car takes pickups, and which pickups ahead the autopilot drives into.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "ai/Autopilot.h"
#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "modes/Pickup.h"
#include "modes/PickupTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VariantType.h"

namespace {

// Counts the colliders that enter the pickup's trigger, to show a car reaches it with more than one.
class ContactProbe : public Component {
 public:
  int entered = 0;
  void OnTriggerEnter(Collider&) override { ++entered; }
};

const glm::vec3 kAway{0.0f, 1.5f, 60.0f};

class PickupTest : public GameplayFixture {
 protected:
  void Load(GameMode mode) {
    options.playerSpawnPoints = {{{0.0f, 0.05f, 0.0f}, 0.0f}};
    options.policeSpawnPoints = {{{0, 0.05f, 140}, 0.0f}, {{120, 0.05f, 0}, 0.0f}};
    StartRunManagers(mode);
    o = LoadGameplay();
    ASSERT_TRUE(o.session && o.session->player);
  }

  /// A pickup of the template at `path`, lying away from the car until Touch moves it onto the car.
  Pickup* Make(const char* path) {
    const auto tmpl = Resources::Load(path);
    EXPECT_TRUE(tmpl);
    GameObject* object = Instantiate(*tmpl, kAway, glm::quat(1, 0, 0, 0));
    object->AddComponent<ContactProbe>();
    StepFrames(2);  // started: its offset, spin and marker
    return object->GetComponent<Pickup>();
  }
  /// Puts the pickup over the player's car for one step, then takes it away again.
  void Touch(Pickup& pickup) {
    Car().rigidBody->WakeUp();  // a car driving in is awake; one left standing in a test may sleep
    pickup.transform().SetPosition(Car().transform().position() + glm::vec3(0.0f, 0.6f, 0.0f));
    StepFrames(2);
    pickup.transform().SetPosition(kAway);
    StepFrames(2);
  }
  /// Steps until `seconds` of game time have passed since `from` (the game runs slightly faster than real time).
  void StepGameSeconds(double from, double seconds) {
    StepUntil([&] { return Time::time() - from >= seconds; }, 20000);
  }
  PlayerManager& Car() { return *o.session->player; }
  std::string Notification() const { return o.hud->middleNotificationText->text(); }

  GameplayObjects o;
};

TEST_F(PickupTest, EachKindTakesEffectOnceAndComesBackAfterFifteenSeconds) {
  Load(GameMode::PoliceRun);
  DamageManager& damage = *Car().damageManager;
  WantedManager& wanted = *WantedManager::Instance();
  struct Row {
    const char* path;
    BlipType blip;
    bool hasBlip;
    const char* notification;  // "" for none
  };
  const Row rows[] = {
      {PickupTemplates::kHealth, BlipType::HealthPickup, true, "REPAIRING"},
      {PickupTemplates::kBomb, BlipType::HealthPickup, false, "BOOM!"},
      {PickupTemplates::kCoin, BlipType::HealthPickup, false, ""},
      {PickupTemplates::kStar, BlipType::StarPickup, true, "WANTED LEVEL 1"}  // the new level's, shown after,
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    o.hud->MiddleNotification("", Color::White(), 0.0f);
    damage.currentDamage = 0.3f * damage.maxDamage;
    wanted.playerHeat = 4;
    const int cash = o.session->currentSessionCash;
    Pickup* pickup = Make(r.path);
    ASSERT_TRUE(pickup);
    const int blipsBefore = Minimap::Instance()->CountBlips(r.blip);
    Car().rigidBody->SetVelocity(glm::vec3(0.0f));

    const double taken = Time::time();
    Touch(*pickup);
    EXPECT_GT(pickup->GetComponent<ContactProbe>()->entered, 1) << "several of the car's colliders touched it";
    EXPECT_TRUE(pickup->isPickedUp);
    EXPECT_EQ(pickup->timesTaken, 1);
    EXPECT_FALSE(pickup->pickupVisual->activeSelf());
    EXPECT_EQ(Notification(), r.notification);
    if (r.hasBlip) {
      ASSERT_TRUE(pickup->blipToDeactivate);
      EXPECT_FALSE(pickup->blipToDeactivate->gameObject()->activeSelf());
      EXPECT_EQ(Minimap::Instance()->CountBlips(r.blip), blipsBefore) << "hidden, not removed";
    } else {
      EXPECT_FALSE(pickup->blipToDeactivate);
    }
    const bool health = r.path == std::string(PickupTemplates::kHealth);
    const bool star = r.path == std::string(PickupTemplates::kStar);
    const bool bomb = r.path == std::string(PickupTemplates::kBomb);
    EXPECT_NEAR(damage.currentDamage, (health ? 0.2f : 0.3f) * damage.maxDamage, 1.0f) << "one tenth, once";
    EXPECT_EQ(wanted.playerHeat, star ? 2 : 4);
    if (bomb) {
      EXPECT_GT(glm::length(Car().rigidBody->velocity()), 0.5f) << "the blast throws the car";
    }
    EXPECT_EQ(o.session->currentSessionCash, cash) << "no kind pays cash";

    // A second contact while taken does nothing.
    Touch(*pickup);
    EXPECT_EQ(pickup->timesTaken, 1);
    StepGameSeconds(taken, Pickup::kReInitSeconds - 0.5);
    EXPECT_TRUE(pickup->isPickedUp);
    StepGameSeconds(taken, Pickup::kReInitSeconds + 0.2);
    EXPECT_FALSE(pickup->isPickedUp) << "back 15 s after being taken";
    EXPECT_TRUE(pickup->pickupVisual->activeSelf());
    if (r.hasBlip) {
      EXPECT_TRUE(pickup->blipToDeactivate->gameObject()->activeSelf());
    }
    Destroy(pickup->gameObject());
    StepFrames(1);
  }
}

TEST_F(PickupTest, APickupSetNotToReturnStaysTaken) {
  Load(GameMode::FreeRoam);
  Pickup* coin = Make(PickupTemplates::kCoin);
  coin->reInitItself = false;
  const double taken = Time::time();
  Touch(*coin);
  ASSERT_TRUE(coin->isPickedUp);
  StepGameSeconds(taken, Pickup::kReInitSeconds + 5.0);
  EXPECT_TRUE(coin->isPickedUp);
  EXPECT_FALSE(coin->pickupVisual->activeSelf());
}

TEST_F(PickupTest, AStarLowersTheHeatByTwoOnlyAboveOneAndThePoliceFollowTheLevel) {
  Load(GameMode::PoliceRun);
  WantedManager& wanted = *WantedManager::Instance();
  struct Row {
    int heat;
    bool taken;
    int heatAfter, levelAfter;
  };
  const Row rows[] = {{0, false, 0, 0}, {1, false, 1, 0}, {2, true, 0, 0}, {3, true, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.heat);
    wanted.playerHeat = r.heat;
    wanted.currentWantedLevel = WantedManager::LevelOfHeat(r.heat);
    Pickup* star = Make(PickupTemplates::kStar);
    Touch(*star);
    EXPECT_EQ(star->isPickedUp, r.taken);
    EXPECT_TRUE(star->pickupVisual->activeSelf() != r.taken);
    EXPECT_EQ(wanted.playerHeat, r.heatAfter);
    EXPECT_EQ(wanted.currentWantedLevel, r.levelAfter);
    Destroy(star->gameObject());
    StepFrames(1);
  }

  // Heat 4 brings two police cars; the star makes it one star and one car.
  wanted.playerHeat = 0;
  wanted.IncreaseHeat(4);
  StepSeconds(2.0 * WantedManager::kDispatchSpacingSeconds + 1.0);
  ASSERT_EQ(wanted.activePolice.size(), 2u);
  Pickup* star = Make(PickupTemplates::kStar);
  Touch(*star);
  EXPECT_EQ(wanted.playerHeat, 2);
  EXPECT_EQ(wanted.currentWantedLevel, 1);
  StepSeconds(2.0 * WantedManager::kDispatchSpacingSeconds + 1.0);
  EXPECT_EQ(wanted.activePolice.size(), 1u);
}

TEST_F(PickupTest, OnlyThePlayersCarTakesPickups) {
  Load(GameMode::PoliceRun);
  // The same car as a computer-driven one (the role the hub reads), then a box that is no car.
  Car().activeType = VariantType::Ai;
  WantedManager::Instance()->playerHeat = 4;
  const float damage = Car().damageManager->currentDamage = 100.0f;
  for (const char* path : {PickupTemplates::kHealth, PickupTemplates::kBomb, PickupTemplates::kCoin, PickupTemplates::kStar}) {
    SCOPED_TRACE(path);
    Pickup* pickup = Make(path);
    Touch(*pickup);
    EXPECT_FALSE(pickup->isPickedUp);
    EXPECT_TRUE(pickup->pickupVisual->activeSelf());
    Destroy(pickup->gameObject());
    StepFrames(1);
  }
  EXPECT_EQ(Car().damageManager->currentDamage, damage);
  EXPECT_EQ(WantedManager::Instance()->playerHeat, 4);
  Car().activeType = VariantType::Player;

  LogCapture log;
  GameObject* box = GameObject::Create("Crate");
  box->AddComponent<BoxCollider>();
  box->AddComponent<RigidBody>()->SetKinematic(true);
  box->transform().SetPosition({30.0f, 1.5f, 30.0f});
  Pickup* coin = Make(PickupTemplates::kCoin);
  coin->transform().SetPosition(box->transform().position());
  StepFrames(2);
  EXPECT_FALSE(coin->isPickedUp);
  EXPECT_TRUE(log.ContainsFragment("NO player manager on other component"));
}

TEST_F(PickupTest, TheAutopilotDrivesIntoThePickupsAheadThatDoItGoodAndCarriesOn) {
  Load(GameMode::PoliceRun);
  DamageManager& damage = *Car().damageManager;
  WantedManager& wanted = *WantedManager::Instance();
  struct Row {
    const char* path;
    glm::vec2 at;  // metres to the car's right and ahead of it as it starts
    float damage;  // of the maximum
    int heat;
    bool taken;
  };
  // Off the car's line, so that only a detour drives through them; the car tours straight ahead.
  const Row rows[] = {
      {PickupTemplates::kCoin, {5.0f, 30.0f}, 0.0f, 0, true},
      {PickupTemplates::kBomb, {-5.0f, 30.0f}, 0.0f, 0, true},
      {PickupTemplates::kHealth, {5.0f, 30.0f}, 0.3f, 0, true},
      {PickupTemplates::kHealth, {5.0f, 30.0f}, 0.0f, 0, false},  // nothing to repair
      {PickupTemplates::kStar, {5.0f, 30.0f}, 0.0f, 3, true},
      {PickupTemplates::kStar, {5.0f, 30.0f}, 0.0f, 1, false},    // not wanted: it would not be taken
      {PickupTemplates::kCoin, {0.0f, -25.0f}, 0.0f, 0, false},   // behind: no turning round for it
      {PickupTemplates::kCoin, {35.0f, 10.0f}, 0.0f, 0, false},   // far off to the side
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.path) + " at " + std::to_string(r.at.x) + ", " + std::to_string(r.at.y));
    RigidBody& body = *Car().rigidBody;
    body.SetKinematic(true);
    Car().transform().SetPositionAndRotation({0.0f, 0.6f, 0.0f}, glm::quat(1, 0, 0, 0));
    body.SetKinematic(false);
    body.SetVelocity(glm::vec3(0.0f));
    body.SetAngularVelocity(glm::vec3(0.0f));
    damage.currentDamage = r.damage * damage.maxDamage;
    wanted.playerHeat = r.heat;
    wanted.currentWantedLevel = WantedManager::LevelOfHeat(r.heat);
    Pickup* pickup = Make(r.path);
    ASSERT_TRUE(pickup);
    pickup->transform().SetPosition({r.at.x, 1.5f, r.at.y});
    o.session->pickups.emplace_back(pickup->gameObject());

    auto* pilot = Car().gameObject()->AddComponent<Autopilot>();
    pilot->minTripMeters = 50.0f;
    pilot->pickDestination = [](Rng&) { return glm::vec3(0.0f, 0.0f, 140.0f); };
    pilot->findPath = [](glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
      corners = {from, to};
      return true;
    };
    pilot->listPickups = PickupsWorthTakingByThePlayer;
    StepUntil([&] { return pickup->isPickedUp || Car().transform().position().z > 60.0f; }, 60 * 12);
    EXPECT_EQ(pickup->isPickedUp, r.taken);
    EXPECT_EQ(pilot->pickupDetours(), r.taken ? 1 : 0);
    if (r.taken) {
      // Back on its tour, not circling the spot.
      StepSeconds(3.0);
      EXPECT_GT(Car().transform().position().z, r.at.y + 10.0f);
      EXPECT_LT(std::abs(Car().transform().position().x), 8.0f);
    }
    Destroy(pilot);
    o.session->pickups.clear();
    Destroy(pickup->gameObject());
    StepFrames(1);
  }
}

}  // namespace
