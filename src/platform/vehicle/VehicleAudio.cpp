#include "platform/vehicle/VehicleAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {
constexpr const char* kSoundObjectName = "VehicleSounds";

float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }
}  // namespace

float MotorModel::Rev(float speed, float maxSpeed, float throttle) const {
  int gears = std::max(1, gearCount);
  float u = std::clamp(std::fabs(Finite(speed)) / std::max(Finite(maxSpeed, 1.0f), 1.0f), 0.0f, 1.0f);
  // Each gear spans an equal share of the speed range; a higher gear drops to a higher engine speed after
  // its shift, so the motor climbs through the gears toward the redline at top speed.
  float g = std::min(u * float(gears), float(gears) - 1e-4f);
  int gear = int(g);
  float inGear = g - float(gear);
  float shiftFloor = gear == 0 ? 0.0f : 0.45f + 0.35f * float(gear) / float(gears);
  float rpm = shiftFloor + (1.0f - shiftFloor) * inGear;
  // Throttle at standstill revs it a little, as a driver blipping the pedal.
  float rev = 0.25f * std::clamp(std::fabs(Finite(throttle)), 0.0f, 1.0f) * (1.0f - std::min(1.0f, u * float(gears)));
  return std::clamp(std::max(rpm, rev), 0.0f, 1.0f);
}

float MotorModel::Volume(float rev, float throttle) const {
  float load = std::clamp(std::fabs(Finite(throttle)), 0.0f, 1.0f);
  float t = std::clamp(0.4f * rev + 0.6f * load, 0.0f, 1.0f);
  return idleVolume + (maxVolume - idleVolume) * t;
}

float MotorModel::HighShare(float rpm) const {
  if (!(blendHighRpm > blendLowRpm)) return rpm >= blendLowRpm ? 1.0f : 0.0f;
  return std::clamp((rpm - blendLowRpm) / (blendHighRpm - blendLowRpm), 0.0f, 1.0f);
}

VehicleAudio::VehicleAudio(const VehicleAudio& other)
    : Component(other),
      motorClip(other.motorClip),
      motorHighClip(other.motorHighClip),
      motorClipRpm(other.motorClipRpm),
      motorHighClipRpm(other.motorHighClipRpm),
      skidClip(other.skidClip),
      impactLightClip(other.impactLightClip),
      impactMediumClip(other.impactMediumClip),
      impactHeavyClip(other.impactHeavyClip),
      motor(other.motor),
      volume(other.volume),
      pitchResponse(other.pitchResponse),
      skidSlipStart(other.skidSlipStart),
      skidSlipFull(other.skidSlipFull),
      impactMinSpeed(other.impactMinSpeed),
      impactMediumSpeed(other.impactMediumSpeed),
      impactHeavySpeed(other.impactHeavySpeed),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance) {}

void VehicleAudio::Awake() {
  if (!motorClip) {
    motorClip = ClipLibrary::Get(ClipLibrary::kMotor);
    motorClipRpm = ClipLibrary::kMotorLowRpm;
  }
  if (!motorHighClip) {
    motorHighClip = ClipLibrary::Get(ClipLibrary::kMotorHigh);
    motorHighClipRpm = ClipLibrary::kMotorHighRpm;
  }
  if (!skidClip) skidClip = ClipLibrary::Get(ClipLibrary::kTireSqueal);
  if (!impactLightClip) impactLightClip = ClipLibrary::Get(ClipLibrary::kImpactLight);
  if (!impactMediumClip) impactMediumClip = ClipLibrary::Get(ClipLibrary::kImpactMedium);
  if (!impactHeavyClip) impactHeavyClip = ClipLibrary::Get(ClipLibrary::kImpactHeavy);
  EnsureSources();
}

void VehicleAudio::EnsureSources() {
  if (motorSource_ && skidSource_ && motorHighSource_) return;
  // The loops live on a child object so the car's own GetComponent<AudioSource> finds only the sources the
  // car's template put there. A copied car brings its child along and reuses it.
  Transform* child = transform().Find(kSoundObjectName);
  GameObject* holder = child ? child->gameObject() : GameObject::Create(kSoundObjectName, &transform());
  auto sources = holder->GetComponents<AudioSource>();
  AudioSource* m = sources.size() > 0 ? sources[0] : holder->AddComponent<AudioSource>();
  AudioSource* s = sources.size() > 1 ? sources[1] : holder->AddComponent<AudioSource>();
  AudioSource* h = sources.size() > 2 ? sources[2] : holder->AddComponent<AudioSource>();
  for (AudioSource* a : {m, s, h}) {
    a->spatial = true;
    a->loop = true;
    a->playOnAwake = false;
    a->minDistance = minDistance;
    a->maxDistance = maxDistance;
  }
  m->clip = motorClip;
  h->clip = motorHighClip;
  s->clip = skidClip;
  motorSource_ = m;
  motorHighSource_ = h;
  skidSource_ = s;
}

