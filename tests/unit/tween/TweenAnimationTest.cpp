// The designer-made animation component on real widgets: play on enable, replays from its start values,
// play, pause, rewind, restart, loops (yoyo, endless), and widgets that are not there.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTest.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/ui/UiFactory.h"

namespace {

// Puts TweenAnimation components on live game objects and checks both the widget's value and what
// the component says of itself. The tests fill in the fields after AddComponent and before the
// next step, because the start value is read at the first update. They then move time with
// StepFrames and StepSeconds, so the expected numbers follow from duration, ease and elapsed time.
// Tolerances of 0.05 leave room for about a frame of movement.
class TweenAnimationTest : public EngineTest {};

}  // namespace

TEST_F(TweenAnimationTest, AFromFadeOnEnablePlaysFromOpaqueToClearEachTimeItsOverlayIsShown) {
  // The HUD's fade-in: an overlay that rests clear fades from opaque to clear each time it is switched on.
  GameObject* fade = GameObject::Create("fadeIn");
  auto* group = fade->AddComponent<CanvasGroup>();
  // The resting alpha is the destination of a from animation, and endValue.x is where it begins,
  // so this one runs from 1 down to 0.
  group->alpha = 0.0f;
  auto* anim = fade->AddComponent<TweenAnimation>();
  anim->type = TweenAnimation::Type::Fade;
  anim->from = true;
  anim->endValue.x = 1.0f;
  anim->duration = 0.5f;
  anim->ease = Ease::Linear;
  int completions = 0;
  anim->onComplete = [&] { ++completions; };
  for (int shown = 1; shown <= 2; ++shown) {
    SCOPED_TRACE(shown);
    StepFrames(1);  // the first update reads the start: opaque, no time passed
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // Half of the 0.5 s at linear ease gives 1 - 0.5 = 0.5; one frame more or less shifts that by
    // about 0.033.
    StepSeconds(0.25);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    EXPECT_TRUE(anim->IsPlaying());
    // 0.25 + 0.3 = 0.55 s is past the end, so the value must be exactly the resting one.
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(anim->IsComplete());
    EXPECT_EQ(completions, shown);
    // Playing is expected again straight after the switch, before a frame has run. The next pass
    // then repeats the same numbers, with one more completion for each showing.
    fade->SetActive(false);
    fade->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying());
  }
}

TEST_F(TweenAnimationTest, PlayPauseRewindAndRestartSteerTheAnimation) {
  GameObject* icon = GameObject::Create("icon");
  auto* anim = icon->AddComponent<TweenAnimation>();
  anim->type = TweenAnimation::Type::Scale;
  anim->endValue = glm::vec3(2.0f);
  anim->duration = 0.5f;
  anim->ease = Ease::Linear;
  anim->loops = 2;  // there and back
  anim->loopType = LoopType::Yoyo;
  // Without this the two frames below would already move the scale away from 1.
  anim->playOnEnable = false;
  StepFrames(2);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1.0f);

  anim->Play();
  // Half of the first 0.5 s leg from 1 to 2 gives 1.5.
  StepSeconds(0.25);
  anim->Pause();
  float held = icon->transform().localScale().x;
  EXPECT_NEAR(held, 1.5f, 0.05f);
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, held);
  EXPECT_FALSE(anim->IsPlaying());
  // Play goes on from the hold: two legs take 1 s and 0.25 s is used, so 0.8 s is enough. Starting
  // over would need the full second and fail the check.
  anim->Play();
  StepSeconds(0.8);  // out and back
  EXPECT_TRUE(anim->IsComplete());
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1.0f);

  anim->Restart();
  // Exactly one leg, so the scale is at its turning point; the tolerance covers a frame on either
  // side.
  StepSeconds(0.5);
  EXPECT_NEAR(icon->transform().localScale().x, 2.0f, 0.05f);
  // The scale is checked before any frame runs, so Rewind must write the start value itself. The
  // 0.3 s after it shows that it also stays stopped.
  anim->Rewind();
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1.0f);
  EXPECT_FALSE(anim->IsPlaying());
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1.0f);

  // Switching the component off pauses it.
  anim->Restart();
  // Stops inside the first leg, at about 1.2, where further play would show as a changed scale.
  StepSeconds(0.1);
  anim->SetEnabled(false);
  EXPECT_FALSE(anim->IsPlaying());
  float pausedAt = icon->transform().localScale().x;
  StepSeconds(0.2);
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, pausedAt);
}

TEST_F(TweenAnimationTest, FromFadesInAndColourAndFillReachTheirWidgets) {
  GameObject* panel = GameObject::Create("panel");
  auto* image = panel->AddComponent<Image>();
  image->color = Color::White();
  auto* fadeIn = panel->AddComponent<TweenAnimation>();
  fadeIn->type = TweenAnimation::Type::Fade;
  fadeIn->from = true;  // from clear to the alpha it has
  fadeIn->endValue.x = 0.0f;
  fadeIn->duration = 0.2f;
  fadeIn->id = "panelFade";
  // Two frames are about a sixth of the 0.2 s, early enough to tell a fade that began at clear
  // from one that never left full alpha.
  StepFrames(2);
  EXPECT_LT(image->color.a, 0.5f);
  // The component's id reaches the tween it plays, so the static calls can find it.
  EXPECT_TRUE(Tween::IsTweening("panelFade"));
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);

  GameObject* gauge = GameObject::Create("gauge");
  auto* fill = gauge->AddComponent<Image>();
  fill->type = Image::Type::Filled;
  fill->SetFillAmount(0.0f);
  auto* anim = gauge->AddComponent<TweenAnimation>();
  anim->type = TweenAnimation::Type::Fill;
  anim->endValue.x = 1.0f;
  anim->duration = 0.2f;
  // A separate tween on the same image: colour and fill run side by side and both must arrive.
  UiTween::Color(*fill, Color::Red(), 0.2f);
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
  EXPECT_EQ(fill->color, Color::Red());
}

