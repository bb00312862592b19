// For listening, not testing: writes every synthesised clip and two recorded drives as WAV files with
// their spectrograms into the folder WRECKWAY_AUDIO_EXPORT names, and prints their measured figures.
//   WRECKWAY_AUDIO_EXPORT=DIR build/wreckway_listen [--gtest_filter=Listen.DriveBy]
// Built with the tests but not run by ctest: what it writes is for ears, and the checks on the same sounds
// are the audio tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineTest.h"
#include "VehicleFixtures.h"
#include "content/sounds/ClipLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipInspector.h"
#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"

namespace {

class Listen : public EngineTest {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("WRECKWAY_AUDIO_EXPORT");
    if (!dir || !*dir) GTEST_FAIL() << "set WRECKWAY_AUDIO_EXPORT to the folder the recordings go to";
    dir_ = dir;
    EngineTest::SetUp();
  }
  /// Swaps in an OpenAL device that renders into memory, 735 frames (a 60th of a second) at a time.
  OpenAlAudioBackend* UseLoopback() {
    auto loop = OpenAlAudioBackend::OpenLoopback(44100);
    OpenAlAudioBackend* al = loop.get();
    if (loop) AudioSystem::Get().UseBackend(std::move(loop));
    return al;
  }
  static void AddFrame(OpenAlAudioBackend* al, std::vector<float>& mono) {
    auto out = al->RenderStereo(735);
    for (size_t i = 0; i + 1 < out.size(); i += 2) mono.push_back(0.5f * (out[i] + out[i + 1]));
  }
  void Write(const AudioClip& clip) {
    ClipStats st = ClipInspector::Measure(clip);
    std::printf("%-18s %5.2fs peak %.2f rms %.3f centroid %6.0f Hz low %.2f high %.2f seam %.2f\n",
                clip.name().c_str(), st.seconds, st.peak, st.rms, st.centroidHz, st.lowShare, st.highShare,
                st.loopSeam);
    EXPECT_TRUE(ClipInspector::WriteWav(clip, dir_ + "/" + clip.name() + ".wav"));
    EXPECT_TRUE(ClipInspector::WriteSpectrogram(clip, dir_ + "/" + clip.name() + ".png"));
  }

  std::string dir_;
};

TEST_F(Listen, EveryClip) {
  for (const std::string& name : ClipLibrary::Names()) Write(*ClipLibrary::Get(name));
}

// A car's sound alone pulls away 60 m up the road, accelerates through its gears past a listener at the
// kerb, slides, hits something and drives on.
TEST_F(Listen, DriveBy) {
  OpenAlAudioBackend* al = UseLoopback();
  ASSERT_TRUE(al) << "no OpenAL loopback device";
  GameObject* ears = GameObject::Create("Camera");
  ears->transform().SetRotation(Math::Euler(0, 90, 0));  // looking across the road
  ears->AddComponent<AudioListener>();
  VehicleAudio* car = GameObject::Create("Car")->AddComponent<VehicleAudio>();
  car->input.maxForwardSpeed = 45.0f;
  float z = -60.0f, speed = 0.0f;
  std::vector<float> mono;
  bool hit = false;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    float t = float(frame) / 60.0f;
    float throttle = t < 0.5f ? 0.0f : (t < 6.5f ? 1.0f : 0.2f);
    speed = std::min(45.0f, speed + throttle * 6.5f / 60.0f);
    z += speed / 60.0f;
    car->transform().SetPosition({8.0f, 0.5f, z});
    car->input.forwardSpeed = speed;
    car->input.throttle = throttle;
    car->input.tireSlip = t > 6.6f && t < 7.8f ? 9.0f : 0.0f;
    if (t > 7.6f && !hit) {
      car->OnImpact(14.0f, car->transform().position());
      hit = true;
    }
    StepFrame(1.0 / 60.0);
    AddFrame(al, mono);
  }
  Write(AudioClip("DriveBy", mono));
}

// A real car on the vehicle controller and real Bullet ground driven past a listener at the kerb: pulls
// away, shifts up through the gears, slides under the handbrake and hits a wall.
TEST_F(Listen, Drive) {
  fixtures::MakeFlatGround(1000.0f, true);
  fixtures::PlainCar car = fixtures::MakePlainCar({0, 0, -300});
  car.root->AddComponent<VehicleAudio>();
  car.root->AddComponent<TireEffects>();
  AudioSystem::Get().SetListenerTarget(car.root);
  StepSeconds(0.5);  // settle on the springs
  OpenAlAudioBackend* al = UseLoopback();
  ASSERT_TRUE(al) << "no OpenAL loopback device";
  fixtures::MakeWall({0, 1, -140}, {30, 2, 1});
  GameObject* ears = GameObject::Create("Camera");
  ears->transform().SetPosition({8, 1.5f, -230});
  ears->transform().SetRotation(Math::Euler(0, -90, 0));  // looking across the road at the car
  ears->AddComponent<AudioListener>();
  car.controller->maxSpeedForward = 40.0f;
  car.controller->maxDriveForce = 6000.0f;
  std::vector<float> mono;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    float t = float(frame) / 60.0f;
    car.controller->throttleInput = t < 0.8f ? 0.0f : (t < 7.0f ? 1.0f : 0.0f);
    car.controller->handbrakeInput = t >= 7.0f && t < 8.2f ? 1.0f : 0.0f;
    car.controller->steerInput = t >= 7.0f && t < 7.6f ? 0.6f : 0.0f;
    if (t >= 8.2f) car.controller->throttleInput = 1.0f;
    StepFrame(1.0 / 60.0);
    AddFrame(al, mono);
  }
  Write(AudioClip("Drive", mono));
}

}  // namespace
