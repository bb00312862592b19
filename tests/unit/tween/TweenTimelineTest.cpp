// Loops, sequences, easing and the transform tweens, on the real engine.
#include <gtest/gtest.h>

#include <vector>

#include "EngineTest.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace {

class TweenTimelineTest : public EngineTest {};

}  // namespace

TEST_F(TweenTimelineTest, FiveYoyoLoopsSwingBackAndForthAndEndAtTheFarEnd) {
  // The minimap's checkpoint blip: to magenta in 0.3 s, 5 loops back and forth.
  glm::vec4 colour{1, 1, 1, 1};
  GameObject* blip = GameObject::Create("blip");
  int loopEnds = 0;
  bool done = false;
  Tween::Color(blip, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, {1, 0, 1, 1}, 0.3f)
      .SetLoops(5, LoopType::Yoyo)
      .OnStepComplete([&] { ++loopEnds; })
      .OnComplete([&] { done = true; });
  StepSeconds(0.45);  // half way back in the second loop
  EXPECT_GT(colour.g, 0.2f);
  EXPECT_LT(colour.g, 0.9f);
  StepSeconds(1.2);
  ASSERT_TRUE(done);
  EXPECT_EQ(loopEnds, 5);
  EXPECT_EQ(colour, glm::vec4(1, 0, 1, 1));  // an odd count ends at the far end
}

TEST_F(TweenTimelineTest, LoopTypesEndWhereTheyShould) {
  struct Case {
    LoopType type;
    int loops;
    float expected;
  };
  const Case cases[] = {
      {LoopType::Restart, 3, 2.0f},      // ends on the end value
      {LoopType::Yoyo, 2, 0.0f},         // back at the start after an even count
      {LoopType::Yoyo, 3, 2.0f},
      {LoopType::Incremental, 3, 6.0f},  // three steps of +2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    float v = -1.0f;
    int steps = 0;
    Tween::Value(0.0f, 2.0f, 0.2f, [&](float x) { v = x; }).SetLoops(c.loops, c.type).OnStepComplete([&] {
      ++steps;
    });
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(v, c.expected);
    EXPECT_EQ(steps, c.loops);
    // Complete() gives the same end without playing.
    float w = -1.0f;
    Tween::Value(0.0f, 2.0f, 0.2f, [&](float x) { w = x; }).SetLoops(c.loops, c.type).Complete();
    EXPECT_FLOAT_EQ(w, c.expected);
  }
}

TEST_F(TweenTimelineTest, EndlessIncrementalRotationTurnsAHundredDegreesASecond) {
  // A pickup: target (0, 100, 0) over 1 s, linear, endless incremental loops.
  GameObject* pickup = GameObject::Create("pickup");
  TweenHandle spin = Tween::Rotate(pickup->transform(), glm::vec3(0, 100, 0), 1.0f)
                         .SetEase(Ease::Linear)
                         .SetLoops(-1, LoopType::Incremental);
  StepSeconds(2.5);
  EXPECT_NEAR(pickup->transform().eulerAngles().y, 250.0f, 1.0f);
  StepSeconds(1.0);
  EXPECT_NEAR(pickup->transform().eulerAngles().y, 350.0f, 1.0f);
  EXPECT_TRUE(spin.IsPlaying());
  // Completing an endless tween ends the loop under way.
  spin.Complete();
  EXPECT_NEAR(pickup->transform().eulerAngles().y, 40.0f, 0.1f);  // 400 degrees
  EXPECT_FALSE(spin.IsActive());
}

TEST_F(TweenTimelineTest, ASequenceIntervalFiresItsCallbackAtTheRightMoment) {
  // The offender hunt: an interval of 1.5 s of game time whose completion picks the first offender.
  double firedAt = -1.0, completedAt = -1.0;
  Tween::Sequence()
      .AppendInterval(1.5f)
      .AppendCallback([&] { firedAt = Time::time(); })
      .OnComplete([&] { completedAt = Time::time(); });
  StepSeconds(1.45);
  EXPECT_LT(firedAt, 0.0);
  StepSeconds(0.1);
  EXPECT_GE(firedAt, 1.5 - 1e-6);
  EXPECT_LT(firedAt, 1.5 + 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(completedAt, firedAt);
}

TEST_F(TweenTimelineTest, SequenceLaysOutAppendJoinInsertAndPrepend) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  std::vector<std::pair<const char*, double>> events;
  auto mark = [&](const char* what) { return [&events, what] { events.emplace_back(what, Time::time()); }; };
  SequenceHandle s = Tween::Sequence();
  s.Append(Tween::Move(a->transform(), {1, 0, 0}, 1.0f).OnStart(mark("a starts")).OnComplete(mark("a ends")))
      .Join(Tween::Move(b->transform(), {0, 1, 0}, 0.5f).OnComplete(mark("b ends")));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);  // asking does not lock it
  s.AppendInterval(0.5f)
      .AppendCallback(mark("callback"))
      .InsertCallback(0.25f, mark("inserted"))
      .PrependInterval(1.0f);
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  StepSeconds(3.0);
  const std::vector<std::pair<const char*, double>> expected = {
      {"a starts", 1.0}, {"inserted", 1.25}, {"b ends", 1.5}, {"a ends", 2.0}, {"callback", 2.5}};
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_STREQ(events[i].first, expected[i].first);
    EXPECT_GE(events[i].second, expected[i].second - 1e-6);
    EXPECT_LT(events[i].second, expected[i].second + 1.0 / 60.0 + 1e-6);
  }
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 0, 0));
  EXPECT_EQ(b->transform().position(), glm::vec3(0, 1, 0));
}

