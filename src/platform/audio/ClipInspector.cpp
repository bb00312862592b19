/*
 * Measures a clip offline and exports it for listening or viewing. The spectral figures share one
 * path: cut out samples, usually fade them with a Hann window, run the in-place transform, then
 * sum or compare bin powers. RepetitionHz runs the transform a second time to turn the power
 * spectrum into an autocorrelation. Nothing is kept between calls, so the methods can be used in
 * whatever order suits the caller.
 */
#include "platform/audio/ClipInspector.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979323846f;

// In-place radix-2 transform, so the length must be a power of two. The first loop puts the
// samples in bit-reversed order (with 8 samples, 1 swaps with 4 and 3 with 6), and the second
// merges blocks of 2, 4, 8 and so on. The result is not scaled; callers divide by the size or use
// ratios in which it cancels.
void Fft(std::vector<std::complex<float>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    float ang = -2.0f * kPi / float(len);
    std::complex<float> wl(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<float> w(1.0f, 0.0f);
      for (size_t k = 0; k < len / 2; ++k) {
        auto u = a[i + k];
        auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

/// Power spectrum of a Hann-windowed frame of `size` samples from `start` (zero beyond the end).
std::vector<float> FramePower(const std::vector<float>& s, size_t start, size_t size) {
  std::vector<std::complex<float>> buf(size);
  for (size_t i = 0; i < size; ++i) {
    float w = 0.5f - 0.5f * std::cos(2.0f * kPi * float(i) / float(size - 1));
    buf[i] = start + i < s.size() ? s[start + i] * w : 0.0f;
  }
  Fft(buf);
  // For real input the upper half of the spectrum mirrors the lower, so only the first half is
  // kept.
  std::vector<float> power(size / 2);
  for (size_t k = 0; k < size / 2; ++k) power[k] = std::norm(buf[k]);
  return power;
}

/// The samples of [startSeconds, +seconds), clamped to the clip.
std::vector<float> Stretch(const AudioClip& clip, float startSeconds, float seconds) {
  const auto& s = clip.samples();
  const float rate = float(clip.sampleRate());
  size_t from = size_t(std::clamp(startSeconds * rate, 0.0f, float(s.size())));
  // The lower bound is the start already clamped, so a negative duration gives an empty stretch
  // instead of a reversed range.
  size_t to = size_t(std::clamp((startSeconds + seconds) * rate, float(from), float(s.size())));
  return std::vector<float>(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(to));
}

// Rounds up to a length Fft accepts: 1000 gives 1024, 1024 stays, and 0 gives 1.
size_t PowerOfTwoAtLeast(size_t n) {
  size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

float ClipInspector::BandRms(const AudioClip& clip, float startSeconds, float seconds, float loHz, float hiHz) {
  std::vector<float> x = Stretch(clip, startSeconds, seconds);
  // Too few samples for a useful spectrum; returning here also keeps n - 1 below from being zero.
  if (x.size() < 16) return 0.0f;
  const size_t n = x.size(), size = PowerOfTwoAtLeast(n);
  std::vector<std::complex<float>> buf(size);
  // The window spans the n real samples, not the padded size, so the signal has already faded out
  // where the zero padding begins.
  for (size_t i = 0; i < n; ++i) buf[i] = x[i] * (0.5f - 0.5f * std::cos(2.0f * kPi * float(i) / float(n - 1)));
  Fft(buf);
  const float binHz = float(clip.sampleRate()) / float(size);
  double energy = 0.0;
  // Bin 0 is left out, so a constant offset does not count even when loHz is 0.
  for (size_t k = 1; k < size / 2; ++k) {
    float hz = float(k) * binHz;
    if (hz >= loHz && hz <= hiHz) energy += std::norm(buf[k]);
  }
  // Both halves of the spectrum (Parseval), and the Hann window's mean power of 3/8 given back.
  return float(std::sqrt(2.0 * energy / double(size) / double(n) / 0.375));
}

float ClipInspector::RepetitionHz(const AudioClip& clip, float startSeconds, float seconds, float minHz, float maxHz) {
  std::vector<float> x = Stretch(clip, startSeconds, seconds);
  const float rate = float(clip.sampleRate());
  // The stretch must hold two periods of the slowest rate: at 44100 samples a second and 50 Hz
  // that is 1764 samples. The negated comparisons also turn away NaN limits.
  if (!(minHz > 0.0f) || !(maxHz > minHz) || x.size() < size_t(2.0f * rate / minHz)) return 0.0f;
  // Padding to at least twice the length keeps the autocorrelation from wrapping round, which
  // would mix the stretch's end with its start.
  const size_t n = x.size(), size = PowerOfTwoAtLeast(2 * n);
  std::vector<std::complex<float>> buf(size);
  for (size_t i = 0; i < n; ++i) buf[i] = x[i];
  Fft(buf);
  // The autocorrelation is the transform of the power spectrum, here of its band only.
  const float binHz = rate / float(size);
  // Bins k and size - k are the same frequency and must be kept or cleared together. The spectrum
  // then stays symmetric, and a second forward transform serves as the inverse apart from a scale,
  // which dividing by buf[0] removes.
  for (size_t k = 0; k < size; ++k) {
    float hz = float(std::min(k, size - k)) * binHz;
    buf[k] = hz >= minHz * 0.5f && hz <= maxHz * 2.5f ? std::norm(buf[k]) : 0.0f;
  }
  Fft(buf);
  // Lags are periods in samples, so the highest rate gives the shortest lag. At 44100, 50 to 400
  // Hz becomes lags 110 to 882, capped at half the stretch so that enough samples still overlap.
  const size_t minLag = size_t(std::floor(rate / maxHz)), maxLag = std::min(size_t(std::ceil(rate / minHz)), n / 2);
  if (!(buf[0].real() > 0.0f) || minLag < 2 || maxLag <= minLag + 2) return 0.0f;
  // One entry beyond maxLag is needed because the peak test reads r[lag + 1].
  std::vector<float> r(maxLag + 2);
  // Fewer samples overlap as the lag grows, so each value is scaled up to match: at half the
  // stretch it is doubled. Without this, long periods would look weaker than they are.
  for (size_t lag = 0; lag < r.size(); ++lag) r[lag] = buf[lag].real() / buf[0].real() * float(n) / float(n - lag);
  float best = 0.0f;
  for (size_t lag = minLag; lag <= maxLag; ++lag) best = std::max(best, r[lag]);
  if (best < 0.3f) return 0.0f;
  // The shortest lag that repeats nearly as well as the best: a motor's uneven cylinders make its whole
  // cycle repeat a little better than one firing, but the firing is what the ear hears as its pitch.
  for (size_t lag = minLag; lag <= maxLag; ++lag) {
    // Only a local peak qualifies; a high value on a slope is not a period.
    if (r[lag] < 0.8f * best || r[lag] < r[lag - 1] || r[lag] < r[lag + 1]) continue;
    float a = r[lag - 1], b = r[lag], c = r[lag + 1];
    float denom = a - 2.0f * b + c;
    // A parabola through the three points places the peak between samples. With 0.8, 1.0 and 0.9
    // around lag 100, denom is -0.3 and the shift about 0.17, giving a period of 100.17 samples.
    float shift = std::fabs(denom) > 1e-9f ? 0.5f * (a - c) / denom : 0.0f;
    return rate / (float(lag) + std::clamp(shift, -0.5f, 0.5f));
  }
  // Reached when the strong values only lie on a slope running out of the range, with no peak
  // inside it.
  return 0.0f;
}

ClipStats ClipInspector::Measure(const AudioClip& clip) {
  ClipStats st;
  const auto& s = clip.samples();
  st.seconds = clip.length();
  if (s.empty()) return st;
  double sq = 0.0;
  float maxStep = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    st.peak = std::max(st.peak, std::fabs(s[i]));
    sq += double(s[i]) * s[i];
    if (i > 0) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
  }
  st.rms = float(std::sqrt(sq / double(s.size())));
  // A constant clip has no steps at all, so its seam is reported as 0 instead of dividing by zero.
  st.loopSeam = maxStep > 0.0f ? std::fabs(s.front() - s.back()) / maxStep : 0.0f;

  const size_t frame = 4096;
  double total = 0.0, weighted = 0.0, low = 0.0, high = 0.0;
  const float binHz = float(clip.sampleRate()) / float(frame);
  // Frames overlap by half, so sound faded by the window's edge in one frame is near the middle of
  // a neighbour. The last frames are filled up with zeros.
  for (size_t start = 0; start < s.size(); start += frame / 2) {
    auto p = FramePower(s, start, frame);
    for (size_t k = 1; k < p.size(); ++k) {
      float hz = float(k) * binHz;
      total += p[k];
      weighted += double(p[k]) * hz;
      if (hz < 250.0f) low += p[k];
      if (hz > 4000.0f) high += p[k];
    }
  }
  if (total > 0.0) {
    st.centroidHz = float(weighted / total);
    st.lowShare = float(low / total);
    st.highShare = float(high / total);
  }
  return st;
}

bool ClipInspector::WriteWav(const AudioClip& clip, const std::string& path) {
  const std::string temp = path + ".tmp";
  {
    // The enclosing block closes the stream before the rename. A failed open or write returns
    // before that, leaving an existing file at the path untouched.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Values are written as they lie in memory, which matches WAV's byte order only on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t rate = uint32_t(clip.sampleRate());
    const uint32_t bytes = uint32_t(clip.sampleCount() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Clamping first keeps loud samples from wrapping to the opposite sign; -1 becomes -32767, so
    // both directions scale alike.
    for (float v : clip.samples()) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    out.flush();
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool ClipInspector::WriteSpectrogram(const AudioClip& clip, const std::string& path) {
  const auto& s = clip.samples();
  const size_t frame = 1024;
  // Long clips are spread over about 800 columns: 441000 samples give a hop of 551. Short ones use
  // the minimum hop of 64 and a narrower picture.
  const size_t hop = std::max<size_t>(64, s.size() / 800);
  const int height = 256;  // 0 .. 11 kHz
  const int width = std::max<int>(1, int(s.size() / hop));
  const float binHz = float(clip.sampleRate()) / float(frame);
  std::vector<std::vector<float>> frames(static_cast<size_t>(width));
  float maxPower = 1e-12f;
  for (int x = 0; x < width; ++x) {
    frames[size_t(x)] = FramePower(s, size_t(x) * hop, frame);
    for (float v : frames[size_t(x)]) maxPower = std::max(maxPower, v);
  }
  std::vector<unsigned char> pixels(size_t(width) * height * 3, 0);
  for (int x = 0; x < width; ++x) {
    const auto& p = frames[size_t(x)];
    for (int y = 0; y < height; ++y) {
      float hz = 11000.0f * float(y) / float(height);
      // At low sample rates 11 kHz lies beyond the spectrum, and the upper rows then repeat the
      // last bin.
      size_t k = std::min(p.size() - 1, size_t(hz / binHz));
      float db = 10.0f * std::log10((p[k] + 1e-12f) / maxPower);
      float v = std::clamp((db + 80.0f) / 80.0f, 0.0f, 1.0f);  // 80 dB below the loudest bin .. 0
      // Image rows run downwards, so y is flipped to put low frequencies at the bottom.
      unsigned char* px = &pixels[(size_t(height - 1 - y) * width + x) * 3];
      // Red rises first, green joins from v = 1/3 and blue from 2/3, so colours run from black
      // through orange to white. At v = 0.5 red is 0.75, green 0.25 and blue 0.
      px[0] = (unsigned char)(255.0f * std::clamp(v * 1.5f, 0.0f, 1.0f));
      px[1] = (unsigned char)(255.0f * std::clamp(v * 1.5f - 0.5f, 0.0f, 1.0f));
      px[2] = (unsigned char)(255.0f * std::clamp(v * 3.0f - 2.0f, 0.0f, 1.0f));
    }
  }
  return stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) != 0;
}
