// Tweens on the real engine: ids, kill and complete, pause and play, targets, clocks, callbacks that end or
// start tweens while tweens play.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/Tween.h"

namespace {

// Steers tweens from outside and from their own callbacks, by id, by target or by handle, then
// steps time and checks the value, the callbacks fired and what is still active. The control calls
// act at once, so many checks come straight after them with no frame between; a further step then
// shows that nothing moves or fires late. Callbacks run on frames, so start times are allowed to
// be one sixtieth of a second late.
class TweenTest : public EngineTest {};

}  // namespace

TEST_F(TweenTest, KillLeavesTheValueWhereItIsCompleteJumpsToTheEndAndFiresOnce) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; they find the tween
    // by its id, 1.
    void (*end)();
    // A negative value stands for wherever the tween was when it ended. The move runs from 0 to
    // 10, so it cannot be mistaken for a real position.
    float expectedX;
    int expectedCompletions;
  };
  const Case cases[] = {
      {"Kill(id)", [] { Tween::Kill(1); }, -1.0f, 0},
      {"Kill(id, true)", [] { Tween::Kill(1, true); }, 10.0f, 1},
      {"Complete(id)", [] { Tween::Complete(1); }, 10.0f, 1},
      {"KillAll(true)", [] { Tween::KillAll(true); }, 10.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create("mover");
    int completions = 0;
    // Each case uses id 1 again, which works only because the case before left no tween active.
    TweenHandle h = Tween::Move(go->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetId(1).OnComplete([&] {
      ++completions;
    });
    StepSeconds(0.5);
    float midX = go->transform().position().x;
    // Linear half way is about 5. The wide bounds only prove that the tween is under way; the
    // exact midX is what a plain kill must keep.
    EXPECT_GT(midX, 3.0f);
    EXPECT_LT(midX, 7.0f);
    c.end();
    EXPECT_FALSE(h.IsActive());
    float expected = c.expectedX < 0 ? midX : c.expectedX;
    EXPECT_FLOAT_EQ(go->transform().position().x, expected);
    StepSeconds(1.0);  // nothing plays any more
    EXPECT_FLOAT_EQ(go->transform().position().x, expected);
    EXPECT_EQ(completions, c.expectedCompletions);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    // The object is freed at the end of a frame, so one is stepped before the next case makes its
    // own.
    Destroy(go);
    StepFrames(1);
  }
}

TEST_F(TweenTest, PauseAndPlayByIdHoldTheTweenWithoutLosingItsRemainingTime) {
  float value = 0.0f;
  bool done = false;
  Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetId(7).OnComplete([&] {
    done = true;
  });
  float other = 0.0f;
  Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { other = v; }).SetEase(Ease::Linear).SetId(8);
  StepSeconds(0.4);
  // The result is the number of tweens that were paused, here the single one with id 7.
  EXPECT_EQ(Tween::Pause(7), 1);
  float held = value;
  // Longer than the whole tween, so a clock that ran on during the pause would finish it as soon
  // as it resumed.
  StepSeconds(2.0);
  EXPECT_FLOAT_EQ(value, held);
  EXPECT_FLOAT_EQ(other, 1.0f);  // another id plays on
  EXPECT_FALSE(done);
  EXPECT_TRUE(Tween::IsTweening(7));
  EXPECT_EQ(Tween::Play(7), 1);
  // 0.4 s before the pause and 0.5 s now make 0.9 s of 1 s, so it is close to the end but not
  // done.
  StepSeconds(0.5);
  EXPECT_FALSE(done);
  EXPECT_NEAR(value, held + 0.5f, 0.02f);
  // 1.1 s in all, past the end.
  StepSeconds(0.2);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(Tween::Pause(7), 0);  // gone
}

TEST_F(TweenTest, StringIdsAreTheirOwnNamespace) {
  int a = 0, b = 0;
  Tween::Value(0, 10, 1.0f, [&](int v) { a = v; }).SetId("cash");
  Tween::Value(0, 10, 1.0f, [&](int v) { b = v; }).SetId(3);
  // Completing sets the end value within the call; no frame is stepped in this test, which is also
  // why b is still 0 below.
  EXPECT_EQ(Tween::Complete("cash"), 1);
  EXPECT_EQ(a, 10);
  // The text "3" must not match the number 3, so nothing is killed and the other tween stays
  // active.
  EXPECT_EQ(Tween::Kill("3"), 0);
  EXPECT_TRUE(Tween::IsTweening(3));
  EXPECT_EQ(b, 0);
}

TEST_F(TweenTest, ThreeDelayedTweensScheduledInOneCallEachFireTheirStartAfterTheirDelay) {
  // The wanted-level stars: all icons are scheduled before the first punch starts, 0.075 s apart.
  bool isTweeningScale = false;
  std::vector<double> startTimes;
  std::vector<GameObject*> icons;
  for (int i = 0; i < 3; ++i) icons.push_back(GameObject::Create("star" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) {
    // The flag is set by OnStart, which must wait for an update. If it fired inside the scheduling
    // call, the second and third stars would be skipped here and only one start time recorded.
    if (isTweeningScale) continue;
    Tween::PunchScale(icons[i]->transform(), glm::vec3(0.45f), 0.2f, 0, 1.0f)
        .SetDelay(0.075f * static_cast<float>(i))
        .OnStart([&] {
          isTweeningScale = true;
          startTimes.push_back(Time::time());
        })
        .OnComplete([&] { isTweeningScale = false; });
  }
  // Only the first star has no delay; the second is due 0.075 s later, about four and a half
  // frames.
  StepFrames(1);
  ASSERT_EQ(startTimes.size(), 1u);
  EXPECT_TRUE(isTweeningScale);
  // The last star starts at 0.15 s and plays for 0.2 s, so all are over by about 0.35 s.
  StepSeconds(0.5);
  ASSERT_EQ(startTimes.size(), 3u);
  // Both starts fall on frames, so the gap comes out as whole frames and may miss 0.075 s by up to
  // one.
  EXPECT_NEAR(startTimes[1] - startTimes[0], 0.075, 1.0 / 60.0 + 1e-6);
  EXPECT_NEAR(startTimes[2] - startTimes[0], 0.150, 1.0 / 60.0 + 1e-6);
  EXPECT_FALSE(isTweeningScale);
  for (GameObject* icon : icons) EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1.0f);  // punched and back
}

TEST_F(TweenTest, CompleteOfAnIdInsideTheCompletionOfThatIdFinishesTheOthersOnce) {
  // The banner notification: when its fade completes it finishes every tween with id 2, then starts new
  // ones with id 2 that must keep playing.
  GameObject* note = GameObject::Create("notification");
  int fadeDone = 0, slideDone = 0, newDone = 0;
  TweenHandle fresh;
  // Five seconds long, so it is far from its end when the fade completes at 0.5 s.
  Tween::Move(note->transform(), {0, 100, 0}, 5.0f).SetId(2).OnComplete([&] { ++slideDone; });
  Tween::Value(1.0f, 0.0f, 0.5f, [](float) {}).SetId(2).OnComplete([&] {
    ++fadeDone;
    EXPECT_EQ(Tween::Complete(2), 1);  // the slide; this fade is already ending
    // Made after the Complete call, so neither that call nor the end of the fade, which has the
    // same id, may take it along.
    fresh = Tween::Value(0.0f, 1.0f, 1.0f, [](float) {}).SetId(2).OnComplete([&] { ++newDone; });
  });
  StepSeconds(0.6);
  EXPECT_EQ(fadeDone, 1);
  EXPECT_EQ(slideDone, 1);
  // The slide had played about a tenth of its time, so the full 100 can only come from being
  // completed.
  EXPECT_FLOAT_EQ(note->transform().position().y, 100.0f);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_EQ(newDone, 0);
  // The new tween had about 0.1 s behind it, so this carries it past its 1 s.
  StepSeconds(1.1);
  EXPECT_EQ(newDone, 1);
  EXPECT_EQ(fadeDone, 1);
}

TEST_F(TweenTest, CallbacksMayKillCompleteOrCreateTweensOfTheirOwnId) {
  int updates = 0, chained = 0, others = 0;
  // Kills itself on its third update.
  Tween::Value(0.0f, 1.0f, 1.0f, [](float) {}).SetId(4).OnUpdate([&] {
    // The count rises before the test, so the kill comes inside the third call and a fourth would
    // show as updates == 4.
    if (++updates == 3) Tween::Kill(4);
  });
  // Completes itself from its first update: one completion, no recursion.
  int selfCompletions = 0;
  Tween::Value(0.0f, 1.0f, 1.0f, [](float) {}).SetId(5).OnUpdate([] { Tween::Complete(5); }).OnComplete([&] {
    ++selfCompletions;
  });
  // Creates its successor with the same id from its completion, three times over.
  std::function<void()> chain = [&] {
    // Counts 1 and 2 each start another tween and 3 does not, so the chain ends by itself after
    // about 0.3 s. The function refers to itself by reference and so has to outlive the tweens
    // that call it.
    if (++chained < 3) Tween::Value(0.0f, 1.0f, 0.1f, [](float) {}).SetId(6).OnComplete(chain);
  };
  Tween::Value(0.0f, 1.0f, 0.1f, [](float) {}).SetId(6).OnComplete(chain);
  // Kills everything else mid-step from one of many tweens.
  for (int i = 0; i < 5; ++i) Tween::Value(0.0f, 1.0f, 2.0f, [&](float) { ++others; }).SetId(9);
  // Fires at 1 s, while the five 2 s tweens are half way. It has no id 9 itself, so it does not
  // kill the tween it is running from.
  Tween::DelayedCall(1.0f, [] { Tween::Kill(9); });
  StepSeconds(1.5);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(selfCompletions, 1);
  EXPECT_EQ(chained, 3);
  EXPECT_FALSE(Tween::IsTweening(9));
  int othersAtKill = others;
  // The five would have played until 2 s, so a survivor would still raise the count in this
  // stretch.
  StepSeconds(0.5);
  EXPECT_EQ(others, othersAtKill);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedDiesQuietly) {
  GameObject* go = GameObject::Create("doomed");
  int updates = 0, completions = 0;
  TweenHandle move = Tween::Move(go->transform(), {5, 0, 0}, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
    ++completions;
  });
  GameObject* holder = GameObject::Create("holder");
  bool sequenceFired = false;
  // A sequence of an interval and a callback moves no object, so SetTarget is what ties its life
  // to the holder.
  Tween::Sequence().AppendInterval(0.5f).AppendCallback([&] { sequenceFired = true; }).SetTarget(holder);
  StepSeconds(0.2);
  int updatesBefore = updates;
  Destroy(go);
  Destroy(holder);
  EXPECT_FALSE(move.IsActive());  // at once, although its object is freed only at the end of the frame
  // Passes the times at which both would have ended, 1 s for the move and 0.5 s for the sequence.
  StepSeconds(1.5);
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(sequenceFired);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  // Controls on the dead tween do nothing.
  move.Complete();
  move.Play();
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillTargetEndsOnlyThatTargetsTweens) {
  GameObject* text = GameObject::Create("middleNotificationText");
  GameObject* other = GameObject::Create("other");
  float alpha = 1.0f, otherAlpha = 1.0f;
  // The value goes through the getter and setter; the object given first is the target that
  // KillTarget looks for.
  Tween::Alpha(text, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f);
  // Still waiting out its delay when the target is killed, yet it counts as one of the two.
  Tween::Alpha(text, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f).SetDelay(1.0f);
  Tween::Alpha(other, [&] { return otherAlpha; }, [&](float a) { otherAlpha = a; }, 0.0f, 1.0f);
  StepSeconds(0.3);
  EXPECT_EQ(Tween::KillTarget(text), 2);
  float held = alpha;
  // Goes on to 1.3 s, past the 1 s delay, so a waiting tween that had been missed would start.
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(alpha, held);
  EXPECT_FLOAT_EQ(otherAlpha, 0.0f);
}

TEST_F(TweenTest, RealTimeTweensRunWhileThePauseHoldsGameTimeTweensStill) {
  // Nearly stopped rather than zero: 1.05 s of real time adds only about 1e-8 s of game time,
  // hence the tiny bound on game below.
  Time::SetTimeScale(1e-8f);
  float real = 0.0f, game = 0.0f;
  bool realDone = false;
  Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { real = v; }).SetRealTime().OnComplete([&] { realDone = true; });
  Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { game = v; });
  bool realSequence = false, gameSequence = false;
  // Set on the sequence as a whole, so its interval counts real time too.
  Tween::Sequence().AppendInterval(0.5f).AppendCallback([&] { realSequence = true; }).SetRealTime();
  Tween::DelayedCall(0.5f, [&] { gameSequence = true; });
  StepSeconds(1.05);
  EXPECT_TRUE(realDone);
  EXPECT_FLOAT_EQ(real, 1.0f);
  EXPECT_TRUE(realSequence);
  EXPECT_LT(game, 1e-5f);
  EXPECT_FALSE(gameSequence);
  Time::SetTimeScale(1.0f);
  // Game time starts moving here, so the 1 s tween and the 0.5 s call both get their full wait
  // now.
  StepSeconds(1.05);
  EXPECT_FLOAT_EQ(game, 1.0f);
  EXPECT_TRUE(gameSequence);
}