TEST_F(TweenTimelineTest, SequenceOfTwoSizeStepsReadsTheSecondStartWhenItBegins) {
  // A delivery blip grows to 250 in 2 s, then settles to 150 in 1 s; killing the sequence by id stops both.
  GameObject* blip = GameObject::Create("blip");
  glm::vec2 size{100, 100};
  auto get = [&] { return size; };
  auto set = [&](glm::vec2 v) { size = v; };
  Tween::Sequence()
      .Append(Tween::Size(blip, get, set, {250, 250}, 2.0f))
      .Append(Tween::Size(blip, get, set, {150, 150}, 1.0f).SetEase(Ease::Linear))
      .SetId(3);
  StepSeconds(1.9);
  EXPECT_NEAR(size.x, 250.0f, 1.0f);
  StepSeconds(0.6);
  EXPECT_NEAR(size.x, 200.0f, 0.01f);  // half way from 250, where the grow step left it
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(size.x, 150.0f);

  Tween::Sequence().Append(Tween::Size(blip, get, set, {300, 300}, 2.0f)).SetId(3);
  StepSeconds(0.5);
  EXPECT_EQ(Tween::Kill(3), 1);
  float held = size.x;
  StepSeconds(2.0);
  EXPECT_FLOAT_EQ(size.x, held);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTimelineTest, SequenceLoopsReplayCallbacksAndYoyoPlaysBack) {
  int calls = 0, steps = 0;
  float v = 0.0f;
  Tween::Sequence()
      .AppendCallback([&] { ++calls; })
      .Append(Tween::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear))
      .SetLoops(3, LoopType::Restart)
      .OnStepComplete([&] { ++steps; });
  StepSeconds(1.6);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(v, 1.0f);

  float y = 0.0f;
  Tween::Sequence()
      .Append(Tween::Value(0.0f, 1.0f, 0.5f, [&](float x) { y = x; }).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  StepSeconds(0.75);
  EXPECT_NEAR(y, 0.5f, 0.05f);  // half way back
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(y, 0.0f);
}

TEST_F(TweenTimelineTest, CompletingASequenceRunsItsRemainingStepsInOrder) {
  std::vector<int> order;
  GameObject* go = GameObject::Create("go");
  SequenceHandle s = Tween::Sequence()
                         .AppendInterval(3.5f)
                         .AppendCallback([&] { order.push_back(1); })
                         .Append(Tween::Move(go->transform(), {0, 0, 4}, 1.0f))
                         .AppendInterval(1.0f)
                         .AppendCallback([&] { order.push_back(2); })
                         .OnComplete([&] { order.push_back(3); })
                         .SetRealTime();
  StepFrames(2);
  s.Complete();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(go->transform().position(), glm::vec3(0, 0, 4));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTimelineTest, ARunningTweenOrAStartedSequenceTakesNoNewPlace) {
  LogCapture log;
  float v = 0.0f;
  TweenHandle running = Tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; });
  StepFrames(1);
  SequenceHandle s = Tween::Sequence().AppendInterval(0.1f);
  s.Append(running);  // already playing on its own: refused
  StepFrames(1);
  s.AppendInterval(5.0f);  // laid out already: refused
  EXPECT_EQ(log.lines().size(), 2u);
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(v, 1.0f);  // the refused tween played on by itself
  EXPECT_FALSE(s.IsActive());
  // A tween inside a sequence is steered through the sequence.
  SequenceHandle outer = Tween::Sequence();
  TweenHandle inner = Tween::Value(0.0f, 1.0f, 1.0f, [](float) {});
  outer.Append(inner);
  inner.Kill();
  EXPECT_TRUE(inner.IsActive());
  outer.Kill();
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTimelineTest, WholeNumberCountdownRoundsAndEndsOnZero) {
  // The offender countdown: 60 to 0 over 60 s, linear, id 1, the fill following the value.
  int timeLeft = 60;
  float fill = 1.0f;
  std::vector<int> seen;
  Tween::Value(60, 0, 60.0f, [&](int v) { timeLeft = v; })
      .SetEase(Ease::Linear)
      .SetId(1)
      .OnUpdate([&] {
        fill = static_cast<float>(timeLeft) / 60.0f;
        if (seen.empty() || seen.back() != timeLeft) seen.push_back(timeLeft);
      });
  StepSeconds(30.0);
  EXPECT_NEAR(timeLeft, 30, 1);
  StepSeconds(31.0);
  EXPECT_EQ(timeLeft, 0);
  EXPECT_FLOAT_EQ(fill, 0.0f);
  ASSERT_EQ(seen.size(), 61u);  // every whole number from 60 down to 0, once each
  EXPECT_EQ(seen.front(), 60);
}

