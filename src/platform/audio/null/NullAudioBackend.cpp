/*
 * Imitates a sound device by keeping a playback clock for each voice instead of producing samples.
 * Play starts a voice's clock at zero, and only Advance moves it, so without that call no sound
 * reaches its end. Buffers and voices are linked by ids counted up from 1, with 0 for none. Calls
 * naming an unknown voice change nothing and read as silent.
 */
#include "platform/audio/null/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

AudioBufferId NullAudioBackend::CreateBuffer(const AudioClip& clip) {
  AudioBufferId id = nextBuffer_++;
  // Only the length is stored; it is all Advance needs to know when a sound ends.
  buffers_[id] = clip.length();
  return id;
}

void NullAudioBackend::DestroyBuffer(AudioBufferId buffer) {
  buffers_.erase(buffer);
  for (auto& [id, v] : voices_) {
    // Voices using the buffer stop and rewind but stay allocated with their parameters, so their
    // ids remain valid.
    if (v.buffer == buffer) v = Voice{v.params};
  }
}

AudioVoiceId NullAudioBackend::CreateVoice() {
  if (voices_.size() >= kMaxVoices) return 0;
  AudioVoiceId id = nextVoice_++;
  voices_[id] = Voice{};
  return id;
}

void NullAudioBackend::DestroyVoice(AudioVoiceId voice) { voices_.erase(voice); }

void NullAudioBackend::SetVoice(AudioVoiceId voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.params = params;
}

void NullAudioBackend::Play(AudioVoiceId voice, AudioBufferId buffer, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  v.params = params;
  v.buffer = buffer;
  v.seconds = 0.0;
  v.paused = false;
  // An unknown buffer leaves the voice stopped, though its parameters are still taken over.
  v.playing = buffers_.count(buffer) != 0;
}

void NullAudioBackend::Stop(AudioVoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.playing = false;
  it->second.paused = false;
  it->second.seconds = 0.0;
}

void NullAudioBackend::SetPaused(AudioVoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  // A stopped voice cannot be paused, so the paused flag implies a sound that can resume.
  if (it == voices_.end() || !it->second.playing) return;
  it->second.paused = paused;
}

bool NullAudioBackend::IsPlaying(AudioVoiceId voice) const {
  auto it = voices_.find(voice);
  // A paused voice does not count as playing here, while PlaybackSeconds still reports its
  // position.
  return it != voices_.end() && it->second.playing && !it->second.paused;
}

float NullAudioBackend::PlaybackSeconds(AudioVoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.playing ? float(it->second.seconds) : 0.0f;
}

void NullAudioBackend::Advance(double realSeconds) {
  if (!(realSeconds > 0.0)) return;
  for (auto& [id, v] : voices_) {
    if (!v.playing || v.paused) continue;
    auto b = buffers_.find(v.buffer);
    double length = b != buffers_.end() ? double(b->second) : 0.0;
    // Pitch scales the clock, and a negative pitch holds it still instead of running backwards.
    v.seconds += realSeconds * double(std::max(v.params.pitch, 0.0f));
    if (v.seconds < length) continue;
    if (v.params.loop && length > 0.0) {
      // The remainder carries over, even across several rounds: a 2 second loop reaching 3 seconds
      // continues at 1. An empty buffer takes the other branch, since a remainder by zero is
      // undefined.
      v.seconds = std::fmod(v.seconds, length);
    } else {
      v.playing = false;
      v.seconds = 0.0;
    }
  }
}

float NullAudioBackend::AudibleGain(AudioVoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !IsPlaying(voice)) return 0.0f;
  const VoiceParams& p = it->second.params;
  float g = p.volume * listener_.volume;
  // Distance matters only for spatial voices; a flat one at 0.5 with the listener at 0.8 gives 0.4
  // anywhere.
  if (p.spatial) {
    g *= SpatialGain(glm::length(p.position - listener_.position), p.minDistance, p.maxDistance);
  }
  return g;
}

size_t NullAudioBackend::playingCount() const {
  size_t n = 0;
  for (const auto& [id, v] : voices_) n += IsPlaying(id) ? 1 : 0;
  return n;
}

bool NullAudioBackend::IsPaused(AudioVoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.playing && it->second.paused;
}

std::unique_ptr<AudioBackend> CreateNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }
