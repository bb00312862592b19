// The recipes behind ClipLibrary: one function per sound, each drawing all its randomness from `noise`.
#pragma once

#include <vector>

#include "platform/audio/SynthDsp.h"

namespace clips {

using Recipe = std::vector<float> (*)(synth::Noise& noise, int rate);

// vehicles (ClipRecipesVehicle.cpp)
/// Engine speeds the two motor layers are made at (ClipLibrary::kMotorLowRpm / kMotorHighRpm).
inline constexpr float kMotorLowRpm = 1800.0f;
inline constexpr float kMotorHighRpm = 4800.0f;
std::vector<float> Motor(synth::Noise& noise, int rate);
std::vector<float> MotorHigh(synth::Noise& noise, int rate);
std::vector<float> TireSqueal(synth::Noise& noise, int rate);
std::vector<float> BoostRoar(synth::Noise& noise, int rate);
std::vector<float> ImpactLight(synth::Noise& noise, int rate);
std::vector<float> ImpactMedium(synth::Noise& noise, int rate);
std::vector<float> ImpactHeavy(synth::Noise& noise, int rate);
std::vector<float> CarExplosion(synth::Noise& noise, int rate);

// police (ClipRecipesPolice.cpp)
std::vector<float> PoliceSirenWail(synth::Noise& noise, int rate);
std::vector<float> PoliceSirenYelp(synth::Noise& noise, int rate);
std::vector<float> PoliceSirenHiLo(synth::Noise& noise, int rate);
std::vector<float> PoliceYelpWhoop(synth::Noise& noise, int rate);
std::vector<float> PoliceYelpDouble(synth::Noise& noise, int rate);
std::vector<float> PoliceYelpChirp(synth::Noise& noise, int rate);

// interface and pickups (ClipRecipesInterface.cpp)
std::vector<float> WantedLevelBeep(synth::Noise& noise, int rate);
std::vector<float> CountdownBeep(synth::Noise& noise, int rate);
std::vector<float> CountdownGo(synth::Noise& noise, int rate);
std::vector<float> Wrench(synth::Noise& noise, int rate);
std::vector<float> CashRegister(synth::Noise& noise, int rate);
std::vector<float> StarChime(synth::Noise& noise, int rate);

}  // namespace clips
