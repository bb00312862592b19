// The police patrol in the small gameplay scene, with a few traffic cars parked beside the road: the
// player's police car, the offender's choice (never the same car twice in a row, a wait when there is
// none), its countdown and release, the reward for a wreck, and the fine for crashing into traffic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "ai/Autopilot.h"
#include "LogFragments.h"
#include "ai/VehicleBotInput.h"
#include "ai/VehicleChaseInput.h"
#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "modes/PlayerPoliceModeManager.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/physics/RigidBody.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/PoliceEffects.h"
#include "vehicle/VehicleNitro.h"

namespace {

class PlayerPoliceTest : public GameplayFixture {
 protected:
  /// A patrol loaded (not started) after `earlierGames` patrols: from the sixth on, cash is not multiplied.
  GameplayObjects Load(int earlierGames = 5) {
    PlayerProfile stored;
    stored.sessionCountPlayerPolice = earlierGames;
    DataManager::SaveData(stored, "P1", "Profile");
    StartRunManagers(GameMode::PlayerPolice, 0);
    return LoadGameplay();
  }
  /// A traffic car parked at `at`, known to the session as the population's cars are.
  static PlayerManager* AddTraffic(GameplayObjects& o, glm::vec3 at) {
    GameObject* car = Instantiate(*Resources::Load("Player/Vehicles/Sedan_Regent"), at, glm::quat(1, 0, 0, 0));
    auto* pm = car->GetComponent<PlayerManager>();
    pm->Init(VariantType::Ai);
    car->SetName("BOT_" + std::to_string(o.session->opponents.size()));
    o.session->opponents.emplace_back(pm);
    return pm;
  }
  static PlayerPoliceModeManager& Patrol() { return *PlayerPoliceModeManager::Instance(); }
  static int TargetBlipsOf(const PlayerManager* car) {
    int n = 0;
    for (const Ref<Blip>& blip : Minimap::Instance()->blips)
      n += blip.alive() && blip->activeBlipType == BlipType::Target && blip->connectedObject.get() == car->gameObject();
    return n;
  }
  /// Steps until `seconds` of game time have passed.
  void StepGame(double seconds) {
    const double until = Time::time() + seconds;
    StepUntil([&] { return Time::time() >= until; }, 100000);
  }
};

TEST_F(PlayerPoliceTest, ThePlayerDrivesThePolicePatrolCarOfTheChosenEntry) {
  GameplayObjects o = Load();
  ASSERT_NE(PlayerPoliceModeManager::Instance(), nullptr);
  PlayerManager* car = o.session->player.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(Patrol().playerManager.get(), car);
  EXPECT_EQ(car->gameObject()->name(), "Police_Cruiser") << "the first entry of the police list";
  EXPECT_EQ(car->activeType, VariantType::Player);
  EXPECT_EQ(car->GetComponent<VehicleChaseInput>(), nullptr) << "the dispatch's chase driver is removed";
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedCarIndex", -1), 0);
  EXPECT_EQ(o.session->workshopRepairPrice, 0);
  ASSERT_TRUE(car->policeEffects);
  EXPECT_TRUE(car->policeEffects->enabled()) << "light bar and siren";
  ASSERT_TRUE(car->playerInput);
  EXPECT_FALSE(car->playerInput->enabled()) << "the countdown has not ended";
  ASSERT_TRUE(o.camera->target);
  EXPECT_EQ(o.camera->target->name(), "CamTarget");
  EXPECT_TRUE(o.camera->target->transform().IsChildOf(car->transform()));

  // The same template in the same role, for the capacity it has after Init.
  GameObject* twin = Instantiate(*Resources::Load("Player/Police/Police_Cruiser"), {50, 0.05f, 50}, glm::quat(1, 0, 0, 0));
  twin->SetName("Police_Cruiser");
  auto* twinCar = twin->GetComponent<PlayerManager>();
  twinCar->Init(VariantType::Player);
  EXPECT_FLOAT_EQ(car->damageManager->maxDamage, twinCar->damageManager->maxDamage * 1.25f);

  // Before any offender the countdown bar is out of sight.
  EXPECT_TRUE(o.hud->parentPlayerPolice->activeSelf());
  EXPECT_EQ(o.hud->timeLeftForPlayerToDestroyFillImage->transform().localScale(), glm::vec3(0.0f));
}

TEST_F(PlayerPoliceTest, OtherModesHaveNoPatrol) {
  StartRunManagers(GameMode::FreeRoam, 0);
  GameplayObjects o = LoadGameplay();
  EXPECT_EQ(PlayerPoliceModeManager::Instance(), nullptr);
  EXPECT_FALSE(o.hud->parentPlayerPolice->activeSelf());
  EXPECT_EQ(o.session->workshopRepairPrice, 400);
}

// Without a template for the chosen entry, or with one that builds no car hub, there is no police car and
// no game, and the line says why.
TEST_F(PlayerPoliceTest, APatrolWithoutItsPoliceCarNeverStarts) {
  Resources::Register("Player/Hubless/Police_Cruiser", [] { return GameObject::Create("Hubless"); });
  struct Row {
    const char* folder;
    const char* error;
    int playerBlips;  // a car without its hub is still put on the map
  };
  const Row rows[] = {
      {"Nowhere", "CreatePlayerPoliceCar: the template Player/Nowhere/Police_Cruiser is missing; no police car", 0},
      {"Hubless", "Player was instantiated without PlayerManager!", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.folder);
    LogCapture log;
    StartRunManagers(GameMode::PlayerPolice, 0);
    PlayerListManager::Instance()->activeModeSettings.modeTemplateDir = r.folder;
    GameplayObjects o = LoadGameplay();
    EXPECT_TRUE(log.Contains(r.error));
    EXPECT_FALSE(o.session->player);
    EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::Player), r.playerBlips);
    EXPECT_FALSE(ChooseControlsAndStart()) << "no car, no game";
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

// 1.5 s into the game a traffic car turns offender: it drives harder, the arrow hovers over it, the map
// marks it and the countdown starts at 60. When the countdown runs out it goes free, keeping its boosted
// values, and another car is the offender 3 s later.
TEST_F(PlayerPoliceTest, AnOffenderIsMarkedAndGoesFreeWhenTheCountdownRunsOut) {
  GameplayObjects o = Load();
  PlayerManager* a = AddTraffic(o, {20, 0.05f, 40});
  PlayerManager* b = AddTraffic(o, {-20, 0.05f, 40});
  LogCapture log;
  ASSERT_TRUE(ChooseControlsAndStart());
  StepGame(1.4);
  EXPECT_FALSE(Patrol().crazyAI) << "not before 1.5 s";
  StepGame(0.2);
  PlayerManager* offender = Patrol().crazyAI.get();
  ASSERT_TRUE(offender == a || offender == b);
  EXPECT_TRUE(log.Contains("MakeRandomAICrazy :: " + offender->gameObject()->name()));
  EXPECT_TRUE(offender->vehicleBotInput->isCrazy);
  EXPECT_FLOAT_EQ(offender->driveController->maxDriveForce, 3000.0f);
  EXPECT_FLOAT_EQ(offender->driveController->maxSpeedForward, 25.0f);
  EXPECT_FLOAT_EQ(offender->driveController->tireFriction, 1.6f);
  Transform& arrow = Patrol().arrowPointer->transform();
  EXPECT_EQ(arrow.parent(), &offender->transform());
  EXPECT_NEAR(glm::distance(arrow.position(), offender->transform().position() + glm::vec3(0, 5, 0)), 0.0f, 0.3f);
  EXPECT_LT(arrow.up().y, -0.99f) << "the arrow points down at the car";
  EXPECT_EQ(TargetBlipsOf(offender), 1);
  EXPECT_EQ(o.hud->middleNotificationText->text(), "CATCH THE OFFENDER!");
  StepGame(0.6);
  EXPECT_EQ(o.hud->timeLeftForPlayerToDestroyFillImage->transform().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(o.hud->timeLeftPlayerPolice->text(), "59");

  StepGame(29.4);  // half way
  EXPECT_NEAR(Patrol().timeLeft, 30, 1);
  EXPECT_NEAR(o.hud->timeLeftForPlayerToDestroyFillImage->fillAmount(), 0.5f, 0.02f);
  EXPECT_EQ(o.hud->timeLeftPlayerPolice->text(), std::to_string(Patrol().timeLeft));

  const int cash = o.session->currentSessionCash;
  StepGame(30.2);
  EXPECT_FALSE(Patrol().crazyAI);
  EXPECT_EQ(Patrol().timedOut, 1);
  EXPECT_EQ(Patrol().previouslyCrazyAI.get(), offender);
  EXPECT_FALSE(offender->vehicleBotInput->isCrazy) << "it drives as traffic again";
  EXPECT_FLOAT_EQ(offender->driveController->maxDriveForce, 3000.0f) << "but keeps its boosted values";
  EXPECT_FLOAT_EQ(offender->driveController->maxSpeedForward, 25.0f);
  EXPECT_FLOAT_EQ(offender->driveController->tireFriction, 1.6f);
  EXPECT_EQ(TargetBlipsOf(offender), 0);
  EXPECT_EQ(arrow.parent(), &Patrol().transform());
  EXPECT_EQ(arrow.position(), glm::vec3(2000, 0, 2000));
  EXPECT_EQ(o.session->currentSessionCash, cash) << "a time-out costs nothing";
  StepGame(0.6);
  EXPECT_EQ(o.hud->timeLeftForPlayerToDestroyFillImage->transform().localScale(), glm::vec3(0.0f));
  EXPECT_EQ(o.hud->timeLeftPlayerPolice->text(), "");

  StepGame(1.8);  // 2.7 s after the time-out
  EXPECT_FALSE(Patrol().crazyAI) << "the pause lasts 3 s";
  StepGame(0.5);
  ASSERT_TRUE(Patrol().crazyAI);
  EXPECT_NE(Patrol().crazyAI.get(), offender) << "never the same car twice in a row";
  EXPECT_EQ(Patrol().timeLeft, 60);
  EXPECT_EQ(Patrol().picked, 2);
}

// Choice after choice with two cars, the offender alternates; with only the last offender left there is
// no candidate: the patrol says so and tries again until another car can be chosen.
TEST_F(PlayerPoliceTest, TheSameCarIsNeverTheOffenderTwiceInARowAndNoCandidateMeansAWait) {
  GameplayObjects o = Load();
  PlayerManager* a = AddTraffic(o, {20, 0.05f, 40});
  PlayerManager* b = AddTraffic(o, {-20, 0.05f, 40});
  ASSERT_TRUE(ChooseControlsAndStart());
  StepGame(1.6);
  PlayerManager* last = Patrol().crazyAI.get();
  ASSERT_NE(last, nullptr);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    Patrol().MakeRandomAICrazy();  // lets the hunted one go first
    ASSERT_TRUE(Patrol().crazyAI);
    EXPECT_NE(Patrol().crazyAI.get(), last);
    EXPECT_EQ(Patrol().listOfViablePM.size(), 1u);
    last = Patrol().crazyAI.get();
    EXPECT_EQ(Tween::IsTweening(PlayerPoliceModeManager::kCountdownTweenId), true);
  }
  StepFrames(2);
  EXPECT_EQ(TargetBlipsOf(a) + TargetBlipsOf(b), 1) << "one marker, on the one hunted";

  // The other car is wrecked: the one left was the offender just released.
  PlayerManager* other = last == a ? b : a;
  other->damageManager->isAIDead = true;
  Patrol().ResetCrazyAI();
  LogCapture log;
  Patrol().MakeRandomAICrazy();
  EXPECT_FALSE(Patrol().crazyAI);
  EXPECT_TRUE(log.ContainsFragment("MakeRandomAICrazy :: no traffic car can be the offender yet"));
  StepGame(4.5);
  EXPECT_EQ(CountFragment(log, "no traffic car can be the offender yet"), 3) << "a try every 2 s";
  PlayerManager* fresh = AddTraffic(o, {0, 0.05f, 60});
  StepGame(2.1);
  EXPECT_EQ(Patrol().crazyAI.get(), fresh) << "the patrol goes on once there is a car";
}

// Wrecking the offender with 20 s left: 1500 through the session's cash, half a tank of nitro, the
// countdown gone, and the next offender 3 s later.
TEST_F(PlayerPoliceTest, WreckingTheOffenderPaysAddsNitroAndBringsTheNextOneLater) {
  GameplayObjects o = Load();
  AddTraffic(o, {20, 0.05f, 40});
  AddTraffic(o, {-20, 0.05f, 40});
  ASSERT_TRUE(ChooseControlsAndStart());
  StepGame(1.6);
  PlayerManager* offender = Patrol().crazyAI.get();
  ASSERT_NE(offender, nullptr);
  StepUntil([] { return Patrol().timeLeft <= 20; }, 100000);
  ASSERT_EQ(Patrol().timeLeft, 20);
  VehicleNitro& nitro = *o.session->player->vehicleNitro;
  nitro.nitroAmount = 0.25f;
  const int cash = o.session->currentSessionCash;

  offender->damageManager->Kill();
  EXPECT_EQ(o.session->currentSessionCash, cash + 1500);
  EXPECT_FLOAT_EQ(nitro.nitroAmount, 0.75f);
  EXPECT_EQ(Patrol().caught, 1);
  EXPECT_FALSE(Patrol().crazyAI);
  EXPECT_FALSE(Tween::IsTweening(PlayerPoliceModeManager::kCountdownTweenId));
  EXPECT_EQ(o.hud->middleNotificationText->text(), "CAR WRECKED BONUS");
  StepGame(0.6);
  EXPECT_EQ(o.hud->timeLeftForPlayerToDestroyFillImage->transform().localScale(), glm::vec3(0.0f));
  StepGame(2.2);
  EXPECT_FALSE(Patrol().crazyAI);
  StepGame(0.4);
  ASSERT_TRUE(Patrol().crazyAI);
  EXPECT_NE(Patrol().crazyAI.get(), offender);
  EXPECT_EQ(Patrol().timeLeft, 60);
  EXPECT_EQ(Patrol().timedOut, 0) << "the countdown of the wrecked one never completes";
  EXPECT_EQ(o.session->currentSessionCash, cash + 1500) << "paid once";
}

// The fine: 10 (multiplied in the first games like all cash) while there is cash, and never more than
// there is. The player's car pays for touching traffic, and so does the offender's crash into traffic;
// any other traffic car's crash costs the player nothing.
TEST_F(PlayerPoliceTest, CrashesIntoTrafficCostTenButNeverTakeTheCashBelowZero) {
  GameplayObjects o = Load();
  PlayerManager* a = AddTraffic(o, {20, 0.05f, 40});
  PlayerManager* b = AddTraffic(o, {-20, 0.05f, 40});
  ASSERT_TRUE(ChooseControlsAndStart());
  StepGame(1.6);
  PlayerManager* offender = Patrol().crazyAI.get();
  ASSERT_NE(offender, nullptr);
  PlayerManager* bystander = offender == a ? b : a;
  PlayerManager* player = o.session->player.get();
  int& patrols = ProfileManager::Instance()->playerProfile.sessionCountPlayerPolice;

  struct Row {
    const char* label;
    PlayerManager* car;  // whose damage model takes the hit
    const char* lastTouched;
    int gamesPlayed;     // this one included: 1 pays three times, 6 plain
    int cash, expected;
  };
  const Row rows[] = {
      {"player into traffic", player, "BodyAi", 6, 100, 90},
      {"no cash, no fine", player, "BodyAi", 6, 0, 0},
      {"less cash than the fine", player, "BodyAi", 6, 4, 0},
      {"first game: the fine is 30", player, "BodyAi", 1, 100, 70},
      {"first game, less than 30", player, "BodyAi", 1, 20, 0},
      {"player into a wall", player, "Untagged", 6, 100, 100},
      {"offender into traffic", offender, "BodyAi", 6, 100, 90},
      {"offender hit by the player", offender, "BodyPlayer", 6, 100, 100},
      {"other traffic into traffic", bystander, "BodyAi", 6, 100, 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    patrols = r.gamesPlayed;
    o.session->currentSessionCash = r.cash;
    r.car->damageManager->lastCollisionOtherTag = r.lastTouched;
    r.car->damageManager->AddDamage(1);
    EXPECT_EQ(o.session->currentSessionCash, r.expected);
    if (r.expected != r.cash) {
      EXPECT_EQ(o.hud->currentCashText->text(), std::to_string(r.expected)) << "the HUD shows what is left";
    }
  }
  EXPECT_EQ(Patrol().penalties, 5);
  EXPECT_TRUE(Patrol().crazyAI) << "the fines left the hunt alone";
}

// The patrol's autopilot takes the reset button when its car stays wedged in one spot (held here, as on
// a kerb against a post) for 10 s of game time, once; a car that drives on is left alone.
TEST_F(PlayerPoliceTest, AnAutopilotCarWedgedInOneSpotTakesTheResetAfterTenSeconds) {
  GameplayObjects o = Load();
  ASSERT_TRUE(ChooseControlsAndStart());
  PlayerManager& car = *o.session->player;
  auto* pilot = car.gameObject()->AddComponent<Autopilot>();
  pilot->minTripMeters = 20.0f;
  pilot->pickDestination = [](Rng&) { return glm::vec3(0.0f, 0.0f, 140.0f); };
  pilot->findPath = [](glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    corners = {from, to};
    return true;
  };
  int resets = 0;
  pilot->resetWedged = [&resets] { ++resets; };
  car.rigidBody->SetKinematic(true);
  StepGame(9.5);
  EXPECT_EQ(resets, 0);
  StepGame(1.0);
  EXPECT_EQ(resets, 1);
  car.rigidBody->SetKinematic(false);
  StepGame(8.0);
  EXPECT_GT(car.transform().position().z, 30.0f) << "it drove off";
  EXPECT_EQ(resets, 1) << "a car that drives on is left alone";
}

}  // namespace
