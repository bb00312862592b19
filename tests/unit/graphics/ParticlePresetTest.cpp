// Particle presets: a table that names only what it changes stands on a new system's own values, and
// applying one writes every setting and nothing else (the particles alive and the play state stay).
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "platform/graphics/ParticlePreset.h"
#include "platform/graphics/ParticleSystem.h"

namespace {

class ParticlePresetTest : public EngineTest {};

// Every setting of a system or a preset, in one comparable tuple.
template <class Settings>
auto SettingsOf(const Settings& p) {
  auto range = [](MinMax m) { return std::pair(m.min, m.max); };
  std::vector<std::pair<float, int>> bursts;
  for (const ParticleSystem::Burst& b : p.bursts) bursts.emplace_back(b.time, b.count);
  return std::tuple(p.duration, p.loop, p.playOnAwake, range(p.startLifetime), range(p.startSpeed),
                    range(p.startSize), p.startColor, p.startColor2, p.gravityModifier, p.drag, p.maxParticles,
                    p.simulationSpace, p.rateOverTime, bursts, p.shape, p.shapeRadius, p.shapeAngle, p.shapeBox,
                    p.colorOverLifetimeStart, p.colorOverLifetimeEnd, p.sizeOverLifetimeStart,
                    p.sizeOverLifetimeEnd, p.material);
}

ParticleSystem* NewSystem() { return GameObject::Create("Effect")->AddComponent<ParticleSystem>(); }

TEST_F(ParticlePresetTest, AnEmptyPresetLeavesANewSystemAsItWas) {
  ParticleSystem* fresh = NewSystem();
  ParticleSystem* preset = NewSystem();
  preset->material = fresh->material;  // each made its own default material on waking
  ParticlePreset{}.Apply(*preset);
  EXPECT_EQ(SettingsOf(*preset), SettingsOf(*fresh));
}

TEST_F(ParticlePresetTest, EverySettingLandsAndThePlayStateStays) {
  ParticleSystem* ps = NewSystem();
  ps->Emit(3);
  ASSERT_TRUE(ps->isPlaying());
  // Every field away from its default.
  const ParticlePreset preset{.duration = 0.7f, .loop = false, .playOnAwake = false,
                              .startLifetime = {0.2f, 0.4f}, .startSpeed = {2.0f, 3.0f}, .startSize = {0.1f, 0.3f},
                              .startColor = Color(0.1f, 0.2f, 0.3f, 0.4f), .startColor2 = Color(0.5f, 0.6f, 0.7f),
                              .gravityModifier = 0.5f, .drag = 0.25f, .maxParticles = 12,
                              .simulationSpace = ParticleSystem::Space::Local,
                              .rateOverTime = 3.0f, .bursts = {{0.1f, 4}, {0.2f, 5}},
                              .shape = ParticleSystem::Shape::Box, .shapeRadius = 0.2f, .shapeAngle = 5.0f,
                              .shapeBox = {1.0f, 2.0f, 3.0f},
                              .colorOverLifetimeStart = Color(0.9f, 0.8f, 0.7f),
                              .colorOverLifetimeEnd = Color(0.0f, 0.0f, 0.0f, 0.0f),
                              .sizeOverLifetimeStart = 0.5f, .sizeOverLifetimeEnd = 2.0f,
                              .material = Material::Create("Particle", "Preset")};
  preset.Apply(*ps);
  EXPECT_EQ(SettingsOf(*ps), SettingsOf(preset));
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticlePresetTest, WithoutAMaterialTheSystemKeepsItsOwn) {
  ParticleSystem* ps = NewSystem();
  const std::shared_ptr<Material> own = ps->material;
  ASSERT_NE(own, nullptr);
  ParticlePreset{.rateOverTime = 2.0f}.Apply(*ps);
  EXPECT_EQ(ps->material, own);
  EXPECT_EQ(ps->rateOverTime, 2.0f);
}

}  // namespace
