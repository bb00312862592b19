/*
 * Checks how routines run: at once up to their first wait, then resumed by the frame loop until
 * they finish, are stopped, or lose their object. Components here offer routines that count or log
 * each resumption, and the tests step simulated time and compare the counts. Waits on game time,
 * real time, a condition, another routine and a background result are covered, as are timers. Game
 * time follows the time scale, so tests that change it work out both clocks.
 */
#include <gtest/gtest.h>

#include <thread>

#include "EngineTest.h"
#include "platform/core/GameObject.h"
#include "platform/core/AsyncResult.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"

namespace {

class Waiter : public Component {
 public:
  int gameTicks = 0, realTicks = 0;
  Routine GameTime() {
    for (;;) {
      // The wait comes before the count, so ticks fall at 0.5, 1.0, 1.5 and so on, and none at the
      // start.
      co_await WaitForSeconds(0.5);
      ++gameTicks;
    }
  }
  Routine RealTime() {
    for (;;) {
      co_await WaitForSecondsRealtime(0.5);
      ++realTicks;
    }
  }
};

class RoutineTest : public EngineTest {};

}  // namespace

TEST_F(RoutineTest, GameTimeWaitsStandStillWhilePausedRealTimeWaitsGoOn) {
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  w->StartRoutine(w->GameTime());
  w->StartRoutine(w->RealTime());
  StepSeconds(1.01);
  EXPECT_EQ(w->gameTicks, 2);
  EXPECT_EQ(w->realTicks, 2);
  // At this scale two real seconds add only 0.00000002 of game time. The real clock goes from 1.01
  // to 3.01, which makes six ticks in all, while the game count stays at 2.
  Time::SetTimeScale(1e-8f);
  StepSeconds(2.0);
  EXPECT_EQ(w->gameTicks, 2);
  EXPECT_EQ(w->realTicks, 6);
  Time::SetTimeScale(1.1f);
  // Half a second at scale 1.1 adds 0.55 and brings game time to about 1.56, past the third tick
  // at 1.5.
  StepSeconds(0.5);
  EXPECT_EQ(w->gameTicks, 3);
}

namespace {
class Steps : public Component {
 public:
  std::vector<int> seen;
  RoutineHandle other;
  // Logs before it waits, so its first number appears inside the call to StartRoutine.
  Routine Count(int base) {
    for (int i = 0;; ++i) {
      seen.push_back(base + i);
      co_await NextFrame();
    }
  }
  Routine StopsAnother() {
    co_await NextFrame();
    StopRoutine(other);
    // The new handle replaces the stopped one, so the test can later stop Count(100) through the
    // same field.
    other = StartRoutine(Count(100));  // started from inside a routine, runs at once
    co_await NextFrame();
  }
  Routine Child() {
    seen.push_back(-1);
    co_await NextFrame();
    seen.push_back(-2);
  }
  Routine Parent() {
    co_await Child();
    seen.push_back(-3);
  }
};
}  // namespace