void VehicleAudio::OnEnable() {
  EnsureSources();
  rpm_ = motor.Rpm(motor.Rev(input.forwardSpeed, input.maxForwardSpeed, input.throttle));
}

void VehicleAudio::OnDisable() {
  if (motorSource_) motorSource_->Stop();
  if (motorHighSource_) motorHighSource_->Stop();
  if (skidSource_) skidSource_->Stop();
}

void VehicleAudio::Update() {
  float rev = motor.Rev(input.forwardSpeed, input.maxForwardSpeed, input.throttle);
  float target = motor.Rpm(rev);
  // Follow the target smoothly (exponentially), in real time so a paused game does not freeze the revs.
  float dt = Time::unscaledDeltaTime();
  rpm_ += (target - rpm_) * (1.0f - std::exp(-std::max(pitchResponse, 0.0f) * dt));
  float loudness = std::clamp(volume, 0.0f, 1.0f) * motor.Volume(rev, input.throttle);
  float high = motor.HighShare(rpm_);
  const float quarter = 1.5707963f;
  struct Layer {
    AudioSource* source;
    const AudioClipPtr& clip;
    float clipRpm;
    float gain;
  };
  const Layer layers[2] = {{motorSource_.get(), motorClip, motorClipRpm, std::cos(high * quarter)},
                           {motorHighSource_.get(), motorHighClip, motorHighClipRpm, std::sin(high * quarter)}};
  for (const Layer& l : layers) {
    if (!l.source) continue;
    l.source->pitch = rpm_ / std::max(l.clipRpm, 1.0f);
    l.source->volume = loudness * l.gain;
    // Started here rather than in OnEnable: a car assembled in one batch wakes its sound child after us.
    // Both layers run all the time so they stay in step; the silent one costs a voice, not a click.
    if (!l.source->isPlaying() && l.source->isActiveAndEnabled() && l.clip) {
      l.source->clip = l.clip;
      l.source->Play();
    }
  }
  if (AudioSource* s = skidSource_.get()) {
    // A squeal bites in fast and lets go a little slower, as rubber does.
    float target = skidVolume();
    float rate = target > skid_ ? 25.0f : 8.0f;
    skid_ += (target - skid_) * (1.0f - std::exp(-rate * dt));
    if (target == 0.0f && skid_ < 0.002f) skid_ = 0.0f;
    float v = skid_;
    s->volume = v;
    s->pitch = 0.92f + 0.16f * std::clamp((Finite(input.tireSlip) - skidSlipStart) / 10.0f, 0.0f, 1.0f);
    bool want = v > 0.001f;
    if (want && !s->isPlaying() && s->isActiveAndEnabled()) s->Play();
    if (!want && s->isPlaying()) s->Stop();
  }
}

float VehicleAudio::motorVolume() const {
  float low = motorSource_ ? motorSource_->volume : 0.0f;
  float high = motorHighSource_ ? motorHighSource_->volume : 0.0f;
  return std::sqrt(low * low + high * high);
}

float VehicleAudio::motorPitch() const { return rpm_ / std::max(motorClipRpm, 1.0f); }

float VehicleAudio::skidVolume() const {
  float range = std::max(skidSlipFull - skidSlipStart, 0.01f);
  float x = std::clamp((Finite(input.tireSlip) - skidSlipStart) / range, 0.0f, 1.0f);
  return std::clamp(volume, 0.0f, 1.0f) * x * x * (3.0f - 2.0f * x);
}

bool VehicleAudio::motorPlaying() const {
  return (motorSource_ && motorSource_->isPlaying()) || (motorHighSource_ && motorHighSource_->isPlaying());
}

void VehicleAudio::OnImpact(float impactSpeed, glm::vec3 position) {
  if (!isActiveAndEnabled()) return;
  float speed = std::fabs(Finite(impactSpeed));
  if (speed < impactMinSpeed) return;
  const AudioClipPtr& clip =
      speed >= impactHeavySpeed ? impactHeavyClip : speed >= impactMediumSpeed ? impactMediumClip : impactLightClip;
  // Within its band a harder hit is louder; the softest audible hit still carries.
  float loudness = std::clamp(0.35f + 0.65f * speed / std::max(impactHeavySpeed * 1.5f, 0.01f), 0.35f, 1.0f);
  PlayOneShot(clip, position, loudness);
}

void VehicleAudio::PlayOneShot(const AudioClipPtr& clip, glm::vec3 position, float oneShotVolume) {
  if (!clip) return;
  AudioSource::PlayClipAtPoint(clip, position, std::clamp(volume, 0.0f, 1.0f) * Finite(oneShotVolume));
}
