/*
 * Computes filter coefficients, sums sine partials into waveforms, and renders and reshapes whole
 * sample buffers. The filter designs share Prepare and differ mainly in their b terms; the running
 * state lives in the Biquad they return. The buffer helpers work in place and keep nothing between
 * calls, so their order matters only through the samples they leave behind.
 */
#include "platform/audio/SynthDsp.h"

#include <algorithm>

namespace synth {

namespace {
struct Coefficients {
  float w0, cosW, alpha;
};
// Keeping hz below half the sample rate and q above zero makes alpha positive, which the filters
// need to be stable. At a rate of 48000, a request for 30000 Hz becomes 23520.
Coefficients Prepare(float hz, float q, float rate) {
  hz = std::clamp(hz, 1.0f, rate * 0.49f);
  q = std::max(q, 0.05f);
  float w0 = kTwoPi * hz / rate;
  return {w0, std::cos(w0), std::sin(w0) / (2.0f * q)};
}
}  // namespace

Biquad Biquad::LowPass(float hz, float q, float rate) {
  auto c = Prepare(hz, q, rate);
  // Each coefficient is divided by a0, so Process needs no division per sample.
  float a0 = 1.0f + c.alpha;
  Biquad f;
  f.b0_ = (1.0f - c.cosW) * 0.5f / a0;
  f.b1_ = (1.0f - c.cosW) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0f * c.cosW / a0;
  f.a2_ = (1.0f - c.alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(float hz, float q, float rate) {
  auto c = Prepare(hz, q, rate);
  float a0 = 1.0f + c.alpha;
  Biquad f;
  // The three b terms add up to zero, so a constant input is blocked entirely.
  f.b0_ = (1.0f + c.cosW) * 0.5f / a0;
  f.b1_ = -(1.0f + c.cosW) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0f * c.cosW / a0;
  f.a2_ = (1.0f - c.alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(float hz, float q, float rate) {
  auto c = Prepare(hz, q, rate);
  float a0 = 1.0f + c.alpha;
  Biquad f;
  f.b0_ = c.alpha / a0;
  f.b1_ = 0.0f;
  f.b2_ = -c.alpha / a0;
  f.a1_ = -2.0f * c.cosW / a0;
  f.a2_ = (1.0f - c.alpha) / a0;
  return f;
}

// Partials by the recurrence sin((n+1)x) = 2cos(x)sin(nx) - sin((n-1)x): two library calls a sample
// however many partials.
float SoftSquare(float phase01, int harmonics) {
  float x = kTwoPi * phase01;
  float c = 2.0f * std::cos(x);
  float prev = 0.0f, cur = std::sin(x), sum = 0.0f;
  for (int n = 1; n <= harmonics; ++n) {
    // Even partials are left out of the sum but still computed, because the recurrence needs the
    // two before. The argument is the highest partial, not a count: 5 adds partials 1, 3 and 5.
    if (n % 2 == 1) sum += cur / float(n);
    float next = c * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

// Same recurrence as SoftSquare with even partials included. At phase 0.25 three partials give 1 +
// 0 - 1/3, about 0.67.
float Saw(float phase01, int harmonics) {
  float x = kTwoPi * phase01;
  float c = 2.0f * std::cos(x);
  float prev = 0.0f, cur = std::sin(x), sum = 0.0f;
  for (int n = 1; n <= harmonics; ++n) {
    sum += cur / float(n);
    float next = c * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

std::vector<float> RenderLoop(size_t n, const std::function<float(size_t)>& step) {
  std::vector<float> out(n);
  if (n == 0) return out;
  // This pass only settles the state held inside step, so its output is dropped. The index runs on
  // from 0 to 2n - 1 without a restart.
  for (size_t i = 0; i < n; ++i) step(i);
  for (size_t i = 0; i < n; ++i) out[i] = step(n + i);
  return out;
}

void NormalizePeak(std::vector<float>& samples, float peak) {
  float maxAbs = 0.0f;
  for (float s : samples) maxAbs = std::max(maxAbs, std::fabs(s));
  // Near silence is left alone, which avoids a division by zero and a huge gain on rounding noise.
  if (maxAbs < 1e-9f) return;
  float g = peak / maxAbs;
  for (float& s : samples) s *= g;
}

void FadeEdges(std::vector<float>& samples, int rate, float fadeInSeconds, float fadeOutSeconds) {
  size_t in = std::min(samples.size(), size_t(std::max(0, Samples(fadeInSeconds, rate))));
  size_t out = std::min(samples.size(), size_t(std::max(0, Samples(fadeOutSeconds, rate))));
  // With 4 samples the factors are 0, 0.25, 0.5 and 0.75. In a clip shorter than both fades
  // together they overlap and multiply.
  for (size_t i = 0; i < in; ++i) samples[i] *= float(i) / float(in);
  for (size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= float(i) / float(out);
}

void RemoveDc(std::vector<float>& samples) {
  if (samples.empty()) return;
  double sum = 0.0;
  for (float s : samples) sum += s;
  float mean = float(sum / double(samples.size()));
  for (float& s : samples) s -= mean;
}

void TrimTail(std::vector<float>& samples, int rate, float belowPeakDb, float minSeconds) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  // The sign of the level does not matter: 60 and -60 both give a thousandth of the peak. For
  // silence the threshold is 0 and nothing is cut.
  float threshold = peak * std::pow(10.0f, -std::fabs(belowPeakDb) / 20.0f);
  size_t keep = samples.size();
  while (keep > 0 && std::fabs(samples[keep - 1]) < threshold) --keep;
  // Gives back trimmed samples up to the minimum, but never grows the buffer past its original
  // length.
  keep = std::max(keep, std::min(samples.size(), size_t(std::max(0, Samples(minSeconds, rate)))));
  samples.resize(keep);
}

void MixInto(std::vector<float>& target, const std::vector<float>& source, size_t offset, float gain) {
  if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
  for (size_t i = 0; i < source.size(); ++i) target[offset + i] += source[i] * gain;
}

}  // namespace synth
