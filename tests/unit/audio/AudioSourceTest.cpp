// Sources, one-shots, listener and distance, on the null backend (headless) and on OpenAL Soft rendering
// into memory through its loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "AudioTestClips.h"
#include "EngineTest.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Camera.h"

namespace {

// Sets up sources and listeners, steps the engine by frames or seconds, and then reads back what
// is playing, how far it has got and how loud it is. Most checks run on the null backend, where
// only this bookkeeping can be seen; the OpenAL ones swap in a loopback device and measure the
// samples it renders. AudioSystem is shared by all sources, so tests that try several cases
// destroy each source and step a frame before the next one.
class AudioTest : public EngineTest {
 protected:
  AudioSource* MakeSource(const char* name, glm::vec3 position = {}, bool spatial = false) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    auto* src = go->AddComponent<AudioSource>();
    src->spatial = spatial;
    return src;
  }
  /// Swaps in an OpenAL loopback device; false when this OpenAL has none.
  OpenAlAudioBackend* UseLoopback() {
    auto loop = OpenAlAudioBackend::OpenLoopback(44100);
    // Taken before the move, which leaves loop empty. From then on the audio system holds the
    // backend and the caller only borrows it. When there is no loopback device this is null and
    // the current backend stays in place.
    OpenAlAudioBackend* raw = loop.get();
    if (loop) AudioSystem::Get().UseBackend(std::move(loop));
    return raw;
  }
};

TEST_F(AudioTest, HeadlessUsesTheNullBackendAndAcceptsEveryCall) {
  LogCapture log;
  EXPECT_EQ(AudioSystem::Get().backend().name(), "Null");
  AudioSource* src = MakeSource("Source");
  // Nothing to play, odd numbers, calls out of order: all quietly safe.
  src->Play();
  src->Stop();
  src->Pause();
  src->UnPause();
  src->volume = std::numeric_limits<float>::quiet_NaN();
  src->pitch = -3.0f;
  src->minDistance = -1.0f;
  src->maxDistance = std::numeric_limits<float>::infinity();
  src->PlayOneShot(nullptr);
  AudioSource::PlayClipAtPoint(nullptr, {1, 2, 3});
  src->clip = TestTone(0.2f);
  src->Play();
  src->PlayOneShot(TestTone(0.1f), 5.0f);
  AudioSource::PlayClipAtPoint(TestTone(0.1f), {1, 2, 3}, -1.0f);
  AudioSource::PlayClipAtPoint(std::make_shared<const AudioClip>("Empty", std::vector<float>{}), {});
  StepFrames(2);
  // At the slowest rate the 0.2 s clip lasts 0.2 / 0.05 = 4 s, so it is still running here and
  // through the checks that follow.
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(log.HasErrors());
  EXPECT_TRUE(log.Contains("Audio: PlayOneShot without a clip on Source"));

  // What the odd numbers became: a NaN volume is silence, a negative pitch the slowest rate (a 20th), a
  // negative near distance a centimetre and an endless far distance 500 m.
  EXPECT_EQ(src->audibleGain(), 0.0f);
  const float before = src->time();
  StepSeconds(1.0);
  // One second at a twentieth of the speed moves the position by 0.05 s.
  EXPECT_NEAR(src->time() - before, 0.05f, 0.005f);
  GameObject* ears = GameObject::Create("Camera");
  ears->AddComponent<AudioListener>();
  src->volume = 1.0f;
  src->spatial = true;
  for (float distance : {2.0f, 1000.0f}) {
    SCOPED_TRACE(distance);
    src->transform().SetPosition({0, 0, distance});
    StepFrames(1);
    // Gain is the near distance divided by the distance, which stops counting at the far distance:
    // 0.01 / 2 = 0.005 at 2 m, and 0.01 / 500 = 0.00002 at 1000 m.
    EXPECT_FLOAT_EQ(src->audibleGain(), 0.01f / std::min(distance, 500.0f));
  }

  src->SetEnabled(false);
  // The clip has most of its 4 s left, so it is the disabling that stops it and not its end.
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(log.Contains("Audio: cannot play a disabled audio source on Source"));
  EXPECT_FALSE(src->isPlaying());
  Destroy(src->gameObject());
  StepSeconds(0.2);
  EXPECT_EQ(AudioSystem::Get().playingVoices(), 0u);
}

