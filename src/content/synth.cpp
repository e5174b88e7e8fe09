/*
 * Builds mono sample buffers that generated sounds are assembled from, then hands the finished
 * ones to a batch as audio clips. Oscillators read one shared sine table, built on first use,
 * while every filter keeps its own running state and has to be fed samples in order. Buffers are
 * plain vectors that are changed in place by mixing, levelling and fading, or returned new by
 * looping, ringing and repitching. Scaling or fading comes after mixing, since a later mix would
 * change the peak or the ends again.
 */
#include "content/synth.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/assets.h"

namespace rookshot::content {

// The extra last entry repeats the cycle's start, so Sine can read t[i + 1] at i = 4095 without a
// wrap test.
const float* detail::SineTable() {
  // Not a vector: a background maker may still read it while statics are
  // torn down at exit.
  static const std::array<float, kSineSteps + 1> table = [] {
    std::array<float, kSineSteps + 1> t{};
    for (int i = 0; i <= kSineSteps; ++i) t[i] = std::sin(2 * Mathf::kPi * static_cast<float>(i) / kSineSteps);
    return t;
  }();
  return table.data();
}

// Dividing by a0 here spares the per-sample operator a division. z1_ and z2_ are left alone, which
// lets a sweep retune mid-sound without a click from cleared state.
void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::SetLowPass(float hz, float q) {
  // The cutoff is held to 0.45 of the rate, 9922.5 Hz, so w stays below pi, where sin(w) and with
  // it alpha would vanish.
  const float w = 2 * Mathf::kPi * std::min(hz, kSampleRate * 0.45f) / kSampleRate;
  const float alpha = std::sin(w) / (2 * q);
  const float c = std::cos(w);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(float hz, float q) {
  const float w = 2 * Mathf::kPi * std::min(hz, kSampleRate * 0.45f) / kSampleRate;
  const float alpha = std::sin(w) / (2 * q);
  const float c = std::cos(w);
  Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::LowPass(float hz, float q) {
  Biquad f;
  f.SetLowPass(hz, q);
  return f;
}

Biquad Biquad::HighPass(float hz, float q) {
  Biquad f;
  const float w = 2 * Mathf::kPi * std::min(hz, kSampleRate * 0.45f) / kSampleRate;
  const float alpha = std::sin(w) / (2 * q);
  const float c = std::cos(w);
  f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  return f;
}

Biquad Biquad::BandPass(float hz, float q) {
  Biquad f;
  f.SetBandPass(hz, q);
  return f;
}

void MixInto(Samples& target, const Samples& source, float atSeconds, float gain) {
  // A negative start is moved to sample 0; the source's head is not trimmed.
  const size_t at = static_cast<size_t>(std::max(0, SampleAt(atSeconds)));
  if (target.size() < at + source.size()) target.resize(at + source.size(), 0.0f);
  for (size_t i = 0; i < source.size(); ++i) target[at + i] += source[i] * gain;
}

void Normalize(Samples& samples, float peak) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::fabs(s));
  // An empty or silent buffer has no peak to divide by and is left as it is.
  if (top <= 0) return;
  const float k = peak / top;
  for (float& s : samples) s *= k;
}

void FadeEnds(Samples& samples, float inSeconds, float outSeconds) {
  // Both fades are capped at the buffer's length; on a short buffer they overlap and multiply. A
  // zero-length fade skips its loop, so nothing divides by zero.
  const size_t in = std::min(samples.size(), static_cast<size_t>(SampleAt(inSeconds)));
  const size_t out = std::min(samples.size(), static_cast<size_t>(SampleAt(outSeconds)));
  for (size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

Samples CrossfadeLoop(const Samples& take, size_t length) {
  // The take must hold at least `length` samples, or this range and the unsigned subtraction below
  // both go wrong.
  Samples loop(take.begin(), take.begin() + static_cast<std::ptrdiff_t>(length));
  const size_t overlap = std::min(take.size() - length, length);
  for (size_t i = 0; i < overlap; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(overlap);
    // At i = 0 the loop's start is the take just past its end: no seam.
    loop[i] = take[i] * std::sin(w * Mathf::kPi / 2) + take[length + i] * std::cos(w * Mathf::kPi / 2);
  }
  return loop;
}

Samples Ring(float seconds, std::initializer_list<float> partialsHz, float tau, uint32_t seed) {
  Samples out = Silence(seconds);
  Rng rng(seed);
  float weight = 1.0f;
  for (float hz : partialsHz) {
    const float phase = rng.Unit();
    // Each partial draws its phase, then its decay, from one seeded generator, so reordering the
    // draws or the partials changes the sound.
    const float step = DecayStep(tau * rng.Range(0.6f, 1.2f));
    float level = weight;
    for (size_t i = 0; i < out.size(); ++i) {
      out[i] += level * Sine(hz * TimeOf(i) + phase) * std::min(1.0f, TimeOf(i) / 0.0005f);
      level *= step;
    }
    weight *= 0.7f;
  }
  return out;
}

void AddClip(Batch& batch, std::string name, Samples samples) {
  batch.Make<AudioClip>(std::move(name), kSampleRate, 1, std::move(samples));
}

void AddTakes(Batch& batch, std::string name, const std::vector<Samples>& takes) {
  size_t longest = 0;
  for (const Samples& take : takes) longest = std::max(longest, take.size());
  Samples all;
  all.reserve(longest * takes.size());
  for (const Samples& take : takes) {
    all.insert(all.end(), take.begin(), take.end());
    // Equal slots let the clip be split by take count alone: takes of 300 and 500 samples become
    // 1000 samples in two slots.
    all.resize(all.size() + longest - take.size(), 0.0f);
  }
  batch.Make<AudioClip>(std::move(name), kSampleRate, 1, std::move(all), static_cast<int>(takes.size()));
}

Samples Repitch(const Samples& samples, float ratio) {
  if (samples.empty() || ratio <= 0) return samples;
  // 101 samples give 51 at ratio 2 and 201 at ratio 0.5, as both end samples count.
  const auto count = static_cast<size_t>(static_cast<float>(samples.size() - 1) / ratio) + 1;
  Samples out(count);
  for (size_t i = 0; i < count; ++i) {
    const float at = static_cast<float>(i) * ratio;
    const auto k = std::min(static_cast<size_t>(at), samples.size() - 1);
    const float f = at - static_cast<float>(k);
    out[i] = k + 1 < samples.size() ? samples[k] + (samples[k + 1] - samples[k]) * f : samples[k];
  }
  return out;
}

}  // namespace rookshot::content
