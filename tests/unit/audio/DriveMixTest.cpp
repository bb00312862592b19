// What the player hears: a catalogue car driven on real physics with the chase camera, its sound mixed by
// OpenAL Soft into memory (the loopback device) and judged by ear-like measures — the motor's firing rate
// follows the revs up through the gears, a handbrake turn squeals, a crash thuds. With
// WRECKWAY_AUDIO_EXPORT set, the mix is also written there as ChaseDrive.wav and its spectrogram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineTest.h"
#include "VehicleFixtures.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipInspector.h"
#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"
#include "platform/vehicle/VehicleCamera.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFps = 60;

/// One frame of the drive as the game saw it.
struct Moment {
  float t, speed, rpm;
  bool squeal, thud;
};

class DriveMixTest : public EngineTest {
 protected:
  static bool Playing(std::string_view clip) {
    auto names = AudioSystem::Get().playingClips();
    return std::find(names.begin(), names.end(), clip) != names.end();
  }
};

TEST_F(DriveMixTest, ADrivenCarSoundsLikeACar) {
  auto loop = OpenAlAudioBackend::OpenLoopback(kRate);
  if (!loop) GTEST_SKIP() << "no OpenAL loopback device";
  OpenAlAudioBackend* al = loop.get();
  AudioSystem::Get().UseBackend(std::move(loop));
  fixtures::MakeFlatGround(1000.0f, true);

  auto model = VehicleTemplates::Find("Sedan_Regent", false);
  ASSERT_TRUE(model);
  VehicleTemplates::AddStep(VehicleTemplates::Phase::Platform, "test-drive-sound", [](GameObject& root, const VehicleModel&) {
    auto* sound = root.GetComponent<VehicleAudio>();
    (sound ? sound : root.AddComponent<VehicleAudio>())->SetEnabled(true);
    if (!root.GetComponent<TireEffects>()) root.AddComponent<TireEffects>();
  });
  GameObject* car = Instantiate(VehicleTemplates::TemplateOf(model), {5, 0.3f, -300}, glm::quat(1, 0, 0, 0));
  VehicleTemplates::RemoveStep("test-drive-sound");
  auto* vc = car->GetComponent<VehicleController>();
  auto* audio = car->GetComponent<VehicleAudio>();
  ASSERT_TRUE(vc && audio);

  // The chase camera hears, as in the Testing scene.
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->AddComponent<AudioListener>();
  auto* follow = cam->AddComponent<VehicleCamera>();
  follow->target = car;
  follow->distance = 6.5f;
  follow->height = 2.2f;
  cam->transform().SetPosition(car->transform().TransformPoint({0, 2.2f, -6.5f}));

  // Idle, pull away through the gears, a handbrake turn, straighten, then full throttle into a wall put
  // across the road ahead of wherever the car then points.
  std::vector<float> mono;
  std::vector<Moment> moments;
  bool wallPlaced = false;
  const int frames = kFps * 12;
  for (int frame = 0; frame < frames; ++frame) {
    const float t = float(frame) / float(kFps);
    vc->throttleInput = t < 1.0f ? 0.0f : t < 7.0f ? 1.0f : t < 8.0f ? 0.0f : 1.0f;
    vc->handbrakeInput = t >= 7.0f && t < 7.5f ? 1.0f : 0.0f;
    vc->steerInput = t >= 7.0f && t < 7.3f ? 0.3f : (t >= 7.5f && t < 7.8f ? -0.3f : 0.0f);
    if (t >= 9.0f && !wallPlaced) {
      glm::vec3 ahead = car->transform().forward();
      ahead.y = 0.0f;
      ahead = glm::normalize(ahead);
      GameObject* wall = fixtures::MakeWall(car->transform().position() + ahead * 15.0f + glm::vec3(0, 1, 0), {12, 2, 1});
      wall->transform().SetRotation(glm::quatLookAt(-ahead, glm::vec3(0, 1, 0)));
      wallPlaced = true;
    }
    StepFrame(1.0 / kFps);
    moments.push_back({t, vc->speed(), audio->motorRpm(), Playing("TireSqueal"),
                       Playing("ImpactLight") || Playing("ImpactMedium") || Playing("ImpactHeavy")});
    auto out = al->RenderStereo(kRate / kFps);
    for (size_t i = 0; i + 1 < out.size(); i += 2) mono.push_back(0.5f * (out[i] + out[i + 1]));
  }
  AudioClip mix("Drive", mono);

  // The motor: its firing rate, twice the revs a second for a four-cylinder, heard in the mix every
  // 0.25 s while the car pulls away.
  const float window = 0.25f;
  auto rpmOver = [&](float from) {
    float sum = 0.0f;
    int n = 0;
    for (const Moment& m : moments) {
      if (m.t >= from && m.t < from + window) sum += m.rpm, ++n;
    }
    return n ? sum / float(n) : 0.0f;
  };
  std::vector<float> ratios;
  float idleHz = ClipInspector::RepetitionHz(mix, 0.5f, window, 20.0f, 300.0f);
  float topHz = 0.0f;
  std::printf("  time  speed    rpm  heard Hz  expected\n");
  for (float from = 1.25f; from + window <= 7.0f; from += window) {
    float heard = ClipInspector::RepetitionHz(mix, from, window, 20.0f, 300.0f);
    float expected = rpmOver(from) / 30.0f;
    const Moment& m = moments[size_t((from + window * 0.5f) * kFps)];
    std::printf("  %4.2f  %5.1f  %5.0f  %8.1f  %8.1f\n", from, m.speed, rpmOver(from), heard, expected);
    if (heard > 0.0f) ratios.push_back(heard / expected);
    topHz = std::max(topHz, heard);
  }
  ASSERT_GE(ratios.size(), 18u) << "the motor is heard in nearly every stretch";
  std::sort(ratios.begin(), ratios.end());
  const float median = ratios[ratios.size() / 2];
  // Each car's motor is tuned up to 6 % apart from the next; within one car the heard rate tracks the revs.
  EXPECT_NEAR(median, 1.0f, 0.07f);
  int onPitch = 0;
  for (float r : ratios) onPitch += std::fabs(r / median - 1.0f) < 0.05f ? 1 : 0;
  EXPECT_GE(onPitch, int(ratios.size()) * 8 / 10);
  EXPECT_NEAR(idleHz / median, audio->motor.idleRpm / 30.0f, 2.0f);
  EXPECT_GT(topHz, 3.0f * idleHz) << "pulling away, the motor climbs far above idle";

  // The squeal: the tire band (around 1 kHz) during the handbrake turn against the same band while the car
  // was pulling hard just before it.
  const float tire = ClipInspector::BandRms(mix, 7.1f, 0.6f, 850.0f, 1300.0f);
  const float cruise = ClipInspector::BandRms(mix, 6.2f, 0.6f, 850.0f, 1300.0f);
  bool squealed = std::any_of(moments.begin(), moments.end(), [](const Moment& m) { return m.squeal; });
  std::printf("tire band: %.4f while sliding, %.4f while pulling away\n", tire, cruise);
  EXPECT_TRUE(squealed);
  EXPECT_GT(tire, 3.0f * cruise);

  // The crash: the boom under the motor's firing (below 120 Hz) just after the hit against the half second
  // before it.
  auto hit = std::find_if(moments.begin(), moments.end(), [](const Moment& m) { return m.thud; });
  ASSERT_NE(hit, moments.end()) << "the car reached the wall";
  const float thud = ClipInspector::BandRms(mix, hit->t + 0.02f, 0.15f, 30.0f, 120.0f);
  const float before = ClipInspector::BandRms(mix, hit->t - 0.5f, 0.45f, 30.0f, 120.0f);
  std::printf("crash at %.2f s, %.1f m/s: low band %.4f after, %.4f before\n", hit->t, (hit - 1)->speed, thud, before);
  EXPECT_GT(thud, 3.0f * before);

  ClipStats st = ClipInspector::Measure(mix);
  std::printf("mix: %.1f s, peak %.2f, rms %.3f\n", st.seconds, st.peak, st.rms);
  EXPECT_LT(st.peak, 1.0f) << "nothing clips";
  if (const char* dir = std::getenv("WRECKWAY_AUDIO_EXPORT")) {
    EXPECT_TRUE(ClipInspector::WriteWav(mix, std::string(dir) + "/ChaseDrive.wav"));
    EXPECT_TRUE(ClipInspector::WriteSpectrogram(mix, std::string(dir) + "/ChaseDrive.png"));
  }
}

}  // namespace
