// Looking at a synthesised sound without a speaker: loudness figures, its spectrum's centre, how cleanly a
// loop joins, a WAV file to listen to and a spectrogram picture.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

struct ClipStats {
  float seconds = 0;
  float peak = 0;             // largest magnitude
  float rms = 0;              // over the whole clip
  float centroidHz = 0;       // energy-weighted mean frequency
  float lowShare = 0;         // share of energy below 250 Hz
  float highShare = 0;        // share of energy above 4 kHz
  float loopSeam = 0;         // |last → first sample step| over the clip's largest step; at most 1 for a clean loop
};

class ClipInspector {
 public:
  static ClipStats Measure(const AudioClip& clip);
  /// RMS of the stretch of `seconds` from `startSeconds` counting only what lies between loHz and hiHz.
  static float BandRms(const AudioClip& clip, float startSeconds, float seconds, float loHz, float hiHz);
  /// How often that stretch repeats itself, between minHz and maxHz (a motor's firing rate, a siren's
  /// pitch), heard below 2.5 × maxHz so that a higher tone on top does not count; 0 when nothing repeats.
  static float RepetitionHz(const AudioClip& clip, float startSeconds, float seconds, float minHz, float maxHz);
  /// 16-bit PCM mono WAV, written to a temporary file and renamed into place. False on failure.
  static bool WriteWav(const AudioClip& clip, const std::string& path);
  /// A PNG spectrogram: time to the right, 0 to 11 kHz upwards, 80 dB below its loudest point. False on failure.
  static bool WriteSpectrogram(const AudioClip& clip, const std::string& path);
};