TEST_F(AudioTest, PlayingStateFollowsLengthPitchLoopAndPause) {
  struct Case {
    const char* what;
    float pitch;
    bool loop;
    double checkAt;
    bool playing;
  };
  // The tone is 0.5 s long. At pitch 2 it lasts 0.25 s and is over by 0.3 s; the loop has gone
  // round four times by 2 s.
  const Case cases[] = {
      {"still playing before its end", 1.0f, false, 0.4, true},
      {"over after its length", 1.0f, false, 0.6, false},
      {"twice as fast at pitch 2", 2.0f, false, 0.3, false},
      {"a loop goes on", 1.0f, true, 2.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource* src = MakeSource("Source");
    src->clip = TestTone(0.5f);
    src->pitch = c.pitch;
    src->loop = c.loop;
    src->Play();
    StepSeconds(c.checkAt);
    EXPECT_EQ(src->isPlaying(), c.playing);
    Destroy(src->gameObject());
    StepFrames(1);
  }
  AudioSource* src = MakeSource("Paused");
  src->clip = TestTone(0.5f);
  src->Play();
  StepSeconds(0.2);
  src->Pause();
  StepSeconds(1.0);
  // A source paused by itself reports that it is not playing, unlike one held by the pause of the
  // whole system, tested further down.
  EXPECT_FALSE(src->isPlaying());
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2f, 0.05f);
  // The position stood still at 0.2 s during the pause, so 0.4 s more carries it past the end at
  // 0.5 s.
  StepSeconds(0.4);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, TwoOneShotsStartedInTheSameFrameBothSound) {
  AudioSource* ui = MakeSource("Interface");
  ui->clip = TestTone(2.0f);
  ui->loop = true;
  ui->Play();
  ui->PlayOneShot(TestTone(0.5f, 660.0f));
  ui->PlayOneShot(TestTone(0.5f, 880.0f));
  StepFrames(1);
  EXPECT_TRUE(ui->isPlaying());
  // The looping clip and the two one-shots: a one-shot gets its own voice and does not replace the
  // clip.
  EXPECT_EQ(ui->playingVoices(), 3);
  StepSeconds(0.6);
  EXPECT_EQ(ui->playingVoices(), 1);  // the one-shots ended, the loop plays on

  // The same through OpenAL: both voices mix into the output, so it carries about twice the energy of one.
  OpenAlAudioBackend* al = UseLoopback();
  // The part on the null backend has already been checked by now; only the measurement is skipped.
  if (!al) GTEST_SKIP() << "no OpenAL loopback device";
  AudioSource* a = MakeSource("A");
  auto tone = TestTone(1.0f, 500.0f, 0.3f);
  a->PlayOneShot(tone);
  StepFrames(1);
  // 4410 frames at 44100 Hz are 0.1 s, well inside the 1 s tone.
  float one = ChannelRms(al->RenderStereo(4410), 0);
  a->Stop();
  StepFrames(1);
  // Stop ends one-shots too, which the second measurement relies on: a leftover voice would raise
  // its level.
  EXPECT_EQ(a->playingVoices(), 0);
  a->PlayOneShot(tone);
  a->PlayOneShot(TestTone(1.0f, 730.0f, 0.3f));
  StepFrames(1);
  EXPECT_EQ(a->playingVoices(), 2);
  float two = ChannelRms(al->RenderStereo(4410), 0);
  EXPECT_GT(one, 0.01f);
  // Tones of different pitch add in energy, not in amplitude, so the level grows by the square
  // root of 2, about 1.41. The tolerance leaves out both 1 (one voice lost) and 2.
  EXPECT_NEAR(two / one, std::sqrt(2.0f), 0.25f);
}