TEST_F(TweenTest, StartsOnItsFirstUpdateAfterTheDelayAndReadsItsStartThen) {
  GameObject* go = GameObject::Create("late");
  // Negative means not started; a real start time is at least the 0.5 s delay.
  double startedAt = -1.0;
  Tween::Move(go->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
    startedAt = Time::time();
  });
  StepSeconds(0.25);
  go->transform().SetPosition({2, 0, 0});  // moved by the game while the tween waits
  // 0.45 s in all, still inside the delay, so the object stays where the game put it.
  StepSeconds(0.2);
  EXPECT_LT(startedAt, 0.0);
  EXPECT_FLOAT_EQ(go->transform().position().x, 2.0f);
  StepSeconds(0.1);
  EXPECT_GE(startedAt, 0.5);
  EXPECT_LT(startedAt, 0.5 + 1.0 / 60.0 + 1e-6);
  StepSeconds(0.45);  // half way: 1 s since it was made, 0.5 s since it started
  // From 2 to 10, half way is 6. A start read when the tween was made would be 0 and give 5.
  EXPECT_NEAR(go->transform().position().x, 2.0f + 8.0f * 0.5f, 0.01f);
}

TEST_F(TweenTest, ZeroDurationTweenCompletedAtOnceSetsItsValueImmediately) {
  glm::vec4 colour{1, 1, 1, 1};
  GameObject* image = GameObject::Create("image");
  int completions = 0;
  Tween::Color(image, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, {1, 0, 0, 1}, 0.0f)
      .OnComplete([&] { ++completions; })
      .Complete();
  EXPECT_EQ(colour, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(completions, 1);
  // Shows that the update loop does not complete it a second time.
  StepFrames(2);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, BadNumbersPlaySafelyWithALogLine) {
  LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float v = 0.0f;
  Tween::Value(0.0f, 3.0f, nan, [&](float x) { v = x; });
  // Both tweens must end within a single frame, so the bad durations count as no duration and the
  // infinite delay as no wait.
  Tween::Value(0.0f, 3.0f, -1.0f, [&](float x) { v = x; }).SetDelay(std::numeric_limits<float>::infinity());
  StepFrames(1);
  EXPECT_FLOAT_EQ(v, 3.0f);
  // Both tweens write 3, so the value alone cannot show that the second one ended; this count
  // does.
  EXPECT_EQ(Tween::ActiveCount(), 0);
  EXPECT_TRUE(log.ContainsFragment("duration"));

  // An end that is not a number holds the object still and still completes on time.
  GameObject* go = GameObject::Create("go");
  go->transform().SetPosition({1, 2, 3});
  int completions = 0;
  auto count = [&] { ++completions; };
  // Only x is bad, but y and z must hold as well: the position stays (1, 2, 3) and does not drift
  // to (1, 0, 0).
  Tween::Move(go->transform(), {nan, 0, 0}, 0.2f).OnComplete(count);
  Tween::Rotate(go->transform(), glm::vec3(0, nan, 0), 0.2f).OnComplete(count);
  Tween::PunchScale(go->transform(), glm::vec3(nan), 0.2f).OnComplete(count);
  Tween::LookAt(go->transform(), {nan, 0, 0}, 0.2f).OnComplete(count);
  float alpha = 0.5f;
  Tween::Alpha(go, [&] { return alpha; }, [&](float a) { alpha = a; }, nan, 0.2f).OnComplete(count);
  StepSeconds(0.3);
  // One each from the move, rotation, punch, look and alpha tweens.
  EXPECT_EQ(completions, 5);
  EXPECT_EQ(go->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(Math::IsFinite(go->transform().rotation()));
  EXPECT_EQ(go->transform().localScale(), glm::vec3(1));
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  EXPECT_TRUE(log.ContainsFragment("not a number"));
}

TEST_F(TweenTest, ASceneLoadEndsTweensWithoutATargetAndKeepsThoseOfSurvivingObjects) {
  SceneManager::RegisterScene(90, "TweenSceneA", [] {});
  SceneManager::RegisterScene(91, "TweenSceneB", [] {});
  // The first scene must be in place before the objects are made, so that the next load is what
  // removes them.
  SceneManager::LoadScene(90);
  StepFrames(1);
  GameObject* overlay = GameObject::Create("overlay");
  DontDestroyOnLoad(overlay);
  GameObject* sceneObject = GameObject::Create("hud");
  int untargeted = 0, persistent = 0, sceneBound = 0;
  Tween::DelayedCall(0.5f, [&] { ++untargeted; });
  // The target was kept with DontDestroyOnLoad, so this call outlives the load while the other two
  // end with the scene.
  Tween::DelayedCall(0.5f, [&] { ++persistent; }).SetTarget(overlay);
  Tween::DelayedCall(0.5f, [&] { ++sceneBound; }).SetTarget(sceneObject);
  SceneManager::LoadScene(91);
  // Twice the 0.5 s delay, so a call that wrongly survived the load would have fired.
  StepSeconds(1.0);
  EXPECT_EQ(untargeted, 0);
  EXPECT_EQ(persistent, 1);
  EXPECT_EQ(sceneBound, 0);
}
