// The end of a game in the small gameplay scene: won by the clock or lost by a wreck, the 3 s end sequence,
// the one payout into the saved profile with its analytics event, and leaving through the fade.
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "LogFragments.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/RigidBody.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "session/TimeManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

class GameEndTest : public GameplayFixture {
 protected:
  /// A game of `seconds`, its countdown over, with `cash` earned so far; the profile held 1000 and five
  /// earlier free-roaming games, so the cash is not multiplied.
  GameplayObjects Play(float seconds, int cash) {
    PlayerProfile stored;
    stored.cashBalance = 1000;
    stored.sessionCountFreeRoam = 5;
    DataManager::SaveData(stored, "P1", "Profile");
    options.maxGameTime = seconds;
    StartRunManagers();
    GameplayObjects o = LoadGameplay();
    EXPECT_TRUE(ChooseControlsAndStart());
    o.session->GiveCashToPlayer(cash);
    return o;
  }
  int SessionCashEvents() const { return CountText(data.Read("analytics.jsonl"), "QMRT_SESSIONCASH"); }
  static int CountText(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static int SavedCash() { return DataManager::LoadData<PlayerProfile>("P1", "Profile")->cashBalance; }
  static void Wreck(GameplayObjects& o) { o.session->player->damageManager->AddDamage(100000); }
};

// Every way a second end could come: each game ends once, pays once and reports once.
TEST_F(GameEndTest, AGameEndsOnceWhateverComesAfterItsEnd) {
  struct Row {
    const char* label;
    bool wreckFirst;     // lost by a wreck; else won by the clock
    bool thenWreck;      // the car is wrecked during the won sequence, or again after its loss
    bool thenClockEnds;  // the clock runs out after the loss
    bool pausedAtTheEnd; // the clock runs out while the pause panel is open
    const char* result;
  };
  const Row rows[] = {
      {"won, then wrecked in the won sequence", false, true, false, false, "won"},
      {"lost, then the clock runs out", true, false, true, false, "lost"},
      {"lost, then hit again", true, true, false, false, "lost"},
      {"won while paused", false, false, false, true, "won"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    LogCapture log;
    GameplayObjects o = Play(4.0f, 250);
    if (r.pausedAtTheEnd) {
      ASSERT_TRUE(Click("pauseButton"));
    }
    if (r.wreckFirst) Wreck(o);
    if (!r.wreckFirst) {
      ASSERT_TRUE(StepUntil([&] { return o.session->cutsceneStarted(); }, 400));
    }
    StepSeconds(0.5);
    if (r.thenWreck) Wreck(o);
    if (r.thenClockEnds) {
      ASSERT_TRUE(StepUntil([&] { return o.game->isGameFinished; }, 400));
    }
    ASSERT_TRUE(StepUntil([&] { return o.session->paidOut(); }, 400));
    StepSeconds(4.0);

    EXPECT_EQ(o.session->record.result, r.result);
    EXPECT_EQ(o.session->record.payouts, std::vector<int>{250});
    EXPECT_EQ(log.Count("Adding 250 of cash to PlayerProfile and saving!"), 1);
    EXPECT_EQ(SessionCashEvents(), 1);
    EXPECT_EQ(SavedCash(), 1250);
    const bool won = std::string(r.result) == "won";
    GameObject* panel = won ? o.hud->gameWonView.get() : o.hud->gameLostView.get();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ((won ? o.hud->cashEarnedOnWon : o.hud->cashEarnedOnLost)->text(), "$250");
    EXPECT_FALSE(o.game->isPaused);
    EXPECT_EQ(CountFragment(log, "Die "), r.wreckFirst || r.thenWreck ? 1 : 0);
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
    std::filesystem::remove(data.path() / "analytics.jsonl");
  }
}

// A wreck ends the game at once: the camera swings round the car, explosions go off and 3 s of game time
// later the lost panel pays; the clock goes on meanwhile.
TEST_F(GameEndTest, AWreckPlaysTheLostSequenceAndPaysThreeSecondsLater) {
  GameplayObjects o = Play(60.0f, 400);
  PlayerManager& car = *o.session->player;
  const double wreckedAt = Time::time();
  Wreck(o);
  EXPECT_TRUE(o.session->isDead);
  EXPECT_TRUE(o.game->inGame) << "a loss leaves the game running until the end panel";
  EXPECT_TRUE(o.camera->orbitMode());
  EXPECT_EQ(o.camera->transform().parent(), &car.transform());
  EXPECT_TRUE(o.hud->cutSceneView->activeSelf());
  EXPECT_FLOAT_EQ(car.driveController->tireFriction, 0.0f);
  StepFrames(2);
  EXPECT_GT(car.rigidBody->velocity().y, 0.5f) << "the blast throws the wreck";
  int explosions = 0;  // the first of each of the loss's two bursts goes off at once
  for (GameObject* root : detail::SceneRoots()) explosions += root->name().find("Explosion") != std::string::npos;
  for (Transform* child : car.transform().children())
    explosions += child->gameObject()->name().find("Explosion") != std::string::npos;
  EXPECT_GE(explosions, 2);
  ASSERT_TRUE(StepUntil([&] { return o.session->paidOut(); }, 400));
  EXPECT_NEAR(Time::time() - wreckedAt, 3.0, 0.1);
  EXPECT_TRUE(o.hud->gameLostView->activeSelf());
  EXPECT_EQ(SavedCash(), 1400);
}

TEST_F(GameEndTest, ReturnToMenuPressedTwicePaysOnceAndLeavesThroughTheFade) {
  GameplayObjects o = Play(60.0f, 300);
  ASSERT_TRUE(Click("pauseButton"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1e-8f);
  LogCapture log;
  ASSERT_TRUE(Tap("returnToMainMenuButton"));
  ASSERT_TRUE(Tap("returnToMainMenuButton"));  // the second tap of the same frame
  StepFrames(1);
  EXPECT_EQ(log.Count("OnReturnToMainMenuClicked"), 2);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.1f) << "leaving plays at the game's speed";
  EXPECT_TRUE(o.hud->fadeOut->activeSelf());
  StepSeconds(0.5);
  o.hud->OnReturnToMainMenuClicked();  // and once more in the last second
  StepSeconds(0.6);
  EXPECT_NE(GameObject::Find("MainMenu"), nullptr);
  EXPECT_EQ(log.Count("Adding 300 of cash to PlayerProfile and saving!"), 1);
  EXPECT_EQ(log.Count("Loading scene 1"), 1);
  EXPECT_EQ(SessionCashEvents(), 1);
  EXPECT_EQ(SavedCash(), 1300);
  EXPECT_NE(ProfileManager::Instance(), nullptr) << "the run-wide managers outlive the game";
}

// The won panel paid; restarting from it pays nothing more, the new game counts itself, and a second tap
// while the scene is being left does nothing.
TEST_F(GameEndTest, RestartFromTheWonPanelCountsANewGameAndPaysNothingMore) {
  GameplayObjects o = Play(2.0f, 120);
  ASSERT_TRUE(StepUntil([&] { return o.session->paidOut(); }, 600));
  StepFrames(1);
  LogCapture log;
  ASSERT_TRUE(Tap("restartGameWonButton"));
  ASSERT_TRUE(Tap("restartGameWonButton"));
  StepFrames(1);
  o.game->RestartScene();
  StepSeconds(1.2);
  EXPECT_EQ(log.Count("Loading scene 2"), 1);
  GameplayObjects again = Current();
  ASSERT_TRUE(again.session);
  EXPECT_NE(again.session.get(), o.session.get());
  EXPECT_EQ(SavedCash(), 1120);
  EXPECT_EQ(ProfileManager::Instance()->playerProfile.sessionCountFreeRoam, 7);
  EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "Profile")->sessionCountFreeRoam, 7);
  EXPECT_TRUE(again.hud->startingView->activeSelf());
}