TEST_F(AudioTest, ThreeDSourceGetsQuieterWithDistance) {
  GameObject* ears = GameObject::Create("Camera");
  ears->AddComponent<AudioListener>();
  const float distances[] = {2.0f, 10.0f, 40.0f, 140.0f};
  // Starts high so that the first distance also has a value to fall below.
  float last = 2.0f;
  for (float d : distances) {
    SCOPED_TRACE(d);
    AudioSource* src = MakeSource("Car", {0, 0, d}, true);
    src->clip = TestTone(1.0f);
    src->loop = true;
    src->Play();
    StepFrames(1);
    float gain = src->audibleGain();
    EXPECT_LT(gain, last);
    EXPECT_NEAR(gain, SpatialGain(d, src->minDistance, src->maxDistance), 1e-5f);
    last = gain;
    Destroy(src->gameObject());
    StepFrames(1);
  }
}

TEST_F(AudioTest, OpenAlAttenuatesWithDistanceAndPansToTheSourceSide) {
  OpenAlAudioBackend* al = UseLoopback();
  if (!al) GTEST_SKIP() << "no OpenAL loopback device";
  GameObject* ears = GameObject::Create("Camera");
  ears->AddComponent<AudioListener>();  // at the origin, facing +z
  // Returns the left level in x and the right in y. The source is destroyed before returning so
  // that it does not mix into the next measurement.
  auto measure = [&](glm::vec3 at) {
    AudioSource* src = MakeSource("Car", at, true);
    src->clip = TestTone(1.0f, 300.0f);
    src->loop = true;
    src->Play();
    StepFrames(1);
    auto out = al->RenderStereo(8820);
    Destroy(src->gameObject());
    StepFrames(1);
    return glm::vec2(ChannelRms(out, 0), ChannelRms(out, 1));
  };
  glm::vec2 near = measure({0, 0, 5});
  glm::vec2 far = measure({0, 0, 40});
  EXPECT_GT(near.x, 0.01f);
  // Comparing a ratio cancels the tone's own level. The expected value is 5 / 40 = 0.125, as the
  // gain at 5 m is 1. The 5 and 150 have to match the near and far distances a new source starts
  // with, since measure does not set them.
  EXPECT_NEAR(far.x / near.x, SpatialGain(40, 5, 150) / SpatialGain(5, 5, 150), 0.05f);
  // The world is left-handed: +x is to the right of a listener facing +z.
  glm::vec2 right = measure({10, 0, 0});
  EXPECT_GT(right.y, right.x * 1.5f);
}

TEST_F(AudioTest, ListenerFollowsTheNewestListenerElseTheAppsTargetElseTheMainCamera) {
  AudioSystem::Get();
  GameObject* mainCam = GameObject::Create("Main");
  mainCam->SetTag("MainCamera");
  mainCam->AddComponent<Camera>();
  mainCam->transform().SetPosition({0, 10, -20});
  StepFrames(1);
  // The three stages go from the weakest claim to the strongest: the main camera serves only while
  // there is neither a target nor an enabled listener.
  EXPECT_EQ(AudioSystem::Get().listener().position, glm::vec3(0, 10, -20));

  GameObject* cam = GameObject::Create("FollowCamera");
  cam->transform().SetPosition({3, 4, 5});
  AudioSystem::Get().SetListenerTarget(cam);
  StepFrames(1);
  EXPECT_EQ(AudioSystem::Get().listener().position, glm::vec3(3, 4, 5));

  GameObject* main = GameObject::Create("MainCamera");
  main->transform().SetPosition({-7, 1, 0});
  main->transform().SetRotation(Math::Euler(0, 90, 0));
  auto* listener = main->AddComponent<AudioListener>();
  StepFrames(1);
  EXPECT_EQ(AudioSystem::Get().listener().position, glm::vec3(-7, 1, 0));
  // A turn of 90 degrees about the vertical axis takes forward from +z to +x, so the rotation is
  // followed as well as the position.
  EXPECT_NEAR(AudioSystem::Get().listener().forward.x, 1.0f, 1e-4f);
  listener->SetEnabled(false);
  StepFrames(1);
  // The target set earlier is still remembered and comes before the main camera.
  EXPECT_EQ(AudioSystem::Get().listener().position, glm::vec3(3, 4, 5));
}

