// Interface and pickup sounds: the wanted-level beep, countdown beeps, the repair wrench, the cash register
// and the star chime.
#include <algorithm>
#include <cmath>

#include "content/sounds/ClipRecipes.h"

namespace clips {

using namespace synth;

namespace {

/// A struck bar or bell: partials at `ratios` of `hz`, each with its own loudness and decay.
void AddBell(std::vector<float>& out, int rate, float startSeconds, float hz, float gain,
             std::initializer_list<float> ratios, std::initializer_list<float> amps,
             std::initializer_list<float> decays, float attackSeconds = 0.001f) {
  float longest = *std::max_element(decays.begin(), decays.end());
  size_t start = size_t(Samples(startSeconds, rate));
  size_t length = size_t(Samples(longest * 6.0f, rate));
  if (out.size() < start + length) out.resize(start + length, 0.0f);
  auto r = ratios.begin();
  auto a = amps.begin();
  auto d = decays.begin();
  for (; r != ratios.end() && a != amps.end() && d != decays.end(); ++r, ++a, ++d) {
    float f = hz * *r;
    if (f > float(rate) * 0.45f) continue;
    for (size_t i = 0; i < length; ++i) {
      float t = float(i) / float(rate);
      out[start + i] += gain * *a * AttackDecay(t, attackSeconds, *d) * std::sin(kTwoPi * f * t);
    }
  }
}

/// An electronic beep: a rounded tone held for `holdSeconds`, then a short tail.
void AddBeep(std::vector<float>& out, int rate, float startSeconds, float hz, float holdSeconds, float gain) {
  size_t start = size_t(Samples(startSeconds, rate));
  size_t length = size_t(Samples(holdSeconds + 0.12f, rate));
  if (out.size() < start + length) out.resize(start + length, 0.0f);
  for (size_t i = 0; i < length; ++i) {
    float t = float(i) / float(rate);
    float env = std::min(1.0f, t / 0.004f) * (t < holdSeconds ? 1.0f : std::exp(-(t - holdSeconds) / 0.025f));
    float p = hz * t;
    float tone = std::sin(kTwoPi * p) + 0.25f * std::sin(kTwoPi * 2.0f * p) + 0.12f * std::sin(kTwoPi * 3.0f * p);
    out[start + i] += gain * env * (0.85f + 0.15f * std::exp(-t / 0.03f)) * tone;
  }
}

/// A sharp mechanical click: a tiny noise burst ringing a few high modes of a steel part.
void AddClick(std::vector<float>& out, Noise& noise, int rate, float startSeconds, float gain, float brightness) {
  size_t start = size_t(Samples(startSeconds, rate));
  size_t length = size_t(Samples(0.05f, rate));
  if (out.size() < start + length) out.resize(start + length, 0.0f);
  Biquad modes[3] = {Biquad::Resonator(3100.0f * brightness, 14.0f, float(rate)),
                     Biquad::Resonator(5200.0f * brightness, 18.0f, float(rate)),
                     Biquad::Resonator(7600.0f * brightness, 22.0f, float(rate))};
  Biquad tick = Biquad::Resonator(950.0f, 5.0f, float(rate));
  for (size_t i = 0; i < length; ++i) {
    float t = float(i) / float(rate);
    float x = noise.White() * AttackDecay(t, 0.0002f, 0.0012f);
    float y = modes[0].Process(x) + 0.8f * modes[1].Process(x) + 0.6f * modes[2].Process(x) + 0.5f * tick.Process(x);
    out[start + i] += gain * y;
  }
}

void Finish(std::vector<float>& out, int rate, float peak) {
  Biquad dc = Biquad::HighPass(30.0f, 0.7f, float(rate));
  for (float& s : out) s = dc.Process(s);
  TrimTail(out, rate, 50.0f, 0.1f);
  FadeEdges(out, rate, 0.0005f, 0.02f);
  NormalizePeak(out, peak);
}

}  // namespace

std::vector<float> WantedLevelBeep(Noise&, int rate) {
  // A two-note alert, rising a fourth: B5 then E6.
  std::vector<float> out;
  AddBeep(out, rate, 0.0f, 987.8f, 0.09f, 1.0f);
  AddBeep(out, rate, 0.12f, 1318.5f, 0.15f, 1.0f);
  Finish(out, rate, 0.7f);
  return out;
}

std::vector<float> CountdownBeep(Noise&, int rate) {
  // "Ready", "steady": a short A5.
  std::vector<float> out;
  AddBeep(out, rate, 0.0f, 880.0f, 0.16f, 1.0f);
  Finish(out, rate, 0.7f);
  return out;
}

std::vector<float> CountdownGo(Noise&, int rate) {
  // "Go!": an octave above the countdown beeps, held longer, with a fifth for brightness.
  std::vector<float> out;
  AddBeep(out, rate, 0.0f, 1760.0f, 0.5f, 1.0f);
  AddBeep(out, rate, 0.0f, 1760.0f * 1.4983f, 0.5f, 0.35f);
  AddBeep(out, rate, 0.0f, 880.0f, 0.5f, 0.4f);
  Finish(out, rate, 0.8f);
  return out;
}

std::vector<float> Wrench(Noise& noise, int rate) {
  // A ratchet wrench: a run of clicks, speeding up slightly, then a last tightening clank.
  std::vector<float> out;
  float t = 0.0f;
  for (int k = 0; k < 9; ++k) {
    AddClick(out, noise, rate, t, noise.Range(0.7f, 1.0f), noise.Range(0.96f, 1.04f));
    t += 0.062f - 0.0025f * float(k) + noise.Range(-0.004f, 0.004f);
  }
  AddBell(out, rate, t + 0.02f, 1240.0f, 0.35f, {1.0f, 2.32f, 3.41f, 5.12f}, {1.0f, 0.7f, 0.45f, 0.3f},
          {0.16f, 0.11f, 0.08f, 0.05f});
  AddClick(out, noise, rate, t + 0.02f, 1.4f, 0.9f);
  Finish(out, rate, 0.8f);
  return out;
}

std::vector<float> CashRegister(Noise& noise, int rate) {
  // "Ka-ching": the drawer's clunk, then the bell, with a few coins jingling.
  std::vector<float> out(size_t(Samples(0.1f, rate)), 0.0f);
  Biquad clunkLp = Biquad::LowPass(700.0f, 0.9f, float(rate));
  for (size_t i = 0; i < out.size(); ++i) {
    float tt = float(i) / float(rate);
    out[i] = 0.9f * clunkLp.Process(noise.White()) * AttackDecay(tt, 0.001f, 0.02f) +
             0.5f * std::sin(kTwoPi * 150.0f * tt) * AttackDecay(tt, 0.001f, 0.03f);
  }
  AddClick(out, noise, rate, 0.0f, 0.5f, 0.8f);
  AddBell(out, rate, 0.075f, 2093.0f, 0.55f, {1.0f, 2.0f, 2.76f, 4.07f, 5.4f},
          {1.0f, 0.45f, 0.55f, 0.22f, 0.18f}, {0.5f, 0.32f, 0.26f, 0.16f, 0.1f});
  AddBell(out, rate, 0.075f, 2093.0f * 1.003f, 0.25f, {1.0f, 2.76f}, {1.0f, 0.4f}, {0.42f, 0.2f});
  for (int k = 0; k < 7; ++k) {
    float at = 0.1f + noise.Range(0.0f, 0.35f);
    AddBell(out, rate, at, noise.Range(4200.0f, 7800.0f), noise.Range(0.04f, 0.09f), {1.0f, 1.93f},
            {1.0f, 0.4f}, {0.05f, 0.03f});
  }
  Finish(out, rate, 0.8f);
  return out;
}

std::vector<float> StarChime(Noise& noise, int rate) {
  // A rising glockenspiel arpeggio, C6 E6 G6 C7, with a light sparkle over the last note.
  std::vector<float> out;
  const float notes[4] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
  for (int k = 0; k < 4; ++k) {
    AddBell(out, rate, 0.075f * float(k), notes[k], k == 3 ? 0.9f : 0.7f, {1.0f, 2.756f, 5.404f},
            {1.0f, 0.3f, 0.1f}, {k == 3 ? 0.4f : 0.22f, 0.12f, 0.05f}, 0.002f);
  }
  for (int k = 0; k < 10; ++k) {
    float at = 0.24f + noise.Range(0.0f, 0.45f);
    AddBell(out, rate, at, noise.Range(5000.0f, 9000.0f), 0.05f * (1.0f - (at - 0.24f) * 1.5f), {1.0f}, {1.0f},
            {0.04f});
  }
  Finish(out, rate, 0.75f);
  return out;
}

}  // namespace clips
