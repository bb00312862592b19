// The OpenAL Soft backend.
// Implemented: mono buffers (16-bit), one OpenAL source per voice, 2D voices (listener-relative, no
// rolloff) and 3D voices (inverse distance clamped between min and max distance), volume, pitch, loop,
// pause, the listener's position and orientation, and a loopback device that renders into memory for tests.
// The world is left-handed and OpenAL right-handed: z is mirrored on the way in.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"

class OpenAlAudioBackend final : public AudioBackend {
 public:
  /// Opens the default output device; null (with a log line) when there is none.
  static std::unique_ptr<OpenAlAudioBackend> OpenDevice();
  /// Opens a loopback device that renders stereo float samples on request (RenderStereo); null when the
  /// library lacks the loopback extension.
  static std::unique_ptr<OpenAlAudioBackend> OpenLoopback(int sampleRate = 44100);
  ~OpenAlAudioBackend() override;

  std::string_view name() const override { return "OpenAL"; }
  bool hasOutput() const override { return true; }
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
  void SetListener(const ListenerParams& listener) override;
  void Advance(double realSeconds) override;
  bool lost() const override;

  bool isLoopback() const;
  /// Loopback only: renders `frames` stereo frames (left, right interleaved). Empty on a real device.
  std::vector<float> RenderStereo(int frames);

 private:
  struct Impl;
  explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