TEST_F(RoutineTest, RunsAtOnceUpToFirstWaitAndStopsByHandleAlsoFromAnotherRoutine) {
  auto* s = GameObject::Create("s")->AddComponent<Steps>();
  s->other = s->StartRoutine(s->Count(0));
  EXPECT_EQ(s->seen, std::vector<int>{0});
  s->StartRoutine(s->StopsAnother());
  StepFrames(1);  // Count -> 1; StopsAnother stops it and starts Count(100)
  StepFrames(2);
  // Count(0) logs 0 at the start and 1 in the first frame, where it is then stopped; Count(100)
  // logs 100 in that same frame and 101 and 102 in the next two.
  EXPECT_EQ(s->seen, (std::vector<int>{0, 1, 100, 101, 102}));
  s->StopRoutine(s->other);
  StepFrames(2);
  EXPECT_EQ(s->seen.size(), 5u);
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItToFinish) {
  auto* s = GameObject::Create("s")->AddComponent<Steps>();
  s->StartRoutine(s->Parent());
  // The child's first part runs within StartRoutine as well, so awaiting a routine costs no frame
  // before it begins.
  EXPECT_EQ(s->seen, std::vector<int>{-1});
  StepFrames(3);
  EXPECT_EQ(s->seen, (std::vector<int>{-1, -2, -3}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectsDestructionOrDeactivation) {
  // Counts through a pointer to the test's own variable, so the count can still be read after the
  // component is freed.
  struct Ticker : Component {
    int* ticks = nullptr;
    Routine Tick() {
      for (;;) {
        ++*ticks;
        co_await NextFrame();
      }
    }
    Routine SelfDestruct() {
      ++*ticks;
      Destroy(gameObject());
      co_await NextFrame();
      ++*ticks;  // never: the routine ended with its object
    }
  };
  int aTicks = 0, bTicks = 0, cTicks = 0;
  auto* c = GameObject::Create("c")->AddComponent<Ticker>();
  c->ticks = &cTicks;
  c->StartRoutine(c->SelfDestruct());
  auto* a = GameObject::Create("a")->AddComponent<Ticker>();
  auto* b = GameObject::Create("b")->AddComponent<Ticker>();
  a->ticks = &aTicks;
  b->ticks = &bTicks;
  a->StartRoutine(a->Tick());
  b->StartRoutine(b->Tick());
  StepFrames(1);
  EXPECT_EQ(aTicks, 2);
  Destroy(a->gameObject());  // its routine ends at once, although the object lives to the end of the frame
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);  // deactivation ended it; reactivation does not bring it back
  StepFrames(3);
  EXPECT_EQ(aTicks, 2);
  EXPECT_EQ(bTicks, 2);
  EXPECT_EQ(cTicks, 1);
  // Ended routines must also leave the scheduler, not just stay suspended there.
  EXPECT_EQ(RoutineScheduler::routineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndAsyncResultsResumeOnTheMainLoop) {
  struct Loader : Component {
    bool flag = false, gotFlag = false;
    std::string text;
    std::thread::id resumedOn;
    Routine WaitFlag() {
      // The condition is polled by the frame loop, so setting the flag has no effect until a frame
      // is stepped.
      co_await WaitUntil([this] { return flag; });
      gotFlag = true;
    }
    Routine Load() {
      AsyncResult<std::string> r = RunAsync<std::string>([] { return std::string("banner"); });
      // The work runs on another thread, but the code after the wait must run on the main one;
      // resumedOn records the thread to prove it.
      text = co_await r;
      resumedOn = std::this_thread::get_id();
    }
  };
  auto* l = GameObject::Create("l")->AddComponent<Loader>();
  l->StartRoutine(l->WaitFlag());
  l->StartRoutine(l->Load());
  StepFrames(2);
  EXPECT_FALSE(l->gotFlag);
  l->flag = true;
  StepFrames(1);
  EXPECT_TRUE(l->gotFlag);
  // The worker runs in real time while frames are simulated: give it real time to finish.
  for (int i = 0; i < 5000 && l->text.empty(); ++i) {
    // Frames are needed too, since the result is handed over by the frame loop. The limit of 5000
    // tries makes a result that never comes fail the test and not hang it.
    StepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(l->text, "banner");
  EXPECT_EQ(l->resumedOn, std::this_thread::get_id());
}

TEST_F(RoutineTest, TimersRunOnGameTimeAndCancel) {
  auto* c = GameObject::Create("t")->AddComponent<Steps>();
  int once = 0, repeats = 0;
  c->Invoke([&] { ++once; }, 0.3);
  uint64_t rep = c->InvokeRepeating([&] { ++repeats; }, 0.1, 0.2);
  StepSeconds(0.55);  // repeats at 0.1, 0.3, 0.5
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeats, 3);
  c->CancelInvoke(rep);
  StepSeconds(1.0);
  EXPECT_EQ(repeats, 3);
  // A first delay of 0 does not call at once: it waits for a frame, and the object is destroyed
  // before one comes, so the count stays at 3.
  c->InvokeRepeating([&] { ++repeats; }, 0.0, 0.1);
  Destroy(c->gameObject());
  StepSeconds(0.5);
  EXPECT_EQ(repeats, 3);
}
