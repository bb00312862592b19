/*
 * Gives game objects their playback controls and leaves voices and buffers to AudioSystem. Awake
 * registers the source, Play and PlayOneShot ask the system for voices, and OnDisable and
 * OnDestroy hand the sounds back. The source's voice number counts only together with its epoch,
 * because a change of backend makes older voices meaningless. Starting a sound creates the system
 * when needed, whereas stopping and querying merely look it up and do nothing without it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

// The voice, epoch, held clip and motion tracking are left at their defaults; a copied voice
// number would have two sources steering one voice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      spatial(other.spatial),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      mute(other.mute),
      ignorePause(other.ignorePause) {}

void AudioSource::Awake() { AudioSystem::Get().Register(*this); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  AudioSystem* sys = Engine::GetSystem<AudioSystem>();
  if (!sys) return;
  sys->StopMain(*this);
  sys->StopOneShotsOf(*this);
  // Cleared so that a source paused before it was disabled does not come back still marked as
  // paused.
  paused_ = false;
}

void AudioSource::OnDestroy() {
  if (AudioSystem* sys = Engine::GetSystem<AudioSystem>()) sys->Unregister(*this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("Audio: cannot play a disabled audio source on " + name());
    return;
  }
  paused_ = false;
  AudioSystem::Get().PlayMain(*this);
}

void AudioSource::Stop() {
  paused_ = false;
  if (AudioSystem* sys = Engine::GetSystem<AudioSystem>()) {
    sys->StopMain(*this);
    sys->StopOneShotsOf(*this);
  }
}

void AudioSource::Pause() {
  AudioSystem* sys = Engine::GetSystem<AudioSystem>();
  // Without a held clip there is nothing to pause, and paused_ stays false, so a later UnPause
  // does nothing either.
  if (!sys || !playing_ || !voice_) return;
  sys->backend().SetPaused(voice_, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  AudioSystem* sys = Engine::GetSystem<AudioSystem>();
  if (!sys || !paused_ || !voice_) return;
  // Cleared even while the system is paused: AudioSystem::SetPaused skips sources with this flag,
  // so the voice would otherwise stay held after the menu closes.
  paused_ = false;
  // Under the pause menu it stays held until the menu lets go.
  if (!sys->paused() || ignorePause) sys->backend().SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  AudioSystem* sys = Engine::GetSystem<AudioSystem>();
  if (!sys || !playing_ || !voice_ || voiceEpoch_ != sys->epoch_) return false;
  // A pause made by the game counts as not playing, whereas a hold by the pause menu still counts
  // as playing through Sounding.
  return paused_ ? false : sys->Sounding(voice_);
}

float AudioSource::time() const {
  AudioSystem* sys = Engine::GetSystem<AudioSystem>();
  if (!sys || !playing_ || !voice_ || voiceEpoch_ != sys->epoch_) return 0.0f;
  return sys->backend().PlaybackSeconds(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("Audio: PlayOneShot without a clip on " + name());
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("Audio: cannot play a disabled audio source on " + name());
    return;
  }
  AudioSystem& sys = AudioSystem::Get();
  VoiceParams p = sys.ParamsFor(*this, volumeScale);
  sys.AddOneShot(this, oneShot, volumeScale, p);
}

float AudioSource::audibleGain() const {
  AudioSystem* sys = Engine::GetSystem<AudioSystem>();
  if (!sys || !isPlaying()) return 0.0f;
  VoiceParams p = sys->ParamsFor(*this, 1.0f);
  // At volume 0.5, listener volume 1 and 20 m away with a minDistance of 5, the distance gain is 5
  // / 20 = 0.25 and the result 0.125.
  float g = p.volume * sys->listener().volume;
  if (p.spatial) g *= SpatialGain(glm::length(p.position - sys->listener().position), p.minDistance, p.maxDistance);
  return g;
}

int AudioSource::playingVoices() const {
  AudioSystem* sys = Engine::GetSystem<AudioSystem>();
  if (!sys) return 0;
  return (isPlaying() ? 1 : 0) + sys->OneShotsPlaying(*this);
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& oneShot, glm::vec3 position, float volume) {
  if (!oneShot) return;
  // With no owner to follow, PostLateUpdate leaves these parameters alone, so the sound keeps this
  // position and volume to its end.
  VoiceParams p;
  p.position = position;
  p.spatial = true;
  p.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  p.minDistance = 5.0f;
  p.maxDistance = 150.0f;
  AudioSystem::Get().AddOneShot(nullptr, oneShot, 1.0f, p);
}
