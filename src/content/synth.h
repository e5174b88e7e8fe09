// Small sound-synthesis kit for the generated effects and music: mono float
// buffers at one rate, filters, envelopes, mixing, loop seams and the
// hand-off to a registered AudioClip.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "content/batch.h"
#include "content/noise.h"
#include "platform/math.h"

namespace rookshot::content {

inline constexpr int kSampleRate = 22050;
using Samples = std::vector<float>;

inline int SampleAt(float seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }
inline float TimeOf(size_t sample) { return static_cast<float>(sample) / kSampleRate; }
inline Samples Silence(float seconds) { return Samples(static_cast<size_t>(SampleAt(seconds)), 0.0f); }

// RBJ biquad sections, transposed direct form II.
class Biquad {
 public:
  static Biquad LowPass(float hz, float q = 0.707f);
  static Biquad HighPass(float hz, float q = 0.707f);
  static Biquad BandPass(float hz, float q);  // peak gain 1
  // Retunes in place, keeping the state (for sweeps).
  void SetLowPass(float hz, float q = 0.707f);
  void SetBandPass(float hz, float q);
  float operator()(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  void Set(float b0, float b1, float b2, float a0, float a1, float a2);
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float z1_ = 0, z2_ = 0;
};

namespace detail {
const float* SineTable();  // kSineSteps + 1 entries over one cycle
inline constexpr int kSineSteps = 4096;
}  // namespace detail

// sin(2 pi cycles) from a table: oscillators call it every sample.
inline float Sine(float cycles) {
  const float x = (cycles - std::floor(cycles)) * detail::kSineSteps;
  const int i = static_cast<int>(x);
  const float* t = detail::SineTable();
  return t[i] + (t[i + 1] - t[i]) * (x - static_cast<float>(i));
}

// A cheap tanh-like soft clip.
inline float SoftClip(float x) {
  if (x >= 3) return 1;
  if (x <= -3) return -1;
  return x * (27 + x * x) / (27 + 9 * x * x);
}

// The per-sample factor of an exp(-t / tau) decay.
inline float DecayStep(float tau) { return std::exp(-1.0f / (tau * kSampleRate)); }

// exp(-t / tau) decay, and a linear attack over `attack` seconds before it.
inline float Decay(float t, float tau, float attack = 0.0f) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Adds `source` times `gain` into `target` from `atSeconds`, growing it.
void MixInto(Samples& target, const Samples& source, float atSeconds, float gain = 1.0f);
// Scales so the largest magnitude is `peak`.
void Normalize(Samples& samples, float peak);
// Short fades at both ends, so one-shots start and stop at rest.
void FadeEnds(Samples& samples, float inSeconds, float outSeconds);
// The first `length` samples of a longer take, its overhang cross-faded
// (equal power) into the start, so the loop has no seam.
Samples CrossfadeLoop(const Samples& take, size_t length);
// A resonant "ting" of metal: a few inharmonic partials.
Samples Ring(float seconds, std::initializer_list<float> partialsHz, float tau, uint32_t seed);

// The frequency of a MIDI note.
inline float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// A mono clip.
void AddClip(Batch& batch, std::string name, Samples samples);
// A mono clip of several takes, padded with silence to the longest; each
// play of it sounds one take (AudioClip).
void AddTakes(Batch& batch, std::string name, const std::vector<Samples>& takes);
// Played `ratio` times as fast (linear interpolation): up in pitch and
// shorter above 1, down and longer below.
Samples Repitch(const Samples& samples, float ratio);

}  // namespace rookshot::content
