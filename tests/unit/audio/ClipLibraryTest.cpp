// Synthesised clips: deterministic per seed, cached by name, sane levels, loops that join cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/ClipInspector.h"
#include "content/sounds/ClipLibrary.h"

TEST(ClipLibrary, SameSeedGivesSameSamplesAndAnotherSeedDiffers) {
  for (const std::string& name : ClipLibrary::Names()) {
    SCOPED_TRACE(name);
    auto a = ClipLibrary::Synthesize(name, 7);
    auto b = ClipLibrary::Synthesize(name, 7);
    auto c = ClipLibrary::Synthesize(name, 8);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->samples(), b->samples());
    // The beeps are pure tones with nothing random in them; everything else varies with the seed.
    bool tonal = name == "WantedLevelBeep" || name == "CountdownBeep" || name == "CountdownGo";
    if (!tonal) {
      EXPECT_NE(a->samples(), c->samples());
    }
  }
}

TEST(ClipLibrary, GetCachesByNameAndRefusesUnknownNames) {
  auto first = ClipLibrary::Get(ClipLibrary::kMotor);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, ClipLibrary::Get("Motor"));
  EXPECT_EQ(first->samples(), ClipLibrary::Synthesize("Motor", ClipLibrary::DefaultSeed("Motor"))->samples());
  EXPECT_EQ(ClipLibrary::Get("NoSuchSound"), nullptr);
  EXPECT_EQ(ClipLibrary::Synthesize("", 1), nullptr);
  EXPECT_EQ(ClipLibrary::PoliceSirens().size(), 3u);
  EXPECT_EQ(ClipLibrary::PoliceYelps().size(), 3u);
}

TEST(ClipLibrary, EveryClipIsAudibleUnclippedAndLoopsJoinCleanly) {
  for (const std::string& name : ClipLibrary::Names()) {
    SCOPED_TRACE(name);
    auto clip = ClipLibrary::Get(name);
    ClipStats st = ClipInspector::Measure(*clip);
    EXPECT_GT(st.seconds, 0.1f);
    EXPECT_LT(st.seconds, 5.0f);
    EXPECT_GT(st.peak, 0.5f);
    EXPECT_LE(st.peak, 0.96f);
    EXPECT_GT(st.rms, 0.02f);
    if (clip->loopable()) {
      // The step from the last sample back to the first is no bigger than the steps inside the clip.
      EXPECT_LE(st.loopSeam, 1.0f);
    } else {
      EXPECT_LT(std::fabs(clip->samples().front()), 0.01f);
      EXPECT_LT(std::fabs(clip->samples().back()), 0.01f);
    }
  }
}

TEST(ClipLibrary, SoundsSitWhereTheyBelongInTheSpectrum) {
  struct Case {
    std::string_view name;
    float minCentroid, maxCentroid;
  };
  const Case cases[] = {
      {ClipLibrary::kMotor, 100, 900},          {ClipLibrary::kImpactHeavy, 60, 2500},
      {ClipLibrary::kCarExplosion, 40, 1500},   {ClipLibrary::kTireSqueal, 800, 3000},
      {ClipLibrary::kPoliceSirenWail, 700, 3500}, {ClipLibrary::kStarChime, 1000, 4000},
      {ClipLibrary::kCountdownGo, 1200, 3500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipStats st = ClipInspector::Measure(*ClipLibrary::Get(c.name));
    EXPECT_GT(st.centroidHz, c.minCentroid);
    EXPECT_LT(st.centroidHz, c.maxCentroid);
  }
}

// The inspector the drive recordings are judged by: it hears a motor's firing rate and a tone's band.
TEST(ClipLibrary, InspectorHearsFiringRatesAndBands) {
  // Four-cylinder motors fire twice a revolution: 1,800 rpm is 60 Hz, 4,800 rpm 160 Hz.
  auto motor = ClipLibrary::Get(ClipLibrary::kMotor);
  auto high = ClipLibrary::Get(ClipLibrary::kMotorHigh);
  EXPECT_NEAR(ClipInspector::RepetitionHz(*motor, 0.2f, 0.25f, 20.0f, 300.0f), 60.0f, 1.5f);
  EXPECT_NEAR(ClipInspector::RepetitionHz(*high, 0.2f, 0.25f, 20.0f, 300.0f), 160.0f, 3.0f);
  std::vector<float> noise(44100);
  uint32_t state = 1;
  for (float& v : noise) v = float((state = state * 1664525u + 1013904223u) >> 8) / float(1u << 24) - 0.5f;
  EXPECT_EQ(ClipInspector::RepetitionHz(AudioClip("Noise", noise), 0.2f, 0.25f, 20.0f, 300.0f), 0.0f);

  std::vector<float> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 1000.0f * float(i) / 44100.0f);
  AudioClip clip("Tone", tone);
  EXPECT_NEAR(ClipInspector::BandRms(clip, 0.1f, 0.2f, 800.0f, 1200.0f), 0.5f / std::sqrt(2.0f), 0.02f);
  EXPECT_LT(ClipInspector::BandRms(clip, 0.1f, 0.2f, 30.0f, 250.0f), 0.01f);
}
