// Car sounds: the motor loop, tire squeal, nitro roar, impacts and the explosion of a wrecked car.
#include <algorithm>
#include <cmath>

#include "content/sounds/ClipRecipes.h"

namespace clips {

using namespace synth;

namespace {

/// Periodic white noise: a loop's random input must repeat with the loop.
std::vector<float> WhiteTable(Noise& noise, size_t n) {
  std::vector<float> table(n);
  for (float& v : table) v = noise.White();
  return table;
}

/// A struck metal or glass part: decaying partials with random detuning, `hz` the lowest.
void AddRing(std::vector<float>& out, Noise& noise, int rate, float startSeconds, float hz, float decaySeconds,
             float gain, int partials, float inharmonic) {
  size_t start = size_t(Samples(startSeconds, rate));
  size_t length = size_t(Samples(decaySeconds * 6.0f, rate));
  if (out.size() < start + length) out.resize(start + length, 0.0f);
  for (int k = 0; k < partials; ++k) {
    float ratio = 1.0f + float(k) * inharmonic * noise.Range(0.85f, 1.2f);
    float f = hz * ratio;
    if (f > float(rate) * 0.45f) break;
    float amp = gain / (1.0f + float(k) * 0.8f);
    float decay = decaySeconds / (1.0f + float(k) * 0.5f);
    float phase = noise.Unit();
    for (size_t i = 0; i < length; ++i) {
      float t = float(i) / float(rate);
      out[start + i] += amp * std::exp(-t / decay) * std::sin(kTwoPi * (f * t + phase));
    }
  }
}

/// A noisy crunch: bursts of noise with a grainy envelope, coloured by body-panel resonances.
std::vector<float> Crunch(Noise& noise, int rate, float seconds, float grainsPerSecond, float brightHz) {
  size_t n = size_t(Samples(seconds, rate));
  std::vector<float> out(n, 0.0f);
  Biquad body = Biquad::BandPass(brightHz, 0.7f, float(rate));
  Biquad panelA = Biquad::Resonator(brightHz * 0.41f, 6.0f, float(rate));
  Biquad panelB = Biquad::Resonator(brightHz * 1.37f, 9.0f, float(rate));
  float grain = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(rate);
    if (noise.Unit() < grainsPerSecond / float(rate)) grain = noise.Range(0.4f, 1.0f);
    grain *= 0.9992f;
    float left = 1.0f - t / seconds;
    float env = std::exp(-t / (seconds * 0.3f)) * left * left;  // dies away by the end, no cut
    float x = noise.White() * (0.25f + grain) * env;
    out[i] = body.Process(x) + 0.6f * panelA.Process(x) + 0.4f * panelB.Process(x);
  }
  return out;
}

/// A low thud: a falling sine with a soft noise knock on its front.
std::vector<float> Thud(Noise& noise, int rate, float seconds, float startHz, float endHz, float decaySeconds) {
  size_t n = size_t(Samples(seconds, rate));
  std::vector<float> out(n);
  Oscillator osc;
  Biquad knock = Biquad::LowPass(900.0f, 0.8f, float(rate));
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(rate);
    float hz = endHz + (startHz - endHz) * std::exp(-t / 0.04f);
    float tone = osc.Sine(hz, float(rate)) * AttackDecay(t, 0.002f, decaySeconds);
    float k = knock.Process(noise.White()) * AttackDecay(t, 0.001f, 0.025f);
    out[i] = tone + 1.6f * k;
  }
  return out;
}

void Finish(std::vector<float>& out, int rate, float peak) {
  Biquad dc = Biquad::HighPass(25.0f, 0.7f, float(rate));
  for (float& s : out) s = dc.Process(s);
  TrimTail(out, rate, 50.0f, 0.1f);
  FadeEdges(out, rate, 0.0005f, 0.02f);
  NormalizePeak(out, peak);
}

}  // namespace

