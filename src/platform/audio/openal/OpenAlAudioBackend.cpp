/*
 * Plays clips through OpenAL, handing out buffers and sources as ids in which 0 means none.
 * OpenDevice and OpenLoopback fill an Impl with a device and a context, then pass it to the
 * private constructor. OpenAL calls act on whichever context is current, so the methods that touch
 * buffers, voices or the listener call MakeCurrent first. A clip goes through CreateBuffer, and
 * Play then attaches the result to a voice from CreateVoice.
 */
#include "platform/audio/openal/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

struct OpenAlAudioBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  void MakeCurrent() const { alcMakeContextCurrent(context); }
  // The context goes before its device and must not be current when destroyed. Either may be null,
  // so the factories can drop a half-filled Impl on failure.
  ~Impl() {
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

namespace {

/// Our left-handed world to OpenAL's right-handed one.
void ToAl(const glm::vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Both branches set the relative flag, position, velocity and rolloff, so a voice reused between
// 2D and 3D keeps none of the old values.
void Apply(ALuint source, const VoiceParams& p) {
  // std::clamp lets NaN through, so non-finite values are replaced first: volume falls back to
  // silence, pitch to normal speed. A volume of 1.7 becomes 1 and a pitch of 0 becomes 0.05.
  alSourcef(source, AL_GAIN, std::clamp(std::isfinite(p.volume) ? p.volume : 0.0f, 0.0f, 1.0f));
  alSourcef(source, AL_PITCH, std::clamp(std::isfinite(p.pitch) ? p.pitch : 1.0f, 0.05f, 8.0f));
  alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  if (p.spatial) {
    ALfloat pos[3];
    ToAl(p.position, pos);
    float minD = std::max(p.minDistance, 0.01f);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(source, AL_POSITION, pos);
    ALfloat vel[3];
    ToAl(p.velocity, vel);
    alSourcefv(source, AL_VELOCITY, vel);
    // With minD 2 and rolloff 1, a source 8 units away gets a gain of 2 / (2 + (8 - 2)) = 0.25.
    // The maximum never drops below minD: min 5 with max 3 gives 5 for both.
    alSourcef(source, AL_REFERENCE_DISTANCE, minD);
    alSourcef(source, AL_MAX_DISTANCE, std::max(p.maxDistance, minD));
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    const ALfloat zero[3] = {0, 0, 0};
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(source, AL_POSITION, zero);
    alSourcefv(source, AL_VELOCITY, zero);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

}  // namespace

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->MakeCurrent();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alGetError();
}

OpenAlAudioBackend::~OpenAlAudioBackend() = default;

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenDevice() {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    Log::Warning("Audio: no sound device, playing silently");
    return nullptr;
  }
  // No effect sends: the game uses no effects, and OpenAL Soft makes room for two sends on each of its
  // voices up front unless told (0.8 MB).
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
  impl->context = alcCreateContext(impl->device, attributes);
  if (!impl->context) {
    Log::Warning("Audio: the sound device refused a context, playing silently");
    return nullptr;
  }
  const ALCchar* deviceName = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
  Log::Info(std::string("Audio: OpenAL Soft on ") + (deviceName ? deviceName : "the default device"));
  return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback(int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->device = open(nullptr);
  if (!impl->device) return nullptr;
  // A loopback device has no hardware format to follow, so channels, sample type and rate are
  // fixed here. RenderStereo counts on stereo floats when it sizes its output.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, sampleRate, 0};
  impl->context = alcCreateContext(impl->device, attributes);
  if (!impl->context) return nullptr;
  impl->loopback = true;
  impl->renderSamples = render;
  return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

bool OpenAlAudioBackend::isLoopback() const { return impl_->loopback; }

std::vector<float> OpenAlAudioBackend::RenderStereo(int frames) {
  // Checking frames first matters because the cast to size_t would turn a negative count into a
  // huge one. 256 frames give 512 floats.
  if (!impl_->loopback || frames <= 0) return {};
  std::vector<float> out(size_t(frames) * 2);
  impl_->MakeCurrent();
  impl_->renderSamples(impl_->device, out.data(), frames);
  return out;
}

AudioBufferId OpenAlAudioBackend::CreateBuffer(const AudioClip& clip) {
  impl_->MakeCurrent();
  std::vector<int16_t> pcm(clip.sampleCount());
  // Maps 1.0 to 32767, 0.5 to 16384 and -1.0 to -32767. Samples must lie within -1 to 1 to fit 16
  // bits.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(std::lround(clip.samples()[i] * 32767.0f));
  ALuint buffer = 0;
  // OpenAL keeps an error until it is read, so an older one left here would be mistaken for a
  // failure of alGenBuffers.
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("Audio: could not create a buffer for the clip " + clip.name());
    return 0;
  }
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), clip.sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("Audio: could not upload the clip " + clip.name());
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

// OpenAL refuses to delete a buffer still attached to a source, so destroy the voices using it or
// give them another buffer first.
void OpenAlAudioBackend::DestroyBuffer(AudioBufferId buffer) {
  if (!buffer) return;
  impl_->MakeCurrent();
  alDeleteBuffers(1, &buffer);
  alGetError();
}

AudioVoiceId OpenAlAudioBackend::CreateVoice() {
  impl_->MakeCurrent();
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  return source;
}

void OpenAlAudioBackend::DestroyVoice(AudioVoiceId voice) {
  if (!voice) return;
  impl_->MakeCurrent();
  alSourceStop(voice);
  alDeleteSources(1, &voice);
  alGetError();
}

void OpenAlAudioBackend::SetVoice(AudioVoiceId voice, const VoiceParams& params) {
  if (!voice) return;
  impl_->MakeCurrent();
  Apply(voice, params);
}

void OpenAlAudioBackend::Play(AudioVoiceId voice, AudioBufferId buffer, const VoiceParams& params) {
  if (!voice || !buffer) return;
  impl_->MakeCurrent();
  // A playing or paused source rejects a new buffer, so the stop comes first. Parameters are set
  // before alSourcePlay so that the sound starts with the right volume and position.
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, ALint(buffer));
  Apply(voice, params);
  alSourcePlay(voice);
  alGetError();
}

void OpenAlAudioBackend::Stop(AudioVoiceId voice) {
  if (!voice) return;
  impl_->MakeCurrent();
  alSourceStop(voice);
}

// Acts only on playing-to-paused and paused-to-playing. Without the state checks, resuming would
// restart a voice that is already playing and revive one that has finished.
void OpenAlAudioBackend::SetPaused(AudioVoiceId voice, bool paused) {
  if (!voice) return;
  impl_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(voice);
  if (!paused && state == AL_PAUSED) alSourcePlay(voice);
}

bool OpenAlAudioBackend::IsPlaying(AudioVoiceId voice) const {
  if (!voice) return false;
  impl_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float OpenAlAudioBackend::PlaybackSeconds(AudioVoiceId voice) const {
  if (!voice) return 0.0f;
  impl_->MakeCurrent();
  ALfloat seconds = 0.0f;
  alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenAlAudioBackend::SetListener(const ListenerParams& listener) {
  impl_->MakeCurrent();
  ALfloat pos[3];
  ToAl(listener.position, pos);
  ALfloat f[3], u[3];
  ToAl(listener.forward, f);
  ToAl(listener.up, u);
  // AL_ORIENTATION takes the forward vector followed by the up vector in one array of six.
  const ALfloat orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
  alListenerfv(AL_POSITION, pos);
  ALfloat vel[3];
  ToAl(listener.velocity, vel);
  alListenerfv(AL_VELOCITY, vel);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, std::clamp(std::isfinite(listener.volume) ? listener.volume : 1.0f, 0.0f, 1.0f));
}

// Nothing to step: the device consumes samples by itself, and a loopback device moves on through
// RenderStereo.
void OpenAlAudioBackend::Advance(double) {}

// Queries the device rather than the context, so it needs no MakeCurrent. Without the extension a
// lost device can't be detected, and the answer is false.
bool OpenAlAudioBackend::lost() const {
  if (impl_->loopback || !alcIsExtensionPresent(impl_->device, "ALC_EXT_disconnect")) return false;
  ALCint connected = 1;
  alcGetIntegerv(impl_->device, ALC_CONNECTED, 1, &connected);
  return connected == 0;
}

bool OpenAlAudioBackend::IsPaused(AudioVoiceId voice) const {
  if (!voice) return false;
  impl_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PAUSED;
}
