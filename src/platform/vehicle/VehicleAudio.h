// The sound of one car: a motor loop whose pitch follows a virtual gearbox from speed and throttle, a tire
// squeal that swells with wheel slip, impact thuds chosen by the strength of a hit, and one-shots at a
// point (the explosion of a wreck). The vehicle controller writes `input` every physics step and calls
// `OnImpact` from its impact event; the role of the car switches this component on and off.
#pragma once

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

/// The motor's pitch and volume for a speed and throttle: the stateless part of VehicleAudio.
struct MotorModel {
  int gearCount = 5;
  float minPitch = 0.45f;        // idle
  float maxPitch = 1.9f;         // redline in the last gear
  float idleVolume = 0.35f;
  float maxVolume = 0.9f;
  /// Engine speed 0 (idle) .. 1 (redline) at `speed` m/s.
  float Rpm(float speed, float maxSpeed, float throttle) const;
  float Pitch(float rpm) const { return minPitch + (maxPitch - minPitch) * rpm; }
  float Volume(float rpm, float throttle) const;
};

class VehicleAudio : public Component {
 public:
  VehicleAudio() = default;
  VehicleAudio(const VehicleAudio& other);

  // settings
  AudioClipPtr motorClip;          // loop; the synthesised motor when none is set
  AudioClipPtr skidClip;           // loop; the synthesised tire squeal when none is set
  AudioClipPtr impactLightClip, impactMediumClip, impactHeavyClip;
  MotorModel motor;
  float volume = 1.0f;             // of everything this car plays
  float pitchResponse = 6.0f;      // how fast the motor's pitch follows the target, 1/s
  float skidSlipStart = 2.5f;      // m/s of slip where the squeal starts
  float skidSlipFull = 8.0f;       // m/s of slip where it is loudest
  float impactMinSpeed = 1.5f;     // m/s; softer hits make no sound
  float impactMediumSpeed = 5.0f;  // m/s
  float impactHeavySpeed = 12.0f;  // m/s
  float minDistance = 6.0f;        // metres at full volume
  float maxDistance = 150.0f;

  // state, written by the vehicle controller
  VehicleAudioInput input;

  /// A hit of `impactSpeed` m/s at a world point: light, medium or heavy thud, louder with the speed.
  void OnImpact(float impactSpeed, glm::vec3 position);
  /// Plays `clip` once at a world point, overlapping everything else.
  void PlayOneShot(const AudioClipPtr& clip, glm::vec3 position, float oneShotVolume);

  float motorPitch() const { return pitch_; }
  float motorVolume() const;
  float skidVolume() const;
  bool motorPlaying() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EnsureSources();
  Ref<AudioSource> motorSource_;
  Ref<AudioSource> skidSource_;
  float pitch_ = 0.0f;
  float skid_ = 0.0f;              // the squeal's volume as it follows skidVolume()
};