namespace {

/// A four-cylinder four-stroke at `rpm`: two firings a revolution, one second of loop holding a whole
/// number of them. Each cylinder fires a little differently (that unevenness is the rumble of a real
/// motor), the pulses ring the exhaust's resonances, and intake noise breathes with the firing. `load`
/// 0..1 moves the character from a burbling low-rev note toward a harder, brighter high-rev one.
std::vector<float> Engine(Noise& noise, int rate, float rpm, float load) {
  const int firings = int(std::lround(rpm / 60.0f * 2.0f));
  const float firingHz = float(firings);
  const size_t n = size_t(rate);
  std::vector<float> amp(static_cast<size_t>(firings)), offset(static_cast<size_t>(firings));
  const float cylinder[4] = {1.0f, 0.82f, 0.93f, 0.76f};
  const float unevenness = 0.12f * (1.0f - 0.5f * load);
  for (int k = 0; k < firings; ++k) {
    amp[size_t(k)] = cylinder[k % 4] * noise.Range(1.0f - unevenness, 1.0f + unevenness);
    offset[size_t(k)] = noise.Range(-0.03f, 0.03f);  // of a firing period
  }
  std::vector<float> white = WhiteTable(noise, n);
  const float period = float(rate) / firingHz;
  // Excitation: an exhaust pulse (fast rise, short fall) per firing; a sharper pulse at high revs.
  const float fall = 0.0011f - 0.0005f * load;
  std::vector<float> pulses(n, 0.0f);
  for (int k = 0; k < firings; ++k) {
    float start = (float(k) + offset[size_t(k)]) * period;
    for (int j = 0; j < int(period * 1.5f); ++j) {
      float t = float(j) / float(rate);
      float v = amp[size_t(k)] * (1.0f - std::exp(-t / 0.00015f)) * std::exp(-t / fall);
      size_t idx = size_t(std::lround(start + float(j)) + long(n)) % n;
      pulses[idx] += v;
    }
  }
  Biquad pipeLow = Biquad::Resonator(240.0f, 2.0f, float(rate));
  Biquad pipeMid = Biquad::Resonator(520.0f, 3.0f, float(rate));
  Biquad pipeHigh = Biquad::Resonator(1250.0f + 500.0f * load, 3.5f, float(rate));
  Biquad tone = Biquad::LowPass(3200.0f + 2500.0f * load, 0.7f, float(rate));
  Biquad intake = Biquad::BandPass(1700.0f + 900.0f * load, 1.2f, float(rate));
  Biquad body = Biquad::LowPass(120.0f, 0.9f, float(rate));
  const float intakeGain = 0.04f + 0.12f * load;
  auto out = RenderLoop(n, [&](size_t i) {
    size_t k = i % n;
    float x = pulses[k];
    float phase = std::fmod(float(k) / period, 1.0f);
    float breath = 0.5f + 0.5f * std::cos(kTwoPi * phase);
    float exhaust = (1.0f - 0.3f * load) * pipeLow.Process(x) + 0.9f * pipeMid.Process(x) +
                    (0.45f + 0.4f * load) * pipeHigh.Process(x);
    float in = intake.Process(white[k]) * breath * intakeGain;
    float thump = body.Process(x) * 0.5f * (1.0f - 0.6f * load);
    return SoftClip((2.5f + 1.5f * load) * tone.Process(exhaust + in + thump));
  });
  RemoveDc(out);
  NormalizePeak(out, 0.9f);
  return out;
}

}  // namespace

std::vector<float> Motor(Noise& noise, int rate) { return Engine(noise, rate, kMotorLowRpm, 0.0f); }

std::vector<float> MotorHigh(Noise& noise, int rate) { return Engine(noise, rate, kMotorHighRpm, 1.0f); }

