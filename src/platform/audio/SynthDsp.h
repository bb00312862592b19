// Small building blocks for the sounds synthesised in code: a seeded noise source, filters, envelopes and
// buffer helpers. Everything is deterministic: the same seed gives the same samples on every machine.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = 2.0f * kPi;

/// Our own generator (splitmix64), so sounds never depend on the standard library's distributions.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t NextU64() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  float Unit() { return float(NextU64() >> 40) * (1.0f / 16777216.0f); }
  /// Uniform in [-1, 1).
  float White() { return Unit() * 2.0f - 1.0f; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint64_t state_;
};

/// A second-order filter (the usual cookbook designs), direct form I.
class Biquad {
 public:
  static Biquad LowPass(float hz, float q, float rate);
  static Biquad HighPass(float hz, float q, float rate);
  /// Band pass with a peak gain of 1.
  static Biquad BandPass(float hz, float q, float rate);
  /// A resonance that rings at `hz`: band pass with a constant skirt, for modes of metal and pipes.
  static Biquad Resonator(float hz, float q, float rate) { return BandPass(hz, q, rate); }

  float Process(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }
  void Reset() { x1_ = x2_ = y1_ = y2_ = 0.0f; }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// First-order low pass; `hz` may change every sample.
class OnePole {
 public:
  float Process(float x, float hz, float rate) {
    float a = 1.0f - std::exp(-kTwoPi * hz / rate);
    y_ += a * (x - y_);
    return y_;
  }
  float value() const { return y_; }

 private:
  float y_ = 0.0f;
};

/// Sine oscillator with a phase that follows a changing frequency without clicks.
class Oscillator {
 public:
  explicit Oscillator(float phase01 = 0.0f) : phase_(phase01) {}
  /// Advances by one sample at `hz`, returns the phase in [0, 1) before the step.
  float Step(float hz, float rate) {
    float p = phase_;
    phase_ += hz / rate;
    phase_ -= std::floor(phase_);
    return p;
  }
  float Sine(float hz, float rate) { return std::sin(kTwoPi * Step(hz, rate)); }
  float phase() const { return phase_; }

 private:
  float phase_;
};

/// A band-limited-enough square-ish wave: the sum of odd harmonics up to `harmonics`, softened by 1/n².
float SoftSquare(float phase01, int harmonics);
/// A saw made from `harmonics` partials.
float Saw(float phase01, int harmonics);

/// 0 → 1 in `attack` seconds, then e^(−(t − attack)/decay).
inline float AttackDecay(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return attack > 0.0f ? t / attack : 1.0f;
  return std::exp(-(t - attack) / decay);
}
inline float SoftClip(float x) { return std::tanh(x); }

inline int Samples(float seconds, int rate) { return int(std::lround(seconds * float(rate))); }

/// Renders a seamless loop of `n` samples. `step(i)` must read its inputs periodically (by `i % n`); it is
/// run for two periods so the filters inside it reach their steady state, and the second is kept, so the
/// loop's end flows into its start.
std::vector<float> RenderLoop(size_t n, const std::function<float(size_t)>& step);

/// Scales so the largest magnitude is `peak` (nothing happens to silence).
void NormalizePeak(std::vector<float>& samples, float peak);
/// Linear fades at the ends, in seconds; guards one-shots against clicks.
void FadeEdges(std::vector<float>& samples, int rate, float fadeInSeconds, float fadeOutSeconds);
/// Removes a constant offset, which would otherwise thump when a sound starts and stops.
void RemoveDc(std::vector<float>& samples);
/// Cuts the tail once it stays `belowPeakDb` under the peak (keeping at least `minSeconds`).
void TrimTail(std::vector<float>& samples, int rate, float belowPeakDb, float minSeconds);
/// Adds `source` × `gain` into `target` from sample `offset`, growing `target` when needed.
void MixInto(std::vector<float>& target, const std::vector<float>& source, size_t offset, float gain);

}  // namespace synth
