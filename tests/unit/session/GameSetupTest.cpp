// Setting a game up in the small gameplay scene: the player's car from the chosen catalogue entry, the mode's
// rules for all five modes, the play count saved before anything pays, and the scenes a game cannot be
// played in (no menu managers, a missing car template, a car without its hub, one or no spawn point).
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "LogFragments.h"
#include "content/vehicles/VehicleNames.h"
#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "platform/core/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "session/LaterFeature.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/TimeManager.h"
#include "vehicle/PlayerManager.h"

namespace {

// Each test builds its own scene: it adjusts `options` or the saved state first, starts the run
// managers, then loads the gameplay scene, which is set up from all of these.
class GameSetupTest : public GameplayFixture {
 protected:
  // A running minimum over full 3D distances, so height counts too. With an empty list it stays at
  // 1e9, which fails a closeness check instead of passing it.
  static float DistanceToNearestSpawn(const GameplaySetupOptions& o, glm::vec3 p) {
    float best = 1e9f;
    for (const SpawnPose& s : o.playerSpawnPoints) best = std::min(best, glm::distance(s.position, p));
    return best;
  }
};

TEST_F(GameSetupTest, ThePlayersCarStandsAtASpawnPointNamedAfterItsTemplateWithItsControlsOff) {
  // The counts stored here are neither 0 nor equal, so the values read back at the end show that
  // the stored profile was loaded and raised by one: 5 becomes 6 and 9 becomes 10. It has to be
  // saved before the run managers start.
  PlayerProfile stored;
  stored.cashBalance = 5000;
  stored.sessionCountFreeRoam = 5;
  stored.totalSessionCount = 9;
  DataManager::SaveData(stored, "P1", "Profile");
  // Entry 2 rather than the first, so a set-up that ignored the choice would give the wrong name
  // and the wrong lastUsedCarIndex.
  StartRunManagers(GameMode::FreeRoam, 2);
  // Opened before the load, because the lines checked below are written while the scene is being
  // set up.
  LogCapture log;
  GameplayObjects o = LoadGameplay();
  ASSERT_TRUE(o.session && o.session->player);
  PlayerManager& car = *o.session->player;
  const std::string templateName = PlayerListManager::Instance()->ActiveCarList()->cars[2].templateName;
  EXPECT_EQ(car.gameObject()->name(), templateName) << "not \"(Clone)\": its saved profile is found by this name";
  EXPECT_EQ(car.activeType, VariantType::Player);
  EXPECT_LT(DistanceToNearestSpawn(options, car.transform().position()), 0.5f);
  EXPECT_FALSE(car.playerInput->enabled()) << "the player drives once the countdown has ended";
  EXPECT_EQ(o.camera->target->name(), VehicleNames::kCamTarget);
  EXPECT_FLOAT_EQ(o.camera->distance, options.cameraSettings[0].distance);
  // The fallback of -1 is no valid index, so a key that was not written cannot pass for a choice.
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedCarIndex", -1), 2);
  EXPECT_TRUE(o.hud->startingView->activeSelf());
  EXPECT_TRUE(o.hud->freeRoamTutorial->activeSelf());
  EXPECT_FALSE(o.hud->survivalTutorial->activeSelf());
  EXPECT_TRUE(log.Contains("CreatePlayerCar"));
  EXPECT_TRUE(log.Contains("GameMode: FreeRoam"));
  EXPECT_FALSE(log.HasErrors());

  // The stored profile was loaded before the game counted itself: its cash is kept.
  auto saved = DataManager::LoadData<PlayerProfile>("P1", "Profile");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->cashBalance, 5000);
  EXPECT_EQ(saved->sessionCountFreeRoam, 6);
  EXPECT_EQ(saved->totalSessionCount, 10);
  EXPECT_EQ(Application::targetFrameRate, 30);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.1f);
}

