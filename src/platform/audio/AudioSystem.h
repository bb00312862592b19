// The audio engine system: owns the backend (OpenAL Soft, or null when headless or without a device),
// uploads clips on first use, hands voices to sources, and once a frame (frame step 11) moves the listener
// and every source to where their objects are and frees finished one-shots. The listener is the newest
// enabled AudioListener, else the object the app named, else the main camera.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

class AudioListener;
class AudioSource;
class GameObject;
class Transform;

class AudioSystem final : public EngineSystem {
 public:
  /// Picks the backend: null when the engine is headless or no device opens, OpenAL otherwise.
  AudioSystem();
  ~AudioSystem() override;

  /// The engine's audio system, created on first use.
  static AudioSystem& Get();
  /// Swaps the backend (tests use a loopback device). Every playing sound stops.
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  /// Pauses every voice (a pause menu), except sources that ignore the pause; new sounds on other sources
  /// wait paused too. Unpausing resumes them where they were.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  /// What the listener follows when no AudioListener is enabled; without either it follows the main camera.
  void SetListenerTarget(GameObject* target);

  void PostLateUpdate() override;
  void BeforeSceneUnload() override;

  /// Voices currently playing, over every source and point sound.
  size_t playingVoices() const;
  /// Names of the clips playing right now (sources' clips and one-shots), for tests and diagnostics.
  std::vector<std::string> playingClips() const;
  /// The listener as last pushed to the backend.
  const ListenerParams& listener() const { return listener_; }

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct OneShot {
    AudioVoiceId voice = 0;
    AudioClipPtr clip;                  // kept alive while it plays
    Ref<AudioSource> owner;             // none for a point sound
    float volumeScale = 1.0f;
    VoiceParams params;
  };
  struct Upload {
    AudioBufferId buffer = 0;
    std::weak_ptr<const AudioClip> clip;
  };

  AudioBufferId BufferFor(const AudioClipPtr& clip);
  AudioVoiceId AcquireVoice();
  void ReleaseVoice(AudioVoiceId voice);
  VoiceParams ParamsFor(const AudioSource& source, float volumeScale) const;
  void PlayMain(AudioSource& source);
  void StopMain(AudioSource& source);
  void AddOneShot(AudioSource* owner, const AudioClipPtr& clip, float volumeScale, const VoiceParams& params);
  void StopOneShotsOf(const AudioSource& source);
  int OneShotsPlaying(const AudioSource& source) const;
  bool Sounding(AudioVoiceId voice) const;
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void UpdateListener();
  void DropAll();
  void ApplyPause(AudioVoiceId voice, const AudioSource* owner);
  void RecoverFromLostDevice();

  std::unique_ptr<AudioBackend> backend_;
  uint64_t epoch_ = 1;                                 // grows with every backend swap
  std::unordered_map<uint64_t, Upload> uploads_;       // by clip id
  std::vector<AudioVoiceId> freeVoices_;
  std::vector<OneShot> oneShots_;                      // oldest first
  std::vector<Ref<AudioSource>> sources_;              // registered from Awake to OnDestroy
  std::vector<Ref<AudioListener>> listeners_;          // enabled listeners, newest last
  Ref<GameObject> listenerTarget_;
  ListenerParams listener_;
  const Transform* listenerTransform_ = nullptr;     // compared only, never followed: whose motion the velocity is
  uint64_t lastFrame_ = 0;
  bool paused_ = false;
};