TEST_F(TweenTimelineTest, PunchSwingsOutAndComesBackToWhereItStarted) {
  GameObject* panel = GameObject::Create("panel");
  panel->transform().SetLocalScale({2, 2, 2});
  float peak = 0.0f;
  Tween::PunchScale(panel->transform(), {0.2f, 0.2f, 0}, 1.0f, 0, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
    peak = std::max(peak, panel->transform().localScale().x);
  });
  StepSeconds(1.1);
  EXPECT_NEAR(peak, 2.2f, 0.01f);
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(2, 2, 2));

  // With vibrato it also swings back past the start, by the elasticity's share.
  float low = 10.0f;
  Tween::PunchPosition(panel->transform(), {1, 0, 0}, 1.0f, 3, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
    low = std::min(low, panel->transform().localPosition().x);
  });
  StepSeconds(1.1);
  EXPECT_LT(low, -0.2f);
  EXPECT_GT(low, -0.5f);
  EXPECT_EQ(panel->transform().localPosition(), glm::vec3(0, 0, 0));
}

TEST_F(TweenTimelineTest, LookAtCompletedAtOnceFacesThePoint) {
  // The end-of-game camera: moved to a spot beside the car and turned to look at it, at once.
  GameObject* camera = GameObject::Create("camera");
  glm::vec3 car{10, 0, 10};
  camera->transform().SetPosition(car + glm::vec3(4, 1.8f, 2));
  Tween::LookAt(camera->transform(), car, 1.0f).Complete();
  glm::vec3 toCar = glm::normalize(car - camera->transform().position());
  EXPECT_NEAR(glm::dot(camera->transform().forward(), toCar), 1.0f, 1e-4f);

  // Constrained to the vertical axis it only turns left or right.
  GameObject* turret = GameObject::Create("turret");
  Tween::LookAt(turret->transform(), {0, 5, -3}, 0.5f, AxisConstraint::Y).Complete();
  EXPECT_NEAR(turret->transform().forward().y, 0.0f, 1e-5f);
  EXPECT_NEAR(turret->transform().forward().z, -1.0f, 1e-5f);
}

TEST_F(TweenTimelineTest, QuaternionRotationTakesTheShortWayAndLocalTweensStayLocal) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({100, 0, 0});
  GameObject* child = GameObject::Create("child", &parent->transform());
  Tween::MoveLocal(child->transform(), {0, 0, 3}, 0.5f);
  Tween::Rotate(child->transform(), Math::Euler(0, 270, 0), 0.5f).SetEase(Ease::Linear);
  StepSeconds(0.25);
  EXPECT_NEAR(child->transform().eulerAngles().y, 315.0f, 2.0f);  // -45, not +135
  StepSeconds(0.3);
  EXPECT_EQ(child->transform().localPosition(), glm::vec3(0, 0, 3));
  EXPECT_NEAR(child->transform().position().x, 100.0f, 1e-4f);
}

TEST_F(TweenTimelineTest, ANestedSequencePlaysInItsPlaceAndItsChildrenFollowAYoyoParent) {
  std::vector<std::pair<char, double>> calls;
  float v = 0.0f;
  SequenceHandle inner = Tween::Sequence()
                             .AppendInterval(0.5f)
                             .AppendCallback([&] { calls.emplace_back('a', Time::time()); })
                             .Append(Tween::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear));
  Tween::Sequence()
      .AppendCallback([&] { calls.emplace_back('s', Time::time()); })
      .Append(inner)
      .AppendCallback([&] { calls.emplace_back('b', Time::time()); })
      .SetLoops(2, LoopType::Yoyo);
  StepSeconds(1.05);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].first, 's');
  EXPECT_EQ(calls[1].first, 'a');
  EXPECT_NEAR(calls[1].second, 0.5, 1.0 / 60.0 + 1e-6);
  EXPECT_EQ(calls[2].first, 'b');
  EXPECT_NEAR(calls[2].second, 1.0, 1.0 / 60.0 + 1e-6);
  StepSeconds(0.2);  // 0.25 s into playing back: the inner value runs down
  EXPECT_NEAR(v, 0.5f, 0.05f);
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(v, 0.0f);
  ASSERT_EQ(calls.size(), 5u);  // on the way back 'a', then 's' at the very start
  EXPECT_EQ(calls[3].first, 'a');
  EXPECT_EQ(calls[4].first, 's');
  EXPECT_EQ(Tween::ActiveCount(), 0);
}