// The burst of the end sequence: the i-th of `count` instances after i × interval of game time, the first
// at once, under their parent while it lives.
TEST_F(GameEndTest, ABurstSpreadsItsInstancesOverTime) {
  Resources::Register("Test/Marker", [] { return GameObject::Create("Marker"); });
  auto marker = Resources::Load("Test/Marker");
  auto* refs = GameObject::Create("GlobalReferences")->AddComponent<GlobalReferences>();
  GameObject* parent = GameObject::Create("Parent");
  auto count = [&] { return parent->transform().childCount(); };
  refs->MultipleObjectInstantiation(marker, {0, 0, 0}, 4.0f, 0, 0.15f, &parent->transform());
  EXPECT_EQ(count(), 0);
  refs->MultipleObjectInstantiation(marker, {0, 0, 0}, 4.0f, 1, 0.15f, &parent->transform());
  EXPECT_EQ(count(), 1) << "the first at once";
  refs->MultipleObjectInstantiation(marker, {10, 0, 0}, 4.0f, 30, 0.15f, &parent->transform());
  EXPECT_EQ(count(), 2);
  const double start = Time::time();
  ASSERT_TRUE(StepUntil([&] { return count() == 31; }, 600));
  EXPECT_NEAR(Time::time() - start, 4.35, 0.02);
  for (Transform* child : parent->transform().children())
    if (child->GetSiblingIndex() > 0) {
      EXPECT_LE(glm::distance(child->position(), glm::vec3(10, 0, 0)), 4.0f + 1e-4f);
    }
  refs->MultipleObjectInstantiation(marker, {0, 0, 0}, 1.0f, 5, 0.2f, &parent->transform());
  Destroy(parent);
  StepSeconds(1.5);
  int orphans = 0;
  for (GameObject* root : detail::SceneRoots()) orphans += root->name().find("Marker") != std::string::npos;
  EXPECT_EQ(orphans, 0) << "a burst whose parent is gone stops";
  Resources::Unregister("Test/Marker");
}

}  // namespace
