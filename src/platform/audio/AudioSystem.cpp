/*
 * Shares a backend's voices and buffers among the game's sound sources and refreshes them once a
 * frame. A source keeps its main voice between plays, while one-shots borrow voices that return to
 * a free list when they end. PostLateUpdate moves the backend on, places the listener, pushes each
 * source's current settings to its voice and collects finished one-shots. Voice and buffer numbers
 * belong to one backend, so a switch drops them all and raises epoch_, by which a source's older
 * voice number is recognised as stale.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Camera.h"

AudioSystem::AudioSystem() : backend_(CreateNullAudioBackend()) {}

AudioSystem::~AudioSystem() { DropAll(); }

AudioSystem& AudioSystem::Get() { return Engine::GetOrAddSystem<AudioSystem>(); }

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  // Has to run while backend_ and epoch_ are still the old ones: the voices are destroyed through
  // the backend that made them, and DropAll picks them out by the current epoch.
  DropAll();
  backend_ = std::move(backend);
  ++epoch_;
  // Nothing resumes by itself after a switch; a caller that wants sounds to carry on has to note
  // them beforehand, as RecoverFromLostDevice does.
  for (const Ref<AudioSource>& ref : sources_) {
    if (AudioSource* s = ref.get()) {
      s->voice_ = 0;
      s->playing_.reset();
      s->paused_ = false;
    }
  }
}

void AudioSystem::DropAll() {
  if (!backend_) return;
  // Voices go before buffers, since a library such as OpenAL refuses to delete a buffer that is
  // still attached to a source.
  for (OneShot& o : oneShots_) backend_->DestroyVoice(o.voice);
  oneShots_.clear();
  for (const Ref<AudioSource>& ref : sources_) {
    AudioSource* s = ref.get();
    if (s && s->voice_ && s->voiceEpoch_ == epoch_) backend_->DestroyVoice(s->voice_);
    if (s) s->voice_ = 0;
  }
  for (AudioVoiceId v : freeVoices_) backend_->DestroyVoice(v);
  freeVoices_.clear();
  for (auto& [id, up] : uploads_) backend_->DestroyBuffer(up.buffer);
  uploads_.clear();
}

void AudioSystem::SetListenerTarget(GameObject* target) { listenerTarget_ = target; }

// Uploads a clip on first use and finds it by id afterwards. It returns 0 for a null or empty clip
// and for a failed upload; a failure is not stored, so the next play tries again.
AudioBufferId AudioSystem::BufferFor(const AudioClipPtr& clip) {
  if (!clip || clip->sampleCount() == 0) return 0;
  auto it = uploads_.find(clip->id());
  if (it != uploads_.end()) return it->second.buffer;
  AudioBufferId buffer = backend_->CreateBuffer(*clip);
  if (buffer) uploads_[clip->id()] = Upload{buffer, clip};
  return buffer;
}

// Tries the free list, then a new voice from the backend, then the oldest one-shot's voice. The
// result is 0 when the backend is exhausted and no one-shot is left to take from, so callers have
// to check it.
AudioVoiceId AudioSystem::AcquireVoice() {
  if (!freeVoices_.empty()) {
    AudioVoiceId v = freeVoices_.back();
    freeVoices_.pop_back();
    return v;
  }
  if (AudioVoiceId v = backend_->CreateVoice()) return v;
  // Out of voices: the oldest one-shot gives way, it is the one most nearly over.
  if (oneShots_.empty()) return 0;
  AudioVoiceId v = oneShots_.front().voice;
  backend_->Stop(v);
  oneShots_.erase(oneShots_.begin());
  return v;
}

void AudioSystem::ReleaseVoice(AudioVoiceId voice) {
  if (!voice) return;
  // The voice is stopped but kept for reuse. It must be released once only: listed twice, it would
  // be handed to two sounds.
  backend_->Stop(voice);
  freeVoices_.push_back(voice);
}

// Turns a source's freely set fields into values a backend can take, replacing those that are not
// finite. A volume of 0.8 at scale 1.5 makes 1.2 and is clamped to 1, and a pitch of 0 becomes
// 0.05.
VoiceParams AudioSystem::ParamsFor(const AudioSource& source, float volumeScale) const {
  VoiceParams p;
  p.position = source.transform().position();
  p.velocity = source.velocity_;
  p.spatial = source.spatial;
  float v = source.volume * volumeScale;
  p.volume = source.mute || !std::isfinite(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  p.pitch = std::isfinite(source.pitch) ? std::clamp(source.pitch, 0.05f, 8.0f) : 1.0f;
  p.loop = source.loop;
  p.minDistance = std::isfinite(source.minDistance) ? std::max(source.minDistance, 0.01f) : 1.0f;
  // Never below minDistance: a minimum of 10 with a maximum of 5 gives 10 for both.
  p.maxDistance = std::isfinite(source.maxDistance) ? std::max(source.maxDistance, p.minDistance) : 500.0f;
  return p;
}

void AudioSystem::PlayMain(AudioSource& source) {
  AudioBufferId buffer = BufferFor(source.clip);
  if (!buffer) return;
  // A voice from an earlier backend is replaced, not reused: its number may mean nothing, or
  // another sound, in the present one.
  if (!source.voice_ || source.voiceEpoch_ != epoch_) {
    source.voice_ = AcquireVoice();
    source.voiceEpoch_ = epoch_;
  }
  if (!source.voice_) {
    Log::Warning("Audio: no voice left for " + source.clip->name());
    return;
  }
  // Holds the clip the voice was started with, so a later change of source.clip does not release
  // the one being heard.
  source.playing_ = source.clip;
  backend_->Play(source.voice_, buffer, ParamsFor(source, 1.0f));
  ApplyPause(source.voice_, &source);
}

// Holds a sound started during the system's pause right after its Play; SetPaused(false) lets it
// go later. A sound without an owner is held as well.
void AudioSystem::ApplyPause(AudioVoiceId voice, const AudioSource* owner) {
  if (paused_ && !(owner && owner->ignorePause)) backend_->SetPaused(voice, true);
}

void AudioSystem::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (const Ref<AudioSource>& ref : sources_) {
    AudioSource* s = ref.get();
    // Sources the game paused itself are passed over, so that closing the menu does not start them
    // again.
    if (!s || s->ignorePause || !s->voice_ || s->voiceEpoch_ != epoch_ || !s->playing_ || s->paused_) continue;
    backend_->SetPaused(s->voice_, paused);
  }
  for (const OneShot& o : oneShots_) {
    if (o.owner && o.owner->ignorePause) continue;
    backend_->SetPaused(o.voice, paused);
  }
}

void AudioSystem::RecoverFromLostDevice() {
  Log::Warning("Audio: the sound device went away, playing silently");
  // Loops (motors, sirens) carry on silently so the game's playing state stays true; one-shots are dropped.
  std::vector<Ref<AudioSource>> looping;
  // Noted before the switch because UseBackend clears playing_. PlayMain then starts each loop
  // from its beginning on the silent backend.
  for (const Ref<AudioSource>& ref : sources_) {
    AudioSource* s = ref.get();
    if (s && s->playing_ && s->loop) looping.push_back(ref);
  }
  UseBackend(CreateNullAudioBackend());
  for (const Ref<AudioSource>& ref : looping) {
    if (AudioSource* s = ref.get()) PlayMain(*s);
  }
}

void AudioSystem::StopMain(AudioSource& source) {
  // The source keeps its voice after stopping, ready for the next play; Unregister is what returns
  // it to the free list.
  if (source.voice_ && source.voiceEpoch_ == epoch_) backend_->Stop(source.voice_);
  source.playing_.reset();
}

void AudioSystem::AddOneShot(AudioSource* owner, const AudioClipPtr& clip, float volumeScale,
                             const VoiceParams& params) {
  // The buffer comes first: an empty clip then returns before AcquireVoice, which might cut off
  // another one-shot for nothing.
  AudioBufferId buffer = BufferFor(clip);
  if (!buffer) return;
  AudioVoiceId voice = AcquireVoice();
  if (!voice) return;
  // The scale is stored as well as the finished parameters, because PostLateUpdate works them out
  // anew from the owner each frame.
  OneShot o{voice, clip, Ref<AudioSource>(owner), volumeScale, params};
  o.params.loop = false;
  backend_->Play(voice, buffer, o.params);
  ApplyPause(voice, owner);
  // Appending keeps the list in order of age, on which AcquireVoice relies when it takes the front
  // entry as the oldest.
  oneShots_.push_back(std::move(o));
}

void AudioSystem::StopOneShotsOf(const AudioSource& source) {
  // Releasing inside the predicate works because remove_if applies it exactly once to each
  // element.
  auto it = std::remove_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& o) {
    if (o.owner.get() != &source) return false;
    ReleaseVoice(o.voice);
    return true;
  });
  oneShots_.erase(it, oneShots_.end());
}

bool AudioSystem::Sounding(AudioVoiceId voice) const {
  // Held by the pause menu counts as playing: the game's view of what plays does not change with a pause.
  return backend_->IsPlaying(voice) || (paused_ && backend_->IsPaused(voice));
}

int AudioSystem::OneShotsPlaying(const AudioSource& source) const {
  int n = 0;
  for (const OneShot& o : oneShots_) n += o.owner.get() == &source && Sounding(o.voice) ? 1 : 0;
  return n;
}

void AudioSystem::Register(AudioSource& source) {
  // A second entry would update the source twice a frame; the second pass would see no movement
  // and halve its velocity.
  for (const Ref<AudioSource>& r : sources_) {
    if (r.get() == &source) return;
  }
  sources_.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
  StopOneShotsOf(source);
  if (source.voice_ && source.voiceEpoch_ == epoch_) ReleaseVoice(source.voice_);
  source.voice_ = 0;
  source.playing_.reset();
  std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.get() == &source; });
}

// Picks the ears in order of preference: the newest enabled listener, the target set by
// SetListenerTarget, then the main camera. With none of them the listener stays at the origin with
// its default directions.
void AudioSystem::UpdateListener() {
  std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l.alive(); });
  const Transform* t = nullptr;
  float volume = 1.0f;
  if (!listeners_.empty()) {
    t = &listeners_.back()->transform();
    volume = listeners_.back()->volume;
  } else if (listenerTarget_.alive()) {
    t = &listenerTarget_->transform();
  } else if (Camera* cam = Camera::main()) {
    t = &cam->transform();
  }
  ListenerParams l;
  if (t) {
    l.position = t->position();
    const float dt = Time::unscaledDeltaTime();
    // listener_ still holds last frame's values here. A change of transform gives zero velocity,
    // so a cut between cameras is not heard as motion.
    l.velocity = t == listenerTransform_ ? SmoothedVelocity(listener_.velocity, l.position - listener_.position, dt)
                                         : glm::vec3(0.0f);
    l.forward = t->forward();
    l.up = t->up();
  }
  l.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  listener_ = l;
  listenerTransform_ = t;
  backend_->SetListener(l);
}

void AudioSystem::PostLateUpdate() {
  // Checked every 30th frame, about twice a second at 60 frames per second, and ahead of the other
  // work so that the rest of the frame already uses the replacement.
  if (lastFrame_ % 30 == 0 && backend_->lost()) RecoverFromLostDevice();
  // Real time, not game time, so silent voices keep their pace when the game is slowed or stopped.
  backend_->Advance(Time::unscaledDeltaTime());
  UpdateListener();
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  const float dt = Time::unscaledDeltaTime();
  for (const Ref<AudioSource>& ref : sources_) {
    AudioSource* s = ref.get();
    if (!s) continue;
    glm::vec3 at = s->transform().position();
    // Motion is tracked for silent sources too, so a sound starts with a current velocity. From 15
    // m/s, a move of 0.5 m in 0.02 s measures 25 and smooths to 20; the first sighting has no
    // earlier position and gives zero.
    s->velocity_ = s->tracked_ ? SmoothedVelocity(s->velocity_, at - s->lastPosition_, dt) : glm::vec3(0.0f);
    s->lastPosition_ = at;
    s->tracked_ = true;
    if (!s->voice_ || s->voiceEpoch_ != epoch_ || !s->playing_) continue;
    backend_->SetVoice(s->voice_, ParamsFor(*s, 1.0f));
  }
  auto it = std::remove_if(oneShots_.begin(), oneShots_.end(), [&](OneShot& o) {
    // Paused voices are spared, since a one-shot held by the pause menu has not finished.
    if (!backend_->IsPlaying(o.voice) && !backend_->IsPaused(o.voice)) {
      ReleaseVoice(o.voice);
      return true;
    }
    if (AudioSource* owner = o.owner.get()) {
      // A one-shot goes where its source goes and follows its volume and pitch.
      o.params = ParamsFor(*owner, o.volumeScale);
      o.params.loop = false;
      backend_->SetVoice(o.voice, o.params);
    }
    return false;
  });
  oneShots_.erase(it, oneShots_.end());
  // Clips nobody holds any more give their buffers back now and then.
  if (++lastFrame_ % 600 == 0) {
    // A sounding clip does not expire here, as the source's playing_ or the one-shot's own entry
    // still holds it. The erase returns the next iterator, so the loop advances by hand only when
    // it keeps an entry.
    for (auto u = uploads_.begin(); u != uploads_.end();) {
      if (u->second.clip.expired()) {
        backend_->DestroyBuffer(u->second.buffer);
        u = uploads_.erase(u);
      } else {
        ++u;
      }
    }
  }
}

void AudioSystem::BeforeSceneUnload() {
  // Point sounds belong to the scene that made them.
  auto it = std::remove_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& o) {
    // One-shots with an owner are left alone; AudioSource::OnDisable stops those.
    if (o.owner) return false;
    ReleaseVoice(o.voice);
    return true;
  });
  oneShots_.erase(it, oneShots_.end());
}

// Counts what is heard at this moment. It asks IsPlaying directly, without the allowance Sounding
// makes for voices held by the pause menu.
size_t AudioSystem::playingVoices() const {
  size_t n = 0;
  for (const OneShot& o : oneShots_) n += backend_->IsPlaying(o.voice) ? 1 : 0;
  for (const Ref<AudioSource>& ref : sources_) {
    const AudioSource* s = ref.get();
    if (s && s->voice_ && s->voiceEpoch_ == epoch_ && backend_->IsPlaying(s->voice_)) ++n;
  }
  return n;
}

// Lists one-shots first and then the sources' main clips; a clip sounding on several voices
// appears once for each.
std::vector<std::string> AudioSystem::playingClips() const {
  std::vector<std::string> names;
  for (const OneShot& o : oneShots_) {
    if (backend_->IsPlaying(o.voice)) names.push_back(o.clip->name());
  }
  for (const Ref<AudioSource>& ref : sources_) {
    const AudioSource* s = ref.get();
    if (s && s->playing_ && s->voice_ && s->voiceEpoch_ == epoch_ && backend_->IsPlaying(s->voice_)) {
      names.push_back(s->playing_->name());
    }
  }
  return names;
}
