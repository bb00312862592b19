/*
 * Maps each clip name to a recipe function and a loop flag in one fixed table, and keeps finished
 * clips in a process-wide cache. A cached request looks the name up, and on a miss hashes it into
 * a seed, runs the recipe on noise from that seed and stores the clip. One mutex guards the cache;
 * the table is constant and needs no lock.
 */
#include "content/sounds/ClipLibrary.h"

#include <array>
#include <map>
#include <mutex>

#include "content/sounds/ClipRecipes.h"

// The engine speeds are declared in both headers, so this stops the build if one copy is changed
// alone.
static_assert(ClipLibrary::kMotorLowRpm == clips::kMotorLowRpm && ClipLibrary::kMotorHighRpm == clips::kMotorHighRpm);

namespace {

struct Entry {
  std::string_view name;
  clips::Recipe recipe;
  bool loop;
};

// The array size must match the rows: a larger one still compiles, but leaves blank entries whose
// null recipe Preload would call.
const std::array<Entry, 20>& Entries() {
  static const std::array<Entry, 20> entries{{
      {ClipLibrary::kMotor, clips::Motor, true},
      {ClipLibrary::kMotorHigh, clips::MotorHigh, true},
      {ClipLibrary::kTireSqueal, clips::TireSqueal, true},
      {ClipLibrary::kBoostRoar, clips::BoostRoar, true},
      {ClipLibrary::kPoliceSirenWail, clips::PoliceSirenWail, true},
      {ClipLibrary::kPoliceSirenYelp, clips::PoliceSirenYelp, true},
      {ClipLibrary::kPoliceSirenHiLo, clips::PoliceSirenHiLo, true},
      {ClipLibrary::kPoliceYelpWhoop, clips::PoliceYelpWhoop, false},
      {ClipLibrary::kPoliceYelpDouble, clips::PoliceYelpDouble, false},
      {ClipLibrary::kPoliceYelpChirp, clips::PoliceYelpChirp, false},
      {ClipLibrary::kCarExplosion, clips::CarExplosion, false},
      {ClipLibrary::kWantedLevelBeep, clips::WantedLevelBeep, false},
      {ClipLibrary::kCountdownBeep, clips::CountdownBeep, false},
      {ClipLibrary::kCountdownGo, clips::CountdownGo, false},
      {ClipLibrary::kWrench, clips::Wrench, false},
      {ClipLibrary::kCashRegister, clips::CashRegister, false},
      {ClipLibrary::kStarChime, clips::StarChime, false},
      {ClipLibrary::kImpactLight, clips::ImpactLight, false},
      {ClipLibrary::kImpactMedium, clips::ImpactMedium, false},
      {ClipLibrary::kImpactHeavy, clips::ImpactHeavy, false},
  }};
  return entries;
}

const Entry* FindEntry(std::string_view name) {
  for (const Entry& e : Entries()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

std::mutex cacheMutex;
// Hold cacheMutex while using the map. The transparent std::less<> lets find take a string_view
// without building a string.
std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
  static std::map<std::string, AudioClipPtr, std::less<>> cache;
  return cache;
}

}  // namespace

AudioClipPtr ClipLibrary::Synthesize(std::string_view name, uint64_t seed) {
  const Entry* e = FindEntry(name);
  if (!e) return nullptr;
  synth::Noise noise(seed);
  std::vector<float> samples = e->recipe(noise, AudioClip::kDefaultSampleRate);
  return std::make_shared<const AudioClip>(std::string(name), std::move(samples), AudioClip::kDefaultSampleRate,
                                           e->loop);
}

AudioClipPtr ClipLibrary::Get(std::string_view name) {
  {
    std::lock_guard lock(cacheMutex);
    auto it = Cache().find(name);
    if (it != Cache().end()) return it->second;
  }
  // Synthesis runs unlocked so that cached clips stay available meanwhile. Two threads may then
  // both make the same clip; emplace keeps the first stored, and both return that one.
  AudioClipPtr clip = Synthesize(name, DefaultSeed(name));
  if (!clip) return nullptr;
  std::lock_guard lock(cacheMutex);
  return Cache().emplace(std::string(name), clip).first->second;
}

std::vector<std::string> ClipLibrary::Names() {
  std::vector<std::string> names;
  for (const Entry& e : Entries()) names.emplace_back(e.name);
  return names;
}

bool ClipLibrary::Has(std::string_view name) { return FindEntry(name) != nullptr; }

uint64_t ClipLibrary::DefaultSeed(std::string_view name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : name) {
    // The cast keeps a char above 127 from sign-extending where char is signed, which would change
    // the seed between platforms.
    h ^= uint8_t(c);
    h *= 1099511628211ull;
  }
  return h;
}

void ClipLibrary::Preload() {
  for (const Entry& e : Entries()) Get(e.name);
}

// A Get already synthesising during the clear still stores its clip afterwards.
void ClipLibrary::ClearCache() {
  std::lock_guard lock(cacheMutex);
  Cache().clear();
}

std::vector<AudioClipPtr> ClipLibrary::PoliceSirens() {
  return {Get(kPoliceSirenWail), Get(kPoliceSirenYelp), Get(kPoliceSirenHiLo)};
}

std::vector<AudioClipPtr> ClipLibrary::PoliceYelps() {
  return {Get(kPoliceYelpWhoop), Get(kPoliceYelpDouble), Get(kPoliceYelpChirp)};
}