std::vector<float> TireSqueal(Noise& noise, int rate) {
  // Rubber stick-slip: a wavering screech near 1 kHz with its harmonics, a bed of hiss, and an irregular
  // chatter. Every modulation completes whole cycles in the 1.5 s loop, so it repeats seamlessly.
  const float seconds = 1.5f;
  const size_t n = size_t(Samples(seconds, rate));
  std::vector<float> white = WhiteTable(noise, n);
  std::vector<float> chatterNoise = WhiteTable(noise, n);
  float wobblePhase[3] = {noise.Unit(), noise.Unit(), noise.Unit()};
  const float baseHz = 1020.0f;  // 1530 cycles in the loop
  std::vector<float> phase(n);
  double acc = 0.0;
  for (size_t i = 0; i < n; ++i) {
    float u = float(i) / float(n);
    float hz = baseHz + 55.0f * std::sin(kTwoPi * (2.0f * u + wobblePhase[0])) +
               25.0f * std::sin(kTwoPi * (7.0f * u + wobblePhase[1])) +
               12.0f * std::sin(kTwoPi * (19.0f * u + wobblePhase[2]));
    phase[i] = float(acc - std::floor(acc));
    acc += double(hz) / double(rate);
  }
  Biquad hiss = Biquad::BandPass(2400.0f, 0.9f, float(rate));
  Biquad squealBand = Biquad::BandPass(baseHz, 6.0f, float(rate));
  Biquad chatterLp = Biquad::LowPass(35.0f, 0.7f, float(rate));
  Biquad air = Biquad::HighPass(500.0f, 0.7f, float(rate));
  auto out = RenderLoop(n, [&](size_t i) {
    size_t k = i % n;
    float p = phase[k];
    float chatter = 0.65f + 0.9f * chatterLp.Process(chatterNoise[k]);
    float tonal = std::sin(kTwoPi * p) + 0.45f * std::sin(kTwoPi * 2.0f * p + 0.3f) +
                  0.18f * std::sin(kTwoPi * 3.0f * p + 1.1f);
    float band = squealBand.Process(white[k]) * 1.2f;
    float h = hiss.Process(white[(k * 7 + 13) % n]) * 0.15f;
    return air.Process(SoftClip(1.2f * (tonal * 0.55f + band) * chatter) + h);
  });
  RemoveDc(out);
  NormalizePeak(out, 0.85f);
  return out;
}

std::vector<float> BoostRoar(Noise& noise, int rate) {
  // Nitro: a deep rumble, a roaring band and a hiss, fluttering, with a faint turbine whine on top.
  const float seconds = 2.0f;
  const size_t n = size_t(Samples(seconds, rate));
  std::vector<float> white = WhiteTable(noise, n);
  std::vector<float> flutterNoise = WhiteTable(noise, n);
  Biquad rumble = Biquad::LowPass(180.0f, 0.9f, float(rate));
  Biquad roar = Biquad::BandPass(700.0f, 0.6f, float(rate));
  Biquad hiss = Biquad::HighPass(3500.0f, 0.7f, float(rate));
  Biquad flutterLp = Biquad::LowPass(18.0f, 0.7f, float(rate));
  auto out = RenderLoop(n, [&](size_t i) {
    size_t k = i % n;
    float u = float(k) / float(n);
    float flutter = 1.0f + 1.8f * flutterLp.Process(flutterNoise[k]);
    float w = white[k];
    float whine = 0.04f * std::sin(kTwoPi * (5600.0f * u + 0.01f * std::sin(kTwoPi * 3.0f * u)));
    float x = 3.0f * rumble.Process(w) + 1.2f * roar.Process(w) * flutter + 0.25f * hiss.Process(w);
    return SoftClip(1.3f * x) + whine;
  });
  RemoveDc(out);
  NormalizePeak(out, 0.85f);
  return out;
}

std::vector<float> ImpactLight(Noise& noise, int rate) {
  // A knock on a body panel: a short thud and a dull ring.
  std::vector<float> out = Thud(noise, rate, 0.4f, 150.0f, 95.0f, 0.07f);
  AddRing(out, noise, rate, 0.0f, 430.0f, 0.06f, 0.25f, 3, 1.4f);
  MixInto(out, Crunch(noise, rate, 0.08f, 200.0f, 1800.0f), 0, 0.25f);
  Finish(out, rate, 0.7f);
  return out;
}

std::vector<float> ImpactMedium(Noise& noise, int rate) {
  // A real hit: a heavier thud, sheet metal crumpling and a panel ringing.
  std::vector<float> out = Thud(noise, rate, 0.8f, 120.0f, 70.0f, 0.12f);
  MixInto(out, Crunch(noise, rate, 0.35f, 90.0f, 1500.0f), size_t(Samples(0.004f, rate)), 0.9f);
  AddRing(out, noise, rate, 0.003f, 610.0f, 0.09f, 0.22f, 6, 1.55f);
  Finish(out, rate, 0.85f);
  return out;
}

