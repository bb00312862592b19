// The sound of one car: a motor whose revs follow a virtual gearbox from speed and throttle (two loops, made
// at low and high revs, pitched to the revs and crossfaded so neither is stretched far), a tire
// squeal that swells with wheel slip, impact thuds chosen by the strength of a hit, and one-shots at a
// point (the explosion of a wreck). With a VehicleController on the same object it reads the speed, throttle
// and wheel slip from it every frame and hears its impact events; without one, `input` and `OnImpact` are
// fed by hand. A controller that is switched off (or a kinematic car) drives nothing: the motor then follows
// the body's speed with no throttle and the tires are quiet. The role of the car switches this component on
// and off.
// Traffic and parked cars are many: only the `kAudibleMotors` motors loudest at the listener sound at once,
// cars out of earshot play nothing at all, and a motor uses its high-rev loop's voice only while it revs.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class AudioSource;

/// What the motor and tires are doing, as the vehicle controller reports it.
struct VehicleAudioInput {
  float forwardSpeed = 0.0f;     // m/s, signed
  float throttle = 0.0f;         // -1..1
  float maxForwardSpeed = 50.0f; // m/s, the top of the last gear
  float tireSlip = 0.0f;         // m/s, the largest slip of a grounded wheel
};

/// The motor's revs and loudness for a speed and throttle: the stateless part of VehicleAudio.
struct MotorModel {
  int gearCount = 5;
  float idleRpm = 900.0f;
  float redlineRpm = 6500.0f;
  float blendLowRpm = 2400.0f;   // below: the low-rev loop alone
  float blendHighRpm = 4200.0f;  // above: the high-rev loop alone
  float idleVolume = 0.35f;
  float maxVolume = 0.9f;
  /// How far the revs are up, 0 (idle) .. 1 (redline), at `speed` m/s.
  float Rev(float speed, float maxSpeed, float throttle) const;
  float Rpm(float rev) const { return idleRpm + (redlineRpm - idleRpm) * rev; }
  float Volume(float rev, float throttle) const;
  /// Share of the high-rev loop at `rpm`, 0..1 (the two are mixed at equal power).
  float HighShare(float rpm) const;
};

class VehicleAudio : public Component {
 public:
  /// Motors that sound at once over the whole scene, the loudest at the listener first.
  static constexpr int kAudibleMotors = 12;

  VehicleAudio() = default;
  VehicleAudio(const VehicleAudio& other);

  /// The clips a car plays where its own are not set, as the game names them at start.
  struct DefaultClips {
    AudioClipPtr motor, motorHigh;
    float motorRpm = 1800.0f, motorHighRpm = 4800.0f;
    AudioClipPtr skid, impactLight, impactMedium, impactHeavy;
  };
  /// The game's source of default clips, asked once per car at Awake (the clips may be made on first use).
  /// Without one, a car plays only the clips set on it.
  static void SetDefaultClips(std::function<DefaultClips()> source);

  // settings
  AudioClipPtr motorClip;          // loop made at motorClipRpm; the game's low-rev motor when none is set
  AudioClipPtr motorHighClip;      // loop made at motorHighClipRpm; the game's high-rev motor when none
  float motorClipRpm = 1800.0f;
  float motorHighClipRpm = 4800.0f;
  AudioClipPtr skidClip;           // loop; the game's tire squeal when none is set
  AudioClipPtr impactLightClip, impactMediumClip, impactHeavyClip;
  MotorModel motor;
  float volume = 1.0f;             // of everything this car plays
  float pitchResponse = 6.0f;      // how fast the revs follow the target, 1/s
  float skidSlipStart = 2.5f;      // m/s of slip where the squeal starts
  float skidSlipFull = 8.0f;       // m/s of slip where it is loudest
  float impactMinSpeed = 1.5f;     // m/s; softer hits make no sound
  float impactMediumSpeed = 5.0f;  // m/s
  float impactHeavySpeed = 12.0f;  // m/s
  float impactRepeatSeconds = 0.5f; // after a thud, hits no harder than it wait this long (a car grinding
                                    // along a wall reports one every impact interval)
  float minDistance = 6.0f;        // metres at full volume
  float maxDistance = 150.0f;      // metres; farther cars stop their loops until they come closer
  float voiceVariation = 0.06f;    // each car's motor pitch differs by up to this share

  // state: read from the vehicle controller each frame when there is one, else written by hand
  VehicleAudioInput input;

  /// A hit of `impactSpeed` m/s at a world point: light, medium or heavy thud, louder with the speed.
  void OnImpact(float impactSpeed, glm::vec3 position);
  /// Plays `clip` once at a world point, overlapping everything else.
  void PlayOneShot(const AudioClipPtr& clip, glm::vec3 position, float oneShotVolume);

  /// The revs the motor sounds at now (they follow the target smoothly).
  float motorRpm() const { return rpm_; }
  /// Playback rate of the low-rev loop: motorRpm / motorClipRpm (before this car's own variation).
  float motorPitch() const;
  float motorVolume() const;
  float skidVolume() const;
  bool motorPlaying() const;
  /// Voices this car holds now (motor layers and squeal; one-shots are not counted).
  int voices() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class MotorVoiceBudget;
  void EnsureSources();
  void FindController();
  void ReadController();
  void UpdateMotor(float loudness);
  void UpdateSkid(float dt);
  Ref<class VehicleController> controller_;
  Ref<AudioSource> motorSource_;
  Ref<AudioSource> motorHighSource_;
  Ref<AudioSource> skidSource_;
  float rpm_ = 0.0f;
  float skid_ = 0.0f;              // the squeal's volume as it follows skidVolume()
  float voiceSpread_ = 0.0f;       // -1..1, this car's place in voiceVariation
  bool audible_ = true;            // within earshot (with a little hysteresis at the edge)
  double lastImpactTime_ = -1e9;   // game time of the last thud
  float lastImpactSpeed_ = 0.0f;
  float loudness_ = 0.0f;          // the motor's volume at the listener this frame, for the voice budget
  bool motorVoiced_ = false;       // given a motor voice by the budget
};
