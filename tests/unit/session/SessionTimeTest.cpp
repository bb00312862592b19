// Time in a game: the clock counts real seconds (timed and untimed), pause holds everything on game time but
// not what waits in real time, and the cash of a mode's first games is multiplied.
#include <gtest/gtest.h>

#include <cmath>

#include "GameplayFixture.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/TimeManager.h"

namespace {

class SessionTimeTest : public GameplayFixture {
 protected:
  /// The distinct texts the HUD's clock shows, in order, while `until` does not hold.
  std::vector<std::string> WatchClock(const std::function<bool()>& until, int maxFrames) {
    std::vector<std::string> shown;
    const Text& clock = *CanvasManager::Instance()->timeLeftText;
    for (int i = 0; i < maxFrames && !until(); ++i) {
      if (shown.empty() || shown.back() != clock.text()) shown.push_back(clock.text());
      StepFrames(1);
    }
    if (shown.empty() || shown.back() != clock.text()) shown.push_back(clock.text());
    return shown;
  }
  static std::string Mmss(int s) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d", s / 60, s % 60);
    return t;
  }
};

/// Waits once on game time and once on real time, and remembers when each ended.
class WaitProbe : public Component {
 public:
  double gameDoneAt = -1, realDoneAt = -1;
  Routine Game(double s) {
    co_await WaitForSeconds(s);
    gameDoneAt = Time::unscaledTime();
  }
  Routine Real(double s) {
    co_await WaitForSecondsRealtime(s);
    realDoneAt = Time::unscaledTime();
  }
};

TEST_F(SessionTimeTest, ATimedGameShowsThreeMinutesDownToNoneAndIsWonASecondLater) {
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  EXPECT_EQ(o.clock->timeToComplete, 180.0f);
  EXPECT_EQ(o.clock->GetFormatedTimeMS(), "0.00") << "before the controls are chosen";
  ASSERT_TRUE(Click("playArrowsButton"));
  EXPECT_EQ(o.hud->timeLeftText->text(), "03:00") << "through the countdown";
  ASSERT_TRUE(StepUntil([&] { return o.game->inGame; }, 300));
  const std::vector<std::string> shown = WatchClock([&] { return o.session->cutsceneStarted(); }, 6000);
  std::vector<std::string> expected;  // the whole length from the start, then one second less each tick
  for (int s = 180; s >= 0; --s) expected.push_back(Mmss(s));
  EXPECT_EQ(shown, expected);
  // Tick k (k real seconds after the start) leaves 181 − k: 00:00 at 181 s, the win one second later.
  const SessionRecord& r = o.session->record;
  EXPECT_NEAR(r.gameEndSeconds - r.countdownEndSeconds, 182.0, 0.05);
  EXPECT_EQ(r.result, "won");
  EXPECT_TRUE(o.game->runOutOfTime);
  EXPECT_FALSE(o.clock->gameObject()->activeSelf());
  StepSeconds(3.0);
  EXPECT_EQ(o.hud->timeLeftText->text(), "00:00") << "the clock stands still once the game is over";
}

TEST_F(SessionTimeTest, AnUntimedGameCountsThePlayedSecondsUpAndNeverEndsByTime) {
  options.maxGameTime = 0.0f;
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  ASSERT_TRUE(ChooseControlsAndStart());
  const double start = Time::unscaledTime();
  const std::vector<std::string> shown = WatchClock([&] { return Time::unscaledTime() - start > 200.5; }, 7000);
  ASSERT_GE(shown.size(), 200u);
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], Mmss(static_cast<int>(i))) << i;
  EXPECT_EQ(o.clock->GetFormatedTime(), "03:20");
  EXPECT_TRUE(o.game->inGame);
  EXPECT_FALSE(o.session->cutsceneStarted());
  EXPECT_EQ(o.clock->GetFormatedTimeMS(), "200.00");
}

