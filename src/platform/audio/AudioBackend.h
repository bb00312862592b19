// The narrow contract between the audio system and a sound library: buffers (uploaded clips), voices (one
// playing sound each) and one listener. Two backends: OpenAL Soft, and null (no device, headless) which keeps
// the same playing state and timing so every game call behaves the same without sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"

using AudioBufferId = uint32_t;  // 0 is none
using AudioVoiceId = uint32_t;   // 0 is none

/// Everything a voice needs each frame. Positions are world space (left-handed, metres).
struct VoiceParams {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};      // m/s, for the Doppler shift of passing cars
  bool spatial = false;          // false: plays at the listener, unattenuated, unpanned
  float volume = 1.0f;           // 0..1
  float pitch = 1.0f;            // playback rate, > 0
  bool loop = false;
  float minDistance = 1.0f;      // full volume up to here, metres
  float maxDistance = 500.0f;    // no further attenuation beyond here, metres
};

struct ListenerParams {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};      // m/s
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float volume = 1.0f;           // master volume
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// "OpenAL" or "Null".
  virtual std::string_view name() const = 0;
  /// True when sound actually comes out somewhere (a device or a loopback render).
  virtual bool hasOutput() const = 0;

  virtual AudioBufferId CreateBuffer(const AudioClip& clip) = 0;
  virtual void DestroyBuffer(AudioBufferId buffer) = 0;

  /// A new voice; 0 when the library has no voice left.
  virtual AudioVoiceId CreateVoice() = 0;
  virtual void DestroyVoice(AudioVoiceId voice) = 0;
  /// Applies params to a voice whether it plays or not.
  virtual void SetVoice(AudioVoiceId voice, const VoiceParams& params) = 0;
  /// Plays `buffer` from its start on `voice` with `params`, replacing what the voice played.
  virtual void Play(AudioVoiceId voice, AudioBufferId buffer, const VoiceParams& params) = 0;
  virtual void Stop(AudioVoiceId voice) = 0;
  /// Paused voices keep their place and resume from it.
  virtual void SetPaused(AudioVoiceId voice, bool paused) = 0;
  virtual bool IsPlaying(AudioVoiceId voice) const = 0;
  virtual bool IsPaused(AudioVoiceId voice) const = 0;
  /// Seconds into the buffer of a playing or paused voice.
  virtual float PlaybackSeconds(AudioVoiceId voice) const = 0;

  virtual void SetListener(const ListenerParams& listener) = 0;
  /// Once a frame, with the real seconds since the last call: the null backend moves its voices on here.
  virtual void Advance(double realSeconds) = 0;
  /// True once the output device went away (unplugged headphones, a stopped sound server).
  virtual bool lost() const { return false; }
};

/// Gain of a spatial voice at `distance` from the listener: inverse distance, clamped to [min, max]
/// (1 inside minDistance). The OpenAL backend configures the same model, so both backends agree.
float SpatialGain(float distance, float minDistance, float maxDistance);

/// Velocity of something that moved by `displacement` in `seconds`; zero for a jump no car makes (a
/// teleport, a respawn) so that it never whoops through a Doppler shift.
glm::vec3 SmoothedVelocity(glm::vec3 previous, glm::vec3 displacement, float seconds);

/// The silent backend (audio/null/): voices keep their timing, nothing is heard. Every run starts on it;
/// the program hands the audio system a device of its own when it has one.
std::unique_ptr<AudioBackend> CreateNullAudioBackend();
