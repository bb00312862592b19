// Police sounds: siren loops (wail, yelp, two-tone) and short yelps for the player-police hunt.
#include <algorithm>
#include <cmath>
#include <functional>

#include "content/sounds/ClipRecipes.h"

namespace clips {

using namespace synth;

namespace {

/// Phase (0..1) of a tone whose pitch follows `hz(u)` over a loop of `n` samples (u in [0, 1)). The pitch is
/// scaled slightly so the loop holds a whole number of cycles and the wave joins itself at the loop point.
std::vector<float> LoopedPhase(size_t n, int rate, const std::function<float(float)>& hz) {
  double total = 0.0;
  for (size_t i = 0; i < n; ++i) total += double(hz(float(i) / float(n))) / double(rate);
  double scale = total > 0.5 ? std::round(total) / total : 1.0;
  std::vector<float> phase(n);
  double acc = 0.0;
  for (size_t i = 0; i < n; ++i) {
    phase[i] = float(acc - std::floor(acc));
    acc += scale * double(hz(float(i) / float(n))) / double(rate);
  }
  return phase;
}

/// The siren's voice: a reedy tone through a horn speaker, a little overdriven.
struct SirenVoice {
  explicit SirenVoice(int rate)
      : horn(Biquad::BandPass(1300.0f, 0.55f, float(rate))),
        lowCut(Biquad::HighPass(350.0f, 0.7f, float(rate))),
        top(Biquad::LowPass(5500.0f, 0.7f, float(rate))) {}
  float Process(float phase01) {
    float tone = 0.55f * std::sin(kTwoPi * phase01) + 0.45f * SoftSquare(phase01, 9);
    float x = lowCut.Process(tone) + 1.4f * horn.Process(tone);
    return top.Process(SoftClip(1.2f * x));
  }
  Biquad horn, lowCut, top;
};

std::vector<float> RenderSirenLoop(int rate, float seconds, const std::function<float(float)>& hz) {
  size_t n = size_t(Samples(seconds, rate));
  std::vector<float> phase = LoopedPhase(n, rate, hz);
  SirenVoice voice(rate);
  auto out = RenderLoop(n, [&](size_t i) { return voice.Process(phase[i % n]); });
  RemoveDc(out);
  NormalizePeak(out, 0.8f);
  return out;
}

/// A one-shot sweep: pitch `hz(t)` and loudness `env(t)` over `seconds`.
std::vector<float> RenderSweep(int rate, float seconds, const std::function<float(float)>& hz,
                               const std::function<float(float)>& env) {
  size_t n = size_t(Samples(seconds, rate));
  std::vector<float> out(n);
  SirenVoice voice(rate);
  Oscillator osc;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(rate);
    out[i] = voice.Process(osc.Step(hz(t), float(rate))) * env(t);
  }
  FadeEdges(out, rate, 0.003f, 0.03f);
  NormalizePeak(out, 0.8f);
  return out;
}

float Smooth(float u) { return u * u * (3.0f - 2.0f * u); }

}  // namespace

std::vector<float> PoliceSirenWail(Noise& noise, int rate) {
  // The slow wail: up from 620 Hz to 1450 Hz in 1.6 s, easing off at the top, then a longer fall.
  float low = 620.0f * noise.Range(0.97f, 1.03f);
  float high = 1450.0f * noise.Range(0.97f, 1.03f);
  const float rise = 0.4f;  // share of the cycle spent rising
  return RenderSirenLoop(rate, 4.0f, [=](float u) {
    float shape = u < rise ? 1.0f - std::pow(1.0f - u / rise, 2.0f) : 1.0f - Smooth((u - rise) / (1.0f - rise));
    return low + (high - low) * shape;
  });
}