TEST_F(GameSetupTest, EachModeAppliesItsRulesAtSetUpAndAtTheStart) {
  // One row for each mode. The traffic cap is given twice because a rule may apply only once play
  // starts: Delivery is set up with 25 and drops to 2, while Survival has 0 throughout.
  struct Row {
    GameMode mode;
    bool playerCar;
    int trafficCapAtSetUp, trafficCapInGame;
    bool playerPoliceGroup;  // the HUD's offender timer
    const char* skipped;     // a rule of a later part of the game, logged as skipped (null: none expected)
  };
  const Row rows[] = {
      {GameMode::FreeRoam, true, 25, 25, false, nullptr},
      {GameMode::PoliceRun, true, 25, 25, false, nullptr},
      {GameMode::Survival, true, 0, 0, false, nullptr},
      {GameMode::Delivery, true, 25, 2, false, nullptr},
      {GameMode::PlayerPolice, true, 25, 25, true, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(EnumToName(r.mode));
    // Skipped features are remembered once logged, so this is cleared for each row; otherwise a
    // skip already reported in an earlier mode could go unseen here.
    LaterFeature::ForgetLogged();
    LogCapture log;
    StartRunManagers(r.mode, 0);
    GameplayObjects o = LoadGameplay();
    ASSERT_TRUE(o.session);
    EXPECT_TRUE(log.Contains("GameMode: " + EnumToName(r.mode)));
    EXPECT_EQ(static_cast<bool>(o.session->player), r.playerCar);
    // Read before the controls are chosen, since starting the game may change the cap.
    EXPECT_EQ(o.session->maxAiCars, r.trafficCapAtSetUp);
    EXPECT_EQ(o.hud->parentPlayerPolice->activeSelf(), r.playerPoliceGroup);
    // The order matters: a tutorial's position here must equal the enum value of its mode, as the
    // loop below compares the two.
    const GameObject* tutorials[] = {o.hud->freeRoamTutorial.get(), o.hud->policeRunTutorial.get(),
                                     o.hud->survivalTutorial.get(), o.hud->deliveryTutorial.get(),
                                     o.hud->policePatrolTutorial.get()};
    // Checks all five, so the mode's own tutorial must be showing and the other four hidden.
    for (int m = 0; m < 5; ++m) EXPECT_EQ(tutorials[m]->activeSelf(), m == static_cast<int>(r.mode)) << m;
    const bool started = ChooseControlsAndStart();
    EXPECT_EQ(started, r.playerCar) << "no car, no game";
    if (started) {
      EXPECT_EQ(o.session->maxAiCars, r.trafficCapInGame);
    }
    if (r.skipped) {
      EXPECT_TRUE(log.ContainsFragment(std::string("Skipped ") + r.skipped));
    }
    EXPECT_FALSE(log.ContainsFragment("Skipped SpawnPickups")) << "every kind of pickup has its template";
    // Ends this row's scene and managers so that the next mode starts from a fresh engine.
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

// Scenes a game cannot be played in: each logs a clear error line, makes no car, and no game starts, so
// none can be won.
TEST_F(GameSetupTest, WithoutAPlayableCarThereIsNoGameToWin) {
  // This template loads but its object has no PlayerManager, so set-up gets past the
  // missing-template check and fails at the next one. It is registered once and must last through
  // the engine restarts of the rows before it.
  Resources::Register("Player/Vehicles/Hubless", [] { return GameObject::Create("Hubless"); });
  struct Row {
    const char* label;
    bool runManagers;
    const char* templateName;  // null: the catalogue's own
    const char* error;
  };
  const Row rows[] = {
      {"no menu managers", false, nullptr, "No PlayerListManager instance present! Scene has to be loaded from main menu."},
      {"missing template", true, "NoSuchCar", "The player's car template Player/Vehicles/NoSuchCar is missing: no player car"},
      {"car without its hub", true, "Hubless", "Player was instantiated without PlayerManager!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    if (r.runManagers) StartRunManagers();
    // Has to come between the two calls around it: the catalogue exists only once the managers
    // run, and the load reads the name from it. Entry 0 is the car played by default.
    if (r.templateName) PlayerListManager::Instance()->ActiveCarList()->cars[0].templateName = r.templateName;
    LogCapture log;
    GameplayObjects o = LoadGameplay();
    ASSERT_TRUE(o.session);
    EXPECT_TRUE(log.Contains(r.error));
    EXPECT_FALSE(o.session->player);
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("Hubless"), nullptr) << "the hubless instance is removed";
    EXPECT_FALSE(ChooseControlsAndStart());
    EXPECT_TRUE(log.Contains("No player car: the game cannot start"));
    // Lets time pass, so a game that started late or ended by itself would show up as well.
    StepSeconds(5.0);
    EXPECT_FALSE(o.game->inGame);
    EXPECT_FALSE(o.session->cutsceneStarted());
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
  Resources::Unregister("Player/Vehicles/Hubless");
}

TEST_F(GameSetupTest, AResetNeverReturnsToTheSpawnPointUsedLast) {
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  ASSERT_TRUE(o.session->player && ChooseControlsAndStart());
  // Taken after the start, so the first reset is compared with the point the car is standing on.
  Ref<GameObject> last = o.session->lastUsedPlayerSpawnedPosition;
  int moves = 0;
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(Click("resetButton"));
    // Only neighbouring picks must differ; coming back to an earlier point is allowed.
    EXPECT_NE(o.session->lastUsedPlayerSpawnedPosition, last);
    last = o.session->lastUsedPlayerSpawnedPosition;
    const glm::vec3 d = o.session->player->transform().position() - last->transform().position();
    // Measures on the ground plane only, so the car's height over the point does not matter. Each
    // reset that lands within 1 m adds one.
    moves += glm::length(glm::vec2(d.x, d.z)) < 1.0f;
  }
  EXPECT_EQ(moves, 12) << "the car is put on the chosen point each time";
}

TEST_F(GameSetupTest, WithOneSpawnPointTheCarUsesItAgainAndWithNoneItStaysWhereItStands) {
  options.playerSpawnPoints = {{{12.0f, 0.05f, 4.0f}, 45.0f}};
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  ASSERT_TRUE(o.session->player);
  EXPECT_LT(glm::distance(o.session->player->transform().position(), glm::vec3(12.0f, 0.05f, 4.0f)), 0.5f);
  // Opened after the load, so the line must come from ResetPlayer and not from placing the car at
  // set-up.
  LogCapture log;
  o.session->ResetPlayer();
  EXPECT_TRUE(log.Contains("Only one player spawn point: using it again"));
  EXPECT_LT(glm::distance(o.session->player->transform().position(), glm::vec3(12.0f, 0.05f, 4.0f)), 0.5f);

  Engine::Shutdown();
  Engine::Init(EngineConfig{});
  options.playerSpawnPoints.clear();
  StartRunManagers();
  // Opened before the load this time, as the missing points are reported during set-up.
  LogCapture none;
  o = LoadGameplay();
  ASSERT_TRUE(o.session->player);
  EXPECT_TRUE(none.Contains("No player spawn point: the car stays where it stands"));
  // Without a point the car is left at the session object's own position.
  EXPECT_LT(glm::distance(o.session->player->transform().position(), o.session->transform().position()), 0.5f);
  const glm::vec3 before = o.session->player->transform().position();
  o.session->ResetPlayer();
  EXPECT_LT(glm::distance(o.session->player->transform().position(), before), 0.5f);
}

TEST_F(GameSetupTest, ATestDriveEarnsNothingAndARestartIsANormalGame) {
  // The flag is used up by set-up: it must be there before the load and is gone afterwards, which
  // is why the restart below is a normal game.
  PlayerPrefs::SetInt("TestDrive", 1);
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  EXPECT_TRUE(o.game->isTestDrive);
  EXPECT_FALSE(PlayerPrefs::HasKey("TestDrive"));
  EXPECT_EQ(o.session->GiveCashToPlayer(500), 0);
  EXPECT_EQ(o.session->currentSessionCash, 0);
  EXPECT_EQ(o.hud->currentCashText->text(), "");
  StepSeconds(0.6);
  EXPECT_FALSE(o.hud->configModeButton->gameObject()->activeSelf()) << "no car setup in a test drive";
  o.game->RestartScene();
  // Leaving a scene takes about a second, so the new one is there only after this wait. `o` still
  // refers to the old scene until it is fetched again.
  StepSeconds(1.2);
  o = Current();
  ASSERT_TRUE(o.game);
  EXPECT_FALSE(o.game->isTestDrive);
  // No profile was stored in this test, so the count starts at 0: the test drive makes it 1 and
  // the restarted game 2.
  EXPECT_EQ(ProfileManager::Instance()->playerProfile.sessionCountFreeRoam, 2) << "test drives and restarts count";
}

}  // namespace
