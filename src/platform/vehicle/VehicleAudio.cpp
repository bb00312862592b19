#include "platform/vehicle/VehicleAudio.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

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
      impactRepeatSeconds(other.impactRepeatSeconds),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      voiceVariation(other.voiceVariation) {}

// Hands the scene's motor voices to the cars loudest at the listener, once a frame after they updated.
class MotorVoiceBudget final : public EngineSystem {
 public:
  static MotorVoiceBudget& Get() { return Engine::GetOrAddSystem<MotorVoiceBudget>(); }
  void Add(VehicleAudio& car) {
    for (const Ref<VehicleAudio>& c : cars_) {
      if (c.get() == &car) return;
    }
    cars_.emplace_back(&car);
  }
  void Remove(VehicleAudio& car) {
    std::erase_if(cars_, [&](const Ref<VehicleAudio>& c) { return !c || c.get() == &car; });
  }
  void PostLateUpdate() override {
    std::erase_if(cars_, [](const Ref<VehicleAudio>& c) { return !c; });
    ranked_.clear();
    for (const Ref<VehicleAudio>& ref : cars_) {
      VehicleAudio* c = ref.get();
      c->motorVoiced_ = false;
      // A car that already sounds keeps its voice against one only a little louder: no swapping back and
      // forth between two cars at the same distance.
      if (c->loudness_ > 0.0f) ranked_.emplace_back(c->loudness_ * (c->motorPlaying() ? 1.25f : 1.0f), c);
    }
    const size_t keep = std::min(ranked_.size(), size_t(VehicleAudio::kAudibleMotors));
    std::partial_sort(ranked_.begin(), ranked_.begin() + std::ptrdiff_t(keep), ranked_.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < keep; ++i) ranked_[i].second->motorVoiced_ = true;
  }

 private:
  std::vector<Ref<VehicleAudio>> cars_;
  std::vector<std::pair<float, VehicleAudio*>> ranked_;
};

namespace {
std::function<VehicleAudio::DefaultClips()>& DefaultClipSource() {
  static std::function<VehicleAudio::DefaultClips()> source;
  return source;
}
}  // namespace

void VehicleAudio::SetDefaultClips(std::function<DefaultClips()> source) { DefaultClipSource() = std::move(source); }

void VehicleAudio::Awake() {
  // Each car's motor sits a little higher or lower than the next, so traffic is not one voice.
  uint32_t h = uint32_t(GetInstanceID()) * 2654435761u;
  voiceSpread_ = float(h >> 8) / float(1u << 24) * 2.0f - 1.0f;
  if (DefaultClipSource()) {
    const DefaultClips defaults = DefaultClipSource()();
    if (!motorClip) {
      motorClip = defaults.motor;
      motorClipRpm = defaults.motorRpm;
    }
    if (!motorHighClip) {
      motorHighClip = defaults.motorHigh;
      motorHighClipRpm = defaults.motorHighRpm;
    }
    if (!skidClip) skidClip = defaults.skid;
    if (!impactLightClip) impactLightClip = defaults.impactLight;
    if (!impactMediumClip) impactMediumClip = defaults.impactMedium;
    if (!impactHeavyClip) impactHeavyClip = defaults.impactHeavy;
  }
  // The sources come with the first OnEnable: a car built with its sound off (parked scenery) costs none.
  FindController();
}

void VehicleAudio::Start() {
  // The controller may have been added after this component.
  if (!controller_) FindController();
}

void VehicleAudio::FindController() {
  if (auto* c = GetComponent<VehicleController>()) {
    controller_ = c;
    // The controller raises impacts only while it is enabled; a switched-off car audio ignores them.
    c->onImpact.Subscribe(this, [this](const VehicleImpact& impact) {
      OnImpact(glm::length(impact.localVelocity), impact.position);
    });
  }
}

void VehicleAudio::ReadController() {
  VehicleController* c = controller_.get();
  if (!c) return;
  input.forwardSpeed = c->speed();
  input.maxForwardSpeed = c->maxSpeedForward;
  // A controller that does not step (switched off, or the car moved kinematically) keeps its wheels'
  // last slip: nobody drives, so no throttle and no squeal however the car was left.
  const RigidBody* body = c->rigidBody();
  if (!c->isActiveAndEnabled() || !body || body->isKinematic()) {
    input.throttle = 0.0f;
    input.tireSlip = 0.0f;
    return;
  }
  input.throttle = c->throttleInput;
  float slip = 0.0f;
  for (const Ref<WheelCollider>& w : c->wheels()) {
    if (!w || !w->state.grounded) continue;
    slip = std::max(slip, std::hypot(w->state.longitudinalSlip, w->state.lateralSlip));
  }
  input.tireSlip = slip;
}

void VehicleAudio::EnsureSources() {
  if (motorSource_ && skidSource_ && motorHighSource_) return;
  // The loops live on a child object so the car's own GetComponent<AudioSource> finds only the sources the
  // car's template put there. A copied car brings its child along and reuses it.
  Transform* child = transform().Find(kSoundObjectName);
  GameObject* holder = child ? child->gameObject() : GameObject::Create(kSoundObjectName, &transform());
  if (!child) holder->SetLayer(gameObject()->layer());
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
  MotorVoiceBudget::Get().Add(*this);
}

