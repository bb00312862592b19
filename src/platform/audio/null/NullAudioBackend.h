// The silent backend, for headless runs and machines without a sound device.
// Implemented: buffers with their lengths, voices that play, loop, pause and end on time (moved on by the
// real time given to Advance, times pitch), the listener, and the gain each voice would have.
// Not implemented: any sample output.
#pragma once

#include <unordered_map>

#include "platform/audio/AudioBackend.h"

class NullAudioBackend : public AudioBackend {
 public:
  std::string_view name() const override { return "Null"; }
  bool hasOutput() const override { return false; }
  AudioBufferId CreateBuffer(const AudioClip& clip) override;
  void DestroyBuffer(AudioBufferId buffer) override;
  AudioVoiceId CreateVoice() override;
  void DestroyVoice(AudioVoiceId voice) override;
  void SetVoice(AudioVoiceId voice, const VoiceParams& params) override;
  void Play(AudioVoiceId voice, AudioBufferId buffer, const VoiceParams& params) override;
  void Stop(AudioVoiceId voice) override;
  void SetPaused(AudioVoiceId voice, bool paused) override;
  bool IsPlaying(AudioVoiceId voice) const override;
  bool IsPaused(AudioVoiceId voice) const override;
  float PlaybackSeconds(AudioVoiceId voice) const override;
  void SetListener(const ListenerParams& listener) override { listener_ = listener; }
  void Advance(double realSeconds) override;

  /// The gain the voice would sound with: volume × distance attenuation × master volume (0 when silent).
  float AudibleGain(AudioVoiceId voice) const;
  size_t voiceCount() const { return voices_.size(); }
  size_t playingCount() const;
  /// Voices the null device offers, like a real one's limit.
  static constexpr size_t kMaxVoices = 256;

 private:
  struct Voice {
    VoiceParams params;
    AudioBufferId buffer = 0;
    double seconds = 0.0;
    bool playing = false;
    bool paused = false;
  };
  std::unordered_map<AudioBufferId, float> buffers_;  // length in seconds
  std::unordered_map<AudioVoiceId, Voice> voices_;
  ListenerParams listener_;
  AudioBufferId nextBuffer_ = 1;
  AudioVoiceId nextVoice_ = 1;
};
