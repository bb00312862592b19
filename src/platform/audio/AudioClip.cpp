#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, bool loopable)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      loopable_(loopable),
      id_(nextClipId++) {
  // Samples outside [-1, 1] or not finite would wrap or blow up in the integer formats of a device.
  for (float& s : samples_) {
    if (!std::isfinite(s)) s = 0.0f;
    s = std::clamp(s, -1.0f, 1.0f);
  }
}
