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
  std::vector<float> power(size / 2);
  for (size_t k = 0; k < size / 2; ++k) power[k] = std::norm(buf[k]);
  return power;
}

}  // namespace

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
  st.loopSeam = maxStep > 0.0f ? std::fabs(s.front() - s.back()) / maxStep : 0.0f;

  const size_t frame = 4096;
  double total = 0.0, weighted = 0.0, low = 0.0, high = 0.0;
  const float binHz = float(clip.sampleRate()) / float(frame);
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
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t rate = uint32_t(clip.sampleRate());
    const uint32_t bytes = uint32_t(clip.sampleCount() * 2);
    out.write("RIFF", 4);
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
    for (float v : clip.samples()) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    out.flush();
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool ClipInspector::WriteSpectrogram(const AudioClip& clip, const std::string& path) {
  const auto& s = clip.samples();
  const size_t frame = 1024;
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
      size_t k = std::min(p.size() - 1, size_t(hz / binHz));
      float db = 10.0f * std::log10((p[k] + 1e-12f) / maxPower);
      float v = std::clamp((db + 80.0f) / 80.0f, 0.0f, 1.0f);  // 80 dB below the loudest bin .. 0
      unsigned char* px = &pixels[(size_t(height - 1 - y) * width + x) * 3];
      px[0] = (unsigned char)(255.0f * std::clamp(v * 1.5f, 0.0f, 1.0f));
      px[1] = (unsigned char)(255.0f * std::clamp(v * 1.5f - 0.5f, 0.0f, 1.0f));
      px[2] = (unsigned char)(255.0f * std::clamp(v * 3.0f - 2.0f, 0.0f, 1.0f));
    }
  }
  return stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) != 0;
}