std::vector<float> ImpactHeavy(Noise& noise, int rate) {
  // A smash: a deep boom, long crumpling, ringing metal and falling glass.
  std::vector<float> out = Thud(noise, rate, 1.6f, 95.0f, 48.0f, 0.22f);
  for (float& s : out) s = SoftClip(1.8f * s);
  MixInto(out, Crunch(noise, rate, 0.7f, 70.0f, 1250.0f), size_t(Samples(0.006f, rate)), 1.1f);
  AddRing(out, noise, rate, 0.005f, 380.0f, 0.14f, 0.3f, 7, 1.6f);
  for (int k = 0; k < 28; ++k) {
    float at = 0.04f + 0.7f * noise.Unit() * noise.Unit();
    AddRing(out, noise, rate, at, noise.Range(2800.0f, 7500.0f), noise.Range(0.015f, 0.05f),
            noise.Range(0.04f, 0.12f) * (1.0f - at), 2, 1.7f);
  }
  Finish(out, rate, 0.95f);
  return out;
}

std::vector<float> CarExplosion(Noise& noise, int rate) {
  // The crack of the blast, the boom and its falling roar, the fireball's whoosh, a long rumble and debris
  // coming down. Only the low end is driven into saturation, so the top stays clean and the tail dark.
  const float seconds = 3.6f;
  const size_t n = size_t(Samples(seconds, rate));
  std::vector<float> out(n, 0.0f);
  Biquad crackHp = Biquad::HighPass(1200.0f, 0.7f, float(rate));
  Biquad fireBand = Biquad::BandPass(520.0f, 0.8f, float(rate));
  OnePole roarLp, roarLp2, rumbleLp;
  Biquad fireTop = Biquad::LowPass(1400.0f, 0.7f, float(rate));
  Biquad rumbleShape = Biquad::LowPass(90.0f, 0.8f, float(rate));
  Oscillator boom;
  float brown = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(rate);
    float w = noise.White();
    brown = 0.995f * brown + 0.05f * w;
    float crack = crackHp.Process(w) * AttackDecay(t, 0.0005f, 0.018f) * 1.1f;
    float boomHz = 32.0f + 70.0f * std::exp(-t / 0.25f);
    float b = boom.Sine(boomHz, float(rate)) * AttackDecay(t, 0.003f, 0.55f) * 1.3f;
    float roarHz = 150.0f + 3200.0f * std::exp(-t / 0.3f);
    float roar = roarLp2.Process(roarLp.Process(w, roarHz, float(rate)), roarHz, float(rate)) *
                 AttackDecay(t, 0.004f, 0.6f) * 2.4f;
    float fire = fireTop.Process(fireBand.Process(w)) * AttackDecay(t - 0.04f, 0.25f, 0.5f) * 2.2f;
    float rumble = rumbleShape.Process(rumbleLp.Process(brown, 300.0f, float(rate))) *
                   AttackDecay(t, 0.05f, 1.4f) * 6.0f;
    out[i] = SoftClip(1.5f * (b + rumble)) + roar + fire + crack;
  }
  // Debris: metal thunks and small clinks, thinning out as the pieces land.
  for (int k = 0; k < 34; ++k) {
    float at = 0.25f + 2.6f * noise.Unit() * noise.Unit();
    bool clink = noise.Unit() < 0.6f;
    float hz = clink ? noise.Range(2200.0f, 6500.0f) : noise.Range(260.0f, 700.0f);
    float fade = std::exp(-(at - 0.25f) / 1.2f);
    AddRing(out, noise, rate, at, hz, clink ? noise.Range(0.02f, 0.06f) : noise.Range(0.05f, 0.12f),
            (clink ? 0.05f : 0.12f) * fade, 3, 1.45f);
  }
  out.resize(n);
  Finish(out, rate, 0.95f);
  FadeEdges(out, rate, 0.0f, 0.4f);
  return out;
}

}  // namespace clips