std::vector<float> PoliceSirenYelp(Noise& noise, int rate) {
  // The fast yelp: about three sweeps a second between 700 Hz and 1600 Hz.
  float low = 700.0f * noise.Range(0.97f, 1.03f);
  float high = 1600.0f * noise.Range(0.97f, 1.03f);
  const int sweeps = 4;
  return RenderSirenLoop(rate, 1.32f, [=](float u) {
    float v = std::fmod(u * float(sweeps), 1.0f);
    float shape = v < 0.45f ? Smooth(v / 0.45f) : 1.0f - Smooth((v - 0.45f) / 0.55f);
    return low + (high - low) * shape;
  });
}

std::vector<float> PoliceSirenHiLo(Noise& noise, int rate) {
  // The two-tone: a fourth apart, 0.55 s each, with a quick glide between them.
  float low = 466.0f * noise.Range(0.98f, 1.02f);
  float high = low * 1.335f;
  return RenderSirenLoop(rate, 1.1f, [=](float u) {
    auto glide = [](float x) { return std::clamp(x / 0.03f, 0.0f, 1.0f); };
    float toHigh = glide(u) * (1.0f - glide(u - 0.5f));
    return low + (high - low) * toHigh;
  });
}

std::vector<float> PoliceYelpWhoop(Noise& noise, int rate) {
  // One whoop: a quick rise and a falling tail.
  float low = 520.0f * noise.Range(0.97f, 1.03f);
  float high = 1500.0f * noise.Range(0.97f, 1.03f);
  return RenderSweep(
      rate, 0.62f,
      [=](float t) {
        return t < 0.22f ? low + (high - low) * Smooth(t / 0.22f)
                         : high - (high - low) * 0.55f * Smooth(std::min(1.0f, (t - 0.22f) / 0.4f));
      },
      [](float t) { return AttackDecay(t, 0.02f, 10.0f) * (t > 0.35f ? std::exp(-(t - 0.35f) / 0.12f) : 1.0f); });
}

std::vector<float> PoliceYelpDouble(Noise& noise, int rate) {
  // Two short yelps and a longer third, the classic "pull over" burst.
  float low = 650.0f * noise.Range(0.97f, 1.03f);
  float high = 1550.0f * noise.Range(0.97f, 1.03f);
  const float starts[3] = {0.0f, 0.2f, 0.4f};
  const float lengths[3] = {0.18f, 0.18f, 0.42f};
  return RenderSweep(
      rate, 0.9f,
      [=](float t) {
        for (int k = 2; k >= 0; --k) {
          if (t >= starts[k]) {
            float v = std::min(1.0f, (t - starts[k]) / lengths[k]);
            float shape = v < 0.5f ? Smooth(v * 2.0f) : 1.0f - 0.7f * Smooth((v - 0.5f) * 2.0f);
            return low + (high - low) * shape;
          }
        }
        return low;
      },
      [=](float t) {
        // The sum of the three yelps' envelopes: each fades out as the next fades in, never a jump.
        float env = 0.0f;
        for (int k = 0; k < 3; ++k) {
          float local = t - starts[k];
          if (local < 0.0f) continue;
          float gate = local < lengths[k] ? 1.0f : std::exp(-(local - lengths[k]) / 0.012f);
          env += AttackDecay(local, 0.01f, 10.0f) * gate;
        }
        return std::min(env, 1.0f);
      });
}

std::vector<float> PoliceYelpChirp(Noise& noise, int rate) {
  // The electronic "bwoop-bwoop": two fast upward chirps with a buzzy edge.
  float low = 380.0f * noise.Range(0.97f, 1.03f);
  float high = 1250.0f * noise.Range(0.97f, 1.03f);
  return RenderSweep(
      rate, 0.5f,
      [=](float t) {
        float v = std::fmod(t, 0.22f) / 0.16f;
        return low + (high - low) * std::pow(std::min(v, 1.0f), 0.7f);
      },
      [](float t) {
        float local = std::fmod(t, 0.22f);
        float gate = local < 0.16f ? 1.0f : std::exp(-(local - 0.16f) / 0.012f);
        return t < 0.44f ? AttackDecay(local, 0.006f, 10.0f) * gate : 0.0f;
      });
}

}  // namespace clips
