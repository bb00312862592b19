// A sound the game can play: mono samples at a fixed rate, named, shared between the sources that play it.
// A backend uploads it on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip {
 public:
  static constexpr int kDefaultSampleRate = 44100;

  AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultSampleRate,
            bool loopable = false);

  const std::string& name() const { return name_; }
  /// Mono samples in [-1, 1].
  const std::vector<float>& samples() const { return samples_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return 1; }
  size_t sampleCount() const { return samples_.size(); }
  /// Seconds at pitch 1.
  float length() const { return sampleRate_ > 0 ? float(samples_.size()) / float(sampleRate_) : 0.0f; }
  /// Made to loop without a click: its end runs into its start.
  bool loopable() const { return loopable_; }
  /// A number unique to this clip for the run; backends key their uploaded buffers by it.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
  bool loopable_;
  uint64_t id_;
};

/// How the game holds a sound: shared, immutable.
using AudioClipPtr = std::shared_ptr<const AudioClip>;