TEST_F(AudioTest, OneShotsFollowTheirSourceAndRunOutOfVoicesGracefully) {
  AudioSource* src = MakeSource("Car", {0, 0, 10}, true);
  // All of them start in the same frame and last 3 s, so none ends by itself and the 40 beyond the
  // limit must push others out.
  for (int i = 0; i < int(NullAudioBackend::kMaxVoices) + 40; ++i) src->PlayOneShot(TestTone(3.0f));
  StepFrames(1);
  // The oldest gave way; every voice the device has is in use and nothing broke.
  EXPECT_EQ(size_t(src->playingVoices()), NullAudioBackend::kMaxVoices);
  Destroy(src->gameObject());
  StepFrames(1);
  EXPECT_EQ(AudioSystem::Get().playingVoices(), 0u);
  AudioSource::PlayClipAtPoint(TestTone(0.3f), {5, 0, 0});
  StepFrames(1);
  EXPECT_EQ(AudioSystem::Get().playingVoices(), 1u);
  StepSeconds(0.4);
  // The sound at a point has no source here to clean it up; its voice is given back once its 0.3 s
  // are over.
  EXPECT_EQ(AudioSystem::Get().playingVoices(), 0u);
}

TEST_F(AudioTest, PauseMenuHoldsEverythingButSourcesThatIgnoreIt) {
  AudioSource* motor = MakeSource("Motor");
  motor->clip = TestTone(0.5f);
  motor->Play();
  AudioSource* menu = MakeSource("Menu");
  menu->ignorePause = true;
  StepSeconds(0.2);
  AudioSystem::Get().SetPaused(true);
  motor->PlayOneShot(TestTone(0.3f));  // waits with the rest
  menu->PlayOneShot(TestTone(0.3f));   // plays through
  // Longer than anything still left to play, so whatever is not held would be over by now.
  StepSeconds(1.0);
  EXPECT_TRUE(motor->isPlaying());     // held, not over: the game still sees it playing
  EXPECT_NEAR(motor->time(), 0.2f, 0.05f);
  EXPECT_EQ(motor->playingVoices(), 2);
  EXPECT_EQ(menu->playingVoices(), 0);
  AudioSystem::Get().SetPaused(false);
  StepSeconds(0.4);
  // The clip had 0.3 s left and the waiting one-shot its full 0.3 s, so both end within these 0.4
  // s.
  EXPECT_EQ(motor->playingVoices(), 0);
}

/// A device that can be unplugged.
class UnpluggableBackend : public NullAudioBackend {
 public:
  bool lost() const override { return unplugged; }
  bool unplugged = false;
};

TEST_F(AudioTest, ALostDeviceFallsBackToSilenceAndLoopsKeepPlaying) {
  auto device = std::make_unique<UnpluggableBackend>();
  // Kept because the audio system takes over the device, and the test still has to unplug it.
  UnpluggableBackend* raw = device.get();
  AudioSystem::Get().UseBackend(std::move(device));
  AudioSource* siren = MakeSource("Siren");
  siren->clip = TestTone(1.0f);
  siren->loop = true;
  siren->Play();
  siren->PlayOneShot(TestTone(2.0f));
  StepFrames(2);
  LogCapture log;
  raw->unplugged = true;
  StepSeconds(1.0);
  EXPECT_TRUE(log.Contains("Audio: the sound device went away, playing silently"));
  EXPECT_EQ(AudioSystem::Get().backend().name(), "Null");
  EXPECT_TRUE(siren->isPlaying());
  // Only the loop is carried over to the new backend. The 2 s one-shot would still have a second
  // to go, yet it is dropped.
  EXPECT_EQ(siren->playingVoices(), 1);
}

}  // namespace