// Paused, game time stands still (timers, the notification, the HUD's clock); the real-time clock goes on,
// so a pause does not make the game longer.
TEST_F(SessionTimeTest, PauseHoldsGameTimeWaitsButNotRealTimeOnes) {
  options.maxGameTime = 60.0f;
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  ASSERT_TRUE(ChooseControlsAndStart());
  StepSeconds(10.2);
  auto* probe = GameObject::Create("Probe")->AddComponent<WaitProbe>();
  ASSERT_TRUE(Click("pauseButton"));
  EXPECT_TRUE(o.game->isPaused);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1e-8f);
  EXPECT_TRUE(o.hud->pauseView->activeSelf());
  probe->StartRoutine(probe->Game(2.0));
  probe->StartRoutine(probe->Real(2.0));
  const double pausedAt = Time::unscaledTime();
  const float leftAtPause = o.clock->left;
  const std::string shownAtPause = o.hud->timeLeftText->text();
  StepSeconds(30.0);
  EXPECT_GT(probe->realDoneAt, 0.0) << "real time goes on";
  EXPECT_NEAR(probe->realDoneAt - pausedAt, 2.0, 0.05);
  EXPECT_LT(probe->gameDoneAt, 0.0) << "game time stands still";
  EXPECT_NEAR(o.clock->left, leftAtPause - 30.0f, 1.0f) << "the clock counts real seconds";
  EXPECT_EQ(o.hud->timeLeftText->text(), shownAtPause) << "its display waits on game time";
  ASSERT_TRUE(Click("resumeButton"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.1f);
  EXPECT_TRUE(o.hud->gameplayView->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return probe->gameDoneAt > 0.0; }, 200));
  EXPECT_NEAR(probe->gameDoneAt - Time::unscaledTime(), 0.0, 0.05);
  ASSERT_TRUE(StepUntil([&] { return o.session->cutsceneStarted(); }, 3000));
  const SessionRecord& r = o.session->record;
  EXPECT_NEAR(r.gameEndSeconds - r.countdownEndSeconds, 62.0, 0.05) << "the pause did not lengthen the game";
}

// The first five games of a mode pay 3, 2.6, 2.2, 1.8 and 1.4 times; the count includes the game played.
TEST_F(SessionTimeTest, TheFirstGamesOfAModeMultiplyTheCash) {
  StartRunManagers(GameMode::PoliceRun);
  GameplayObjects o = LoadGameplay();
  ProfileManager& profiles = *ProfileManager::Instance();
  ASSERT_EQ(profiles.playerProfile.sessionCountPoliceRun, 1) << "this game counted itself at the start";
  struct Row {
    int count, amount, added;
  };
  const Row rows[] = {{1, 500, 1500}, {6, 500, 500}, {2, -10, -26}, {2, 5, 13}, {4, 5, 9},
                      {3, 1, 2},      {5, 5, 7},     {2, 3, 8},     {0, 7, 7},  {40, 7, 7}};
  for (const Row& r : rows) {
    SCOPED_TRACE("game " + std::to_string(r.count) + ", " + std::to_string(r.amount));
    profiles.playerProfile.sessionCountPoliceRun = r.count;
    o.session->currentSessionCash = 100;
    EXPECT_EQ(o.session->GiveCashToPlayer(r.amount), r.added);
    EXPECT_EQ(o.session->currentSessionCash, 100 + r.added);
    EXPECT_EQ(o.hud->currentCashText->text(), std::to_string(100 + r.added));
  }
  // A balance below zero shows 0 and is cleared before the next amount is added.
  profiles.playerProfile.sessionCountPoliceRun = 6;
  o.session->currentSessionCash = -40;
  EXPECT_EQ(o.session->GiveCashToPlayer(5), 5);
  EXPECT_EQ(o.session->currentSessionCash, 5);
  // CrazyTaxi has no bonus.
  PlayerListManager::Instance()->activeGameMode = GameMode::CrazyTaxi;
  profiles.playerProfile.sessionCountPoliceRun = 1;
  EXPECT_EQ(o.session->GiveCashToPlayer(10), 10);
}

}  // namespace
