// The game's sounds, every one synthesised in code from a recipe and a seed: the same name and seed give the
// same samples on every run and machine. `Get` synthesises a clip on first use and keeps it for the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

class ClipLibrary {
 public:
  // The clips every scene may ask for by name.
  static constexpr std::string_view kMotor = "Motor";                       // loop, low revs, pitched by speed
  static constexpr std::string_view kMotorHigh = "MotorHigh";               // loop, high revs, crossfaded in
  /// Engine speeds the motor layers were made at: playing one at pitch p sounds like p × that rpm.
  static constexpr float kMotorLowRpm = 1800.0f;
  static constexpr float kMotorHighRpm = 4800.0f;
  static constexpr std::string_view kTireSqueal = "TireSqueal";             // loop
  static constexpr std::string_view kBoostRoar = "BoostRoar";               // loop
  static constexpr std::string_view kPoliceSirenWail = "PoliceSirenWail";   // loop
  static constexpr std::string_view kPoliceSirenYelp = "PoliceSirenYelp";   // loop
  static constexpr std::string_view kPoliceSirenHiLo = "PoliceSirenHiLo";   // loop
  static constexpr std::string_view kPoliceYelpWhoop = "PoliceYelpWhoop";
  static constexpr std::string_view kPoliceYelpDouble = "PoliceYelpDouble";
  static constexpr std::string_view kPoliceYelpChirp = "PoliceYelpChirp";
  static constexpr std::string_view kCarExplosion = "CarExplosion";
  static constexpr std::string_view kWantedLevelBeep = "WantedLevelBeep";
  static constexpr std::string_view kCountdownBeep = "CountdownBeep";
  static constexpr std::string_view kCountdownGo = "CountdownGo";
  static constexpr std::string_view kWrench = "Wrench";
  static constexpr std::string_view kCashRegister = "CashRegister";
  static constexpr std::string_view kStarChime = "StarChime";
  static constexpr std::string_view kImpactLight = "ImpactLight";
  static constexpr std::string_view kImpactMedium = "ImpactMedium";
  static constexpr std::string_view kImpactHeavy = "ImpactHeavy";

  /// The clip of that name with its own fixed seed, synthesised on first use and cached; null for a name
  /// no recipe knows.
  static AudioClipPtr Get(std::string_view name);
  /// A new clip from the recipe `name` and `seed`, not cached; null for an unknown name.
  static AudioClipPtr Synthesize(std::string_view name, uint64_t seed);
  /// Every recipe's name, in a fixed order.
  static std::vector<std::string> Names();
  static bool Has(std::string_view name);
  /// The seed `Get` uses for a name (a hash of the name, so the cache never depends on call order).
  static uint64_t DefaultSeed(std::string_view name);
  /// Synthesises every clip now (a few hundred milliseconds), so that no sound is made mid-game on the frame
  /// that first plays it. The first scene calls it while it waits.
  static void Preload();
  /// Drops the cache (clips still held elsewhere live on).
  static void ClearCache();
  /// The police sirens (loops) and the short yelps, in a fixed order, for the game's sound shelf.
  static std::vector<AudioClipPtr> PoliceSirens();
  static std::vector<AudioClipPtr> PoliceYelps();
};