void VehicleAudio::OnDisable() {
  if (motorSource_) motorSource_->Stop();
  if (motorHighSource_) motorHighSource_->Stop();
  if (skidSource_) skidSource_->Stop();
  skid_ = 0.0f;
  loudness_ = 0.0f;
  motorVoiced_ = false;
  if (auto* budget = Engine::GetSystem<MotorVoiceBudget>()) budget->Remove(*this);
}

void VehicleAudio::Update() {
  // A controller added to the car after this component is picked up now and then.
  if (!controller_ && Time::frameCount() % 30 == 0) FindController();
  ReadController();
  // Follow the target revs smoothly (exponentially), in real time so a paused game does not freeze them.
  const float dt = Time::unscaledDeltaTime();
  const float rev = motor.Rev(input.forwardSpeed, input.maxForwardSpeed, input.throttle);
  rpm_ += (motor.Rpm(rev) - rpm_) * (1.0f - std::exp(-std::max(pitchResponse, 0.0f) * dt));
  // A car out of earshot gives its voices back (traffic far away would otherwise fill the device); a
  // little hysteresis keeps one at the edge from starting and stopping.
  const float distance = glm::length(transform().position() - AudioSystem::Get().listener().position);
  if (audible_ && !(distance <= maxDistance * 1.15f)) audible_ = false;
  if (!audible_ && distance < maxDistance) audible_ = true;
  const float loudness = std::clamp(volume, 0.0f, 1.0f) * motor.Volume(rev, input.throttle);
  loudness_ = audible_ ? loudness * SpatialGain(distance, minDistance, maxDistance) : 0.0f;
  UpdateMotor(loudness);
  UpdateSkid(dt);
}

void VehicleAudio::UpdateMotor(float loudness) {
  const float high = motor.HighShare(rpm_);
  const float quarter = 1.5707963f;
  struct Layer {
    AudioSource* source;
    const AudioClipPtr& clip;
    float clipRpm;
    float gain;
  };
  const Layer layers[2] = {{motorSource_.get(), motorClip, motorClipRpm, std::cos(high * quarter)},
                           {motorHighSource_.get(), motorHighClip, motorHighClipRpm, std::sin(high * quarter)}};
  const float variation = 1.0f + voiceVariation * voiceSpread_;
  for (const Layer& l : layers) {
    if (!l.source) continue;
    l.source->pitch = variation * rpm_ / std::max(l.clipRpm, 1.0f);
    l.source->volume = loudness * l.gain;
    // A layer holds a voice only while it is heard: an idling car plays its low loop alone. It starts
    // and stops at a whisper of its crossfade, so the handover never clicks.
    const bool want = audible_ && motorVoiced_ && l.gain > 1e-3f && l.clip;
    if (!want) {
      if (l.source->isPlaying()) l.source->Stop();
      continue;
    }
    // Started here rather than in OnEnable: a car assembled in one batch wakes its sound child after us.
    if (!l.source->isPlaying() && l.source->isActiveAndEnabled()) {
      l.source->clip = l.clip;
      l.source->Play();
    }
  }
}

void VehicleAudio::UpdateSkid(float dt) {
  AudioSource* s = skidSource_.get();
  if (!s) return;
  // A squeal bites in fast and lets go a little slower, as rubber does.
  const float target = skidVolume();
  const float rate = target > skid_ ? 25.0f : 8.0f;
  skid_ += (target - skid_) * (1.0f - std::exp(-rate * dt));
  if (target == 0.0f && skid_ < 0.002f) skid_ = 0.0f;
  s->volume = skid_;
  s->pitch = 0.92f + 0.16f * std::clamp((Finite(input.tireSlip) - skidSlipStart) / 10.0f, 0.0f, 1.0f);
  const bool want = skid_ > 0.001f && audible_;
  if (want && !s->isPlaying() && s->isActiveAndEnabled()) s->Play();
  if (!want && s->isPlaying()) s->Stop();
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

int VehicleAudio::voices() const {
  int n = 0;
  for (const Ref<AudioSource>& s : {motorSource_, motorHighSource_, skidSource_}) n += s && s->isPlaying() ? 1 : 0;
  return n;
}

void VehicleAudio::OnImpact(float impactSpeed, glm::vec3 position) {
  if (!isActiveAndEnabled()) return;
  float speed = std::fabs(Finite(impactSpeed));
  if (speed < impactMinSpeed) return;
  // A crash out of earshot is not worth a voice (a point sound never fades below its far gain).
  if (!(glm::length(position - AudioSystem::Get().listener().position) <= maxDistance)) return;
  // Scraping along a wall is one long crash, not a drum roll: a hit soon after a thud sounds only when
  // it is clearly harder.
  const double now = Time::time();
  if (now - lastImpactTime_ < double(impactRepeatSeconds) && speed < lastImpactSpeed_ * 1.25f) return;
  lastImpactTime_ = now;
  lastImpactSpeed_ = speed;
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
