// Small clips for audio tests: a steady tone of a given length, and the RMS of rendered stereo output.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

inline AudioClipPtr TestTone(float seconds, float hz = 440.0f, float amplitude = 0.5f) {
  std::vector<float> s(size_t(seconds * AudioClip::kDefaultSampleRate));
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = amplitude * std::sin(2.0f * 3.14159265f * hz * float(i) / float(AudioClip::kDefaultSampleRate));
  }
  return std::make_shared<const AudioClip>("TestTone", std::move(s));
}

/// RMS of one channel (0 left, 1 right) of interleaved stereo frames.
inline float ChannelRms(const std::vector<float>& stereo, int channel) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t i = size_t(channel); i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
  return n ? float(std::sqrt(sum / double(n))) : 0.0f;
}