TEST_F(TweenAnimationTest, NothingToAnimateIsLoggedAndADestroyedWidgetEndsItQuietly) {
  // Has to exist before the step in which the component logs.
  LogCapture log;
  GameObject* bare = GameObject::Create("bare");
  auto* anim = bare->AddComponent<TweenAnimation>();
  anim->type = TweenAnimation::Type::Color;
  StepFrames(2);
  EXPECT_TRUE(log.Contains("TweenAnimation on bare has nothing to animate: it needs a graphic"));
  EXPECT_FALSE(anim->IsPlaying());

  GameObject* blip = GameObject::Create("blip");
  auto* group = blip->AddComponent<CanvasGroup>();
  auto* pulse = blip->AddComponent<TweenAnimation>();
  pulse->endValue.x = 0.2f;
  // Endless, so running out of loops cannot be what ends it below.
  pulse->loops = -1;
  pulse->loopType = LoopType::Yoyo;
  StepSeconds(0.3);
  EXPECT_TRUE(pulse->IsPlaying());
  // Only the widget goes while its object lives on, so the animation has to notice the loss of the
  // component it drives.
  Destroy(group);
  StepSeconds(0.5);
  EXPECT_FALSE(pulse->IsPlaying());
  Destroy(blip);
  StepFrames(2);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenAnimationTest, TweenAnimationRestartsOnEnableFromTheValuesAtItsFirstUpdate) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Image* fadeImage = ui::CreatePanel("Fade", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {100, 100}, Color::Black());
  GameObject* go = fadeImage->gameObject();
  auto* anim = go->AddComponent<TweenAnimation>();
  anim->type = TweenAnimation::Type::Fade;
  anim->endValue = {0, 0, 0};
  anim->duration = 0.5f;
  anim->ease = Ease::Linear;
  StepSeconds(1.0);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_NEAR(fadeImage->color.a, 0.0f, 1e-4f);
  // switched off and on again, with the alpha set up again by whoever shows it
  go->SetActive(false);
  go->SetActive(true);
  // Set after the object is on but before its next update. A start read at enabling would be the
  // faded 0, and the replay would run from 0 to 0.
  fadeImage->color.a = 1.0f;
  EXPECT_TRUE(anim->IsPlaying());
  StepFrames(1);  // the first update reads the start (and plays that frame's share)
  EXPECT_NEAR(fadeImage->color.a, 1.0f, 0.05f);
  // With the frame already played this is about 0.267 s of 0.5 s, so alpha is near 0.47, inside
  // the tolerance.
  StepSeconds(0.25);
  EXPECT_NEAR(fadeImage->color.a, 0.5f, 0.05f);
  StepSeconds(0.5);
  EXPECT_NEAR(fadeImage->color.a, 0.0f, 1e-4f);
  // rewind puts the start back and stops
  anim->Rewind();
  EXPECT_NEAR(fadeImage->color.a, 1.0f, 1e-4f);
  EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(TweenAnimationTest, YoyoLoopsReturnAndEndlessLoopsKeepPlaying) {
  GameObject* go = GameObject::Create("Blip");
  auto* anim = go->AddComponent<TweenAnimation>();
  anim->type = TweenAnimation::Type::Scale;
  anim->endValue = {2, 2, 1};
  anim->duration = 0.25f;
  anim->ease = Ease::Linear;
  anim->loops = 2;  // there and back
  anim->loopType = LoopType::Yoyo;
  StepSeconds(1.0);
  EXPECT_TRUE(anim->IsComplete());
  EXPECT_NEAR(go->transform().localScale().x, 1.0f, 1e-4f) << "back and forth ends where it began";
  auto* endless = GameObject::Create("Beacon")->AddComponent<TweenAnimation>();
  endless->type = TweenAnimation::Type::Scale;
  endless->endValue = {2, 2, 1};
  endless->duration = 0.25f;
  endless->loops = -1;
  endless->loopType = LoopType::Yoyo;
  // Endless: it swings out and back every half second for as long as it lives.
  StepSeconds(1.0);
  // Each extreme starts at the opposite end, so the checks below pass only if the scale really
  // travels to both.
  float lowest = 2.0f, highest = 1.0f, last = endless->transform().localScale().x;
  int turns = 0, direction = 0;
  for (int frame = 0; frame < 3 * 60; ++frame) {
    StepFrames(1);
    const float x = endless->transform().localScale().x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    // A frame with no change keeps the last direction, so a flat moment is not counted as a turn.
    const int now = x > last ? 1 : x < last ? -1 : direction;
    // Direction 0 means no movement seen yet; the first movement is not a turn.
    if (direction != 0 && now != direction) ++turns;
    direction = now;
    last = x;
  }
  EXPECT_TRUE(endless->IsPlaying());
  EXPECT_NEAR(lowest, 1.0f, 0.05f);
  EXPECT_NEAR(highest, 2.0f, 0.05f);
  // 3 s / 0.25 s = 12 turns, with one to spare either way for where the window begins and ends.
  EXPECT_GE(turns, 11) << "a turn at each end, every quarter second for three seconds";
  EXPECT_LE(turns, 13);
}
