// A sound emitter on a game object: one clip that plays, loops and stops (the motor, a siren, the boost),
// plus one-shots that overlap whatever plays (impacts, interface sounds). 2D sources play at the listener
// unattenuated; 3D sources sit at their object and fade with distance.
#pragma once

#include <glm/glm.hpp>
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

class AudioSource : public Component {
 public:
  AudioSource() = default;
  /// Copies the settings and clip; the copy starts silent.
  AudioSource(const AudioSource& other);

  // settings
  AudioClipPtr clip;             // what Play plays
  float volume = 1.0f;           // 0..1
  float pitch = 1.0f;            // playback rate (0.05..8); also applies to one-shots
  bool loop = false;
  bool playOnAwake = false;      // play `clip` whenever the source is enabled
  bool spatial = false;          // false: 2D interface sound; true: 3D at the object
  float minDistance = 5.0f;      // metres at full volume (3D)
  float maxDistance = 150.0f;    // metres beyond which it fades no further (3D)
  bool mute = false;
  bool ignorePause = false;      // keeps playing while the audio system is paused (pause-menu music, clicks)

  /// Plays `clip` from its start (restarting it when it already plays). Nothing without a clip.
  void Play();
  /// Stops the clip and the source's one-shots.
  void Stop();
  void Pause();
  void UnPause();
  /// True while `clip` plays (one-shots do not count).
  bool isPlaying() const;
  /// Seconds into `clip`.
  float time() const;
  /// Plays `oneShot` once at `volumeScale` × volume, overlapping the clip and other one-shots.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
  /// How loud the clip reaches the listener now: volume × distance attenuation × listener volume; 0 when it
  /// does not play.
  float audibleGain() const;
  /// Voices sounding from this source right now: the clip and every unfinished one-shot.
  int playingVoices() const;
  /// Plays `oneShot` once as a 3D sound at a fixed world point, owned by no source.
  static void PlayClipAtPoint(const AudioClipPtr& oneShot, glm::vec3 position, float volume = 1.0f);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  uint32_t voice_ = 0;            // the clip's voice in the audio system, 0 before the first Play
  uint64_t voiceEpoch_ = 0;       // backend generation the voice belongs to
  bool paused_ = false;
  AudioClipPtr playing_;          // the clip the voice holds, kept alive while it plays
  glm::vec3 lastPosition_{0.0f};  // where the audio system saw it last frame, for its velocity
  glm::vec3 velocity_{0.0f};
  bool tracked_ = false;
};
