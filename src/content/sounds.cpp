// Index
//   - Building blocks: noise bursts, thumps, clicks, a crow's caw
//   - Rifle: shot with its distance tail, bolt, reload, shell
//   - Flight and hits: whiz, body, head, ground
//   - Crows: calls and death cries
//   - Interface click
//   - Wind: a bed and a gust layer a field, loops of unrelated lengths
//
// Every effect is mono at kSampleRate, normalised below full scale, and
// faded at its ends so it starts and stops at rest.
#include "content/sounds.h"

#include <cmath>

#include "content/synth.h"

namespace rookshot::content {
namespace {

constexpr float kPeak = 0.89f;

// ---- Building blocks -------------------------------------------------------

// Filtered white noise under an exponential decay.
Samples Burst(float seconds, float tau, Biquad filter, uint32_t seed, float attack = 0.0005f) {
  Samples out = Silence(seconds);
  Rng rng(seed);
  const float step = DecayStep(tau);
  const size_t rise = static_cast<size_t>(SampleAt(attack)) + 1;
  float level = 1;
  for (size_t i = 0; i < out.size(); ++i) {
    const float env = i < rise ? static_cast<float>(i) / static_cast<float>(rise) : (level *= step);
    out[i] = filter(rng.Signed()) * env;
  }
  return out;
}

// A falling sine: the low body of a blow.
Samples Thump(float seconds, float fromHz, float toHz, float tau) {
  Samples out = Silence(seconds);
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(i);
    const float hz = toHz + (fromHz - toHz) * std::exp(-t / (tau * 0.5f));
    phase += hz / kSampleRate;
    out[i] = Sine(phase) * Decay(t, tau, 0.002f);
  }
  return out;
}

// A metal click: a tick of noise and a short ring.
Samples Click(float pitch, uint32_t seed, float tau = 0.012f) {
  Samples out = Burst(0.08f, 0.002f, Biquad::BandPass(3500 * pitch, 1.2f), seed);
  MixInto(out, Ring(0.08f, {2100 * pitch, 3350 * pitch, 5230 * pitch}, tau, seed + 1), 0, 0.35f);
  return out;
}

// Noise swelling and fading: parts sliding on each other.
Samples Scrape(float seconds, float hz, uint32_t seed) {
  Samples out = Silence(seconds);
  Rng rng(seed);
  Biquad band = Biquad::BandPass(hz, 2.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(out.size());
    const float grain = 0.6f + 0.4f * std::sin(u * 70.0f + 3.0f * std::sin(u * 13.0f));
    out[i] = band(rng.Signed()) * std::sin(u * Mathf::kPi) * grain;
  }
  return out;
}

struct CawShape {
  float seconds;
  float fromHz;
  float toHz;
  float rasp;  // 0 clean .. 1 harsh
  uint32_t seed;
};

// A crow's caw: a buzzy pulse train, roughened, through two formants.
Samples Caw(const CawShape& shape) {
  Samples out = Silence(shape.seconds);
  Rng rng(shape.seed);
  Biquad low = Biquad::BandPass(1250, 2.5f);
  Biquad high = Biquad::BandPass(2500, 3.5f);
  Biquad body = Biquad::LowPass(3800);
  Biquad jitterFilter = Biquad::LowPass(60);
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(i);
    const float u = t / shape.seconds;
    // Pitch rises briefly, then falls to the end.
    const float hz = shape.fromHz + (shape.toHz - shape.fromHz) * u + 40.0f * std::sin(u * Mathf::kPi);
    const float jitter = jitterFilter(rng.Signed()) * 6.0f * shape.rasp;
    phase += (hz * (1.0f + 0.04f * jitter)) / kSampleRate;
    phase -= std::floor(phase);
    const float pulse = phase < 0.3f ? 1.0f - phase / 0.15f : -0.4f;
    const float rough = 1.0f + shape.rasp * 0.6f * Sine(82.0f * t + jitter * 0.16f);
    const float src = body(pulse * rough + rng.Signed() * 0.35f * shape.rasp);
    const float env = SmoothStep(0.0f, 0.04f, u) * (1.0f - SmoothStep(0.7f, 1.0f, u));
    out[i] = (low(src) * 1.2f + high(src) * 0.9f + src * 0.15f) * env;
  }
  return out;
}

// Wing flaps of a struggling bird: soft low bursts.
Samples Flutter(float seconds, float rateHz, uint32_t seed) {
  Samples out = Silence(seconds);
  const int flaps = static_cast<int>(seconds * rateHz);
  for (int k = 0; k < flaps; ++k) {
    const float gain = 1.0f - static_cast<float>(k) / static_cast<float>(flaps);
    MixInto(out, Burst(0.09f, 0.025f, Biquad::BandPass(700, 0.8f), seed + k, 0.01f), static_cast<float>(k) / rateHz,
            gain);
  }
  out.resize(static_cast<size_t>(SampleAt(seconds)));
  return out;
}

void Finish(Batch& batch, const char* name, Samples samples, float fadeOut = 0.01f) {
  FadeEnds(samples, 0.0005f, fadeOut);
  Normalize(samples, kPeak);
  AddClip(batch, name, std::move(samples));
}

// ---- Rifle -----------------------------------------------------------------

void RifleShot(Batch& batch) {
  // A supersonic crack, the muzzle's blast and boom, then the shot rolling
  // away over the land: a long low tail with late reflections.
  constexpr float kSeconds = 2.2f;
  Samples shot = Silence(kSeconds);
  const Samples crack = Burst(0.05f, 0.004f, Biquad::HighPass(1800), 1);
  const Samples blast = Burst(0.3f, 0.05f, Biquad::BandPass(650, 0.6f), 2, 0.001f);
  const Samples boom = Thump(0.5f, 130, 38, 0.12f);
  MixInto(shot, crack, 0, 0.9f);
  MixInto(shot, blast, 0.002f, 1.0f);
  MixInto(shot, boom, 0.0f, 0.9f);
  Samples tail = Silence(kSeconds);
  Rng rng(3);
  Biquad low = Biquad::LowPass(380, 0.6f);
  for (size_t i = 0; i < tail.size(); ++i) {
    const float t = TimeOf(i);
    tail[i] = low(rng.Signed()) * SmoothStep(0.0f, 0.05f, t) * std::exp(-t / 0.55f);
  }
  MixInto(shot, tail, 0.01f, 0.9f);
  Samples echo = blast;
  Biquad dull = Biquad::LowPass(900);
  for (float& s : echo) s = dull(s);
  for (const auto& [delay, gain] : {std::pair{0.31f, 0.3f}, std::pair{0.62f, 0.18f}, std::pair{1.05f, 0.1f}}) {
    MixInto(shot, echo, delay, gain);
  }
  shot.resize(static_cast<size_t>(SampleAt(kSeconds)));
  for (float& s : shot) s = SoftClip(s * 1.6f);
  Finish(batch, "rifle_shot", std::move(shot), 0.2f);
}

void BoltAndReload(Batch& batch) {
  Samples start = Silence(0.38f);
  MixInto(start, Click(1.0f, 10), 0.0f);
  MixInto(start, Scrape(0.2f, 2600, 11), 0.07f, 0.4f);
  MixInto(start, Click(0.8f, 12, 0.02f), 0.28f, 0.8f);
  Finish(batch, "bolt_start", std::move(start));

  Samples end = Silence(0.34f);
  MixInto(end, Scrape(0.12f, 2300, 13), 0.0f, 0.4f);
  MixInto(end, Thump(0.1f, 260, 150, 0.025f), 0.12f, 0.7f);
  MixInto(end, Click(0.9f, 14), 0.12f, 0.8f);
  MixInto(end, Click(1.15f, 15), 0.24f, 0.6f);
  Finish(batch, "bolt_end", std::move(end));

  Samples out = Silence(0.46f);
  MixInto(out, Click(1.2f, 16), 0.0f, 0.7f);
  MixInto(out, Scrape(0.26f, 1700, 17), 0.05f, 0.5f);
  MixInto(out, Thump(0.12f, 180, 110, 0.03f), 0.32f, 0.3f);
  Finish(batch, "reload_start", std::move(out));

  Samples in = Silence(0.42f);
  MixInto(in, Scrape(0.14f, 1900, 18), 0.0f, 0.45f);
  MixInto(in, Thump(0.12f, 200, 120, 0.03f), 0.15f, 0.8f);
  MixInto(in, Click(0.85f, 19, 0.02f), 0.15f, 0.9f);
  MixInto(in, Click(1.1f, 20), 0.23f, 0.5f);
  Finish(batch, "reload_end", std::move(in));
}

void ShellDrop(Batch& batch) {
  // A brass case bouncing on hard ground, each bounce quieter and sooner.
  Samples out = Silence(0.6f);
  const float times[] = {0.0f, 0.15f, 0.26f, 0.33f, 0.375f, 0.405f};
  float gain = 1.0f;
  uint32_t seed = 30;
  for (float t : times) {
    MixInto(out, Ring(0.12f, {3150, 4720, 6910, 8400}, 0.035f, seed++), t, gain);
    gain *= 0.62f;
  }
  Finish(batch, "shell_drop", std::move(out));
}

// ---- Flight and hits --------------------------------------------------------

void BulletWhiz(Batch& batch) {
  // A bullet passing close: a falling whistle inside a noise swell.
  constexpr float kSeconds = 0.55f;
  Samples out = Silence(kSeconds);
  Rng rng(40);
  Biquad band;
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float u = TimeOf(i) / kSeconds;
    const float pass = 1.0f / (1.0f + std::exp((u - 0.4f) * 14.0f));
    const float hz = 520 + 900 * pass;
    if (i % 32 == 0) band.SetBandPass(900 + 1800 * pass, 2.5f);
    phase += hz / kSampleRate;
    const float arc = std::sin(Mathf::kPi * std::min(u * 1.25f, 1.0f));
    out[i] = (band(rng.Signed()) * 1.4f + 0.3f * Sine(phase)) * arc * arc;
  }
  Finish(batch, "bullet_whiz", std::move(out));
}

void Hits(Batch& batch) {
  // Into the body: a dull thump and a puff of feathers.
  Samples body = Silence(0.34f);
  MixInto(body, Thump(0.3f, 120, 55, 0.06f), 0, 1.0f);
  MixInto(body, Burst(0.12f, 0.03f, Biquad::LowPass(900), 41), 0, 0.6f);
  MixInto(body, Burst(0.3f, 0.09f, Biquad::HighPass(3200), 42, 0.01f), 0.01f, 0.18f);
  Finish(batch, "hit_body", std::move(body));

  // The head: a sharp crack over a lighter thump.
  Samples head = Silence(0.3f);
  MixInto(head, Burst(0.05f, 0.006f, Biquad::BandPass(2800, 0.9f), 43), 0, 1.0f);
  MixInto(head, Thump(0.25f, 170, 80, 0.04f), 0, 0.7f);
  MixInto(head, Burst(0.28f, 0.08f, Biquad::HighPass(3500), 44, 0.01f), 0.01f, 0.15f);
  Finish(batch, "hit_head", std::move(head));

  // Into the ground: a thud and a scatter of falling grit.
  Samples ground = Silence(0.5f);
  MixInto(ground, Burst(0.3f, 0.07f, Biquad::LowPass(500), 45), 0, 1.0f);
  MixInto(ground, Thump(0.2f, 90, 50, 0.05f), 0, 0.5f);
  Rng rng(46);
  for (int k = 0; k < 14; ++k) {
    const float t = 0.03f + 0.3f * rng.Unit() * rng.Unit();
    MixInto(ground, Burst(0.01f, 0.002f, Biquad::BandPass(rng.Range(2000, 4500), 1.5f), 47 + k), t,
            0.25f * (1.0f - t * 2.0f));
  }
  Finish(batch, "impact_ground", std::move(ground));
}

// ---- Crows -----------------------------------------------------------------

// Each clip entry holds several takes (AudioClip): different calls, each a
// little off the others in pitch, so the same entry played every few
// seconds never sounds twice alike in a row.
constexpr int kCallTakes = 6;

// A run of caws from one bird, with the odd answer from a farther one.
Samples CallRun(Rng& rng, int caws, float hz, float rasp, float gap, uint32_t seed) {
  Samples out = Silence(0.1f);
  float at = 0;
  for (int k = 0; k < caws; ++k) {
    const float seconds = rng.Range(0.22f, 0.36f);
    const float from = hz * rng.Range(0.95f, 1.08f);
    const float to = from * rng.Range(0.72f, 0.86f);
    Samples caw = Caw({seconds, from, to, rasp * rng.Range(0.85f, 1.15f), seed + static_cast<uint32_t>(k)});
    out.resize(std::max(out.size(), static_cast<size_t>(SampleAt(at + seconds)) + 1), 0.0f);
    MixInto(out, caw, at, rng.Range(0.8f, 1.0f));
    at += seconds + gap * rng.Range(0.7f, 1.3f);
  }
  return out;
}

void CallTakes(Batch& batch, const char* name, float hz, float rasp, float gap, int fewest, int most, uint32_t seed) {
  std::vector<Samples> takes;
  Rng rng(seed);
  for (int t = 0; t < kCallTakes; ++t) {
    const int caws = fewest + static_cast<int>(rng.Next() % static_cast<uint32_t>(most - fewest + 1));
    Samples take = CallRun(rng, caws, hz, rasp, gap, seed * 16 + static_cast<uint32_t>(t) * 5);
    // Now and then a second crow answers, softer and lower, from farther off.
    if (rng.Unit() < 0.45f) {
      Samples answer = CallRun(rng, 1, hz * 0.86f, rasp + 0.2f, gap,
                               seed * 16 + static_cast<uint32_t>(t) * 5 + 3);
      const float at = TimeOf(take.size()) + rng.Range(0.05f, 0.2f);
      take.resize(take.size() + static_cast<size_t>(SampleAt(at - TimeOf(take.size()))) + answer.size(), 0.0f);
      Biquad far = Biquad::LowPass(2200);  // distance takes the top off
      for (float& x : answer) x = far(x);
      MixInto(take, answer, at, 0.4f);
    }
    take = Repitch(take, rng.Range(0.94f, 1.07f));
    FadeEnds(take, 0.0005f, 0.02f);
    Normalize(take, kPeak * rng.Range(0.85f, 1.0f));
    takes.push_back(std::move(take));
  }
  AddTakes(batch, name, takes);
}

void CrowCalls(Batch& batch) {
  // The near crow: clear, quick runs. The other: hoarse and slower.
  CallTakes(batch, "crow_call_1", 520, 0.45f, 0.14f, 2, 3, 60);
  CallTakes(batch, "crow_call_2", 450, 0.72f, 0.2f, 1, 2, 64);
}

void CrowDeaths(Batch& batch) {
  std::vector<Samples> strangled;
  std::vector<Samples> shocked;
  Rng rng(70);
  for (int t = 0; t < 3; ++t) {
    const auto seed = 70u + static_cast<uint32_t>(t) * 8;
    // A strangled, falling caw, then the wings beating out.
    Samples one = Silence(1.1f);
    MixInto(one, Caw({rng.Range(0.48f, 0.6f), rng.Range(620, 700), rng.Range(280, 330), 0.95f, seed}), 0, 1.0f);
    MixInto(one, Flutter(0.55f, rng.Range(8, 11), seed + 1), rng.Range(0.4f, 0.5f), 0.35f);
    one = Repitch(one, rng.Range(0.95f, 1.05f));
    FadeEnds(one, 0.0005f, 0.05f);
    Normalize(one, kPeak);
    strangled.push_back(std::move(one));

    // Two shocked squawks and a long failing one.
    Samples two = Silence(0.95f);
    MixInto(two, Caw({0.12f, rng.Range(690, 750), 640, 0.8f, seed + 2}), 0, 0.9f);
    MixInto(two, Caw({0.12f, rng.Range(670, 730), 600, 0.8f, seed + 3}), rng.Range(0.14f, 0.19f), 0.9f);
    MixInto(two, Caw({rng.Range(0.4f, 0.5f), 620, rng.Range(220, 270), 1.0f, seed + 4}), 0.34f, 1.0f);
    two = Repitch(two, rng.Range(0.95f, 1.05f));
    FadeEnds(two, 0.0005f, 0.05f);
    Normalize(two, kPeak);
    shocked.push_back(std::move(two));
  }
  AddTakes(batch, "crow_death_1", strangled);
  AddTakes(batch, "crow_death_2", shocked);
}

// ---- Interface -------------------------------------------------------------

void UiClick(Batch& batch) {
  // Short and soft: a wooden tick with a touch of tone, no ring.
  Samples out = Silence(0.06f);
  MixInto(out, Burst(0.02f, 0.0015f, Biquad::BandPass(3200, 1.0f), 80), 0, 0.8f);
  MixInto(out, Thump(0.05f, 1500, 1150, 0.01f), 0, 0.5f);
  FadeEnds(out, 0.0005f, 0.01f);
  Normalize(out, 0.6f);
  AddClip(batch, "click", std::move(out));
}

// ---- Wind ------------------------------------------------------------------
// Each field's wind is two loops of lengths with no common measure, played
// together: a steady bed and a layer of gusts. Each loop's gusts follow
// sines with whole cycles per loop, its noise cross-faded at the seam; the
// two together only line up again after hours, so a level never hears the
// same stretch of wind twice.

float Gust(float u, float phase) {  // u: loops
  return 0.55f + 0.25f * Sine(2 * u + phase) + 0.14f * Sine(5 * u + 2 * phase) + 0.06f * Sine(11 * u);
}

struct WindShape {
  const char* name;
  float seconds;    // the loop's length
  float swing;      // how far the gusts move it: 0 steady .. 1 full
  float lowHz;      // cutoff of the broad rush, moved by the gusts
  float rush;       // its level
  float whistleHz;  // centre of a resonant whistle; 0 for none
  float whistle;
  float rustle;  // leaves: high noise in quick flurries
  uint32_t seed;
};

void Wind(Batch& batch, const WindShape& shape) {
  const size_t length = static_cast<size_t>(SampleAt(shape.seconds));
  Samples take(length + static_cast<size_t>(SampleAt(1.5f)));
  Rng rng(shape.seed);
  Biquad rush;
  Biquad whistle;
  Biquad rustle = Biquad::HighPass(2500);
  Biquad flurry = Biquad::LowPass(6);
  for (size_t i = 0; i < take.size(); ++i) {
    const float u = static_cast<float>(i % length) / static_cast<float>(length);
    const float g = 1 + shape.swing * (Gust(u, static_cast<float>(shape.seed % 7) / 7.0f) - 1);
    if (i % 64 == 0) {
      rush.SetLowPass(shape.lowHz * (0.6f + 0.8f * g), 0.9f);
      if (shape.whistleHz > 0) whistle.SetBandPass(shape.whistleHz * (0.8f + 0.4f * g), 9.0f);
    }
    float s = rush(rng.Signed()) * shape.rush * g;
    if (shape.whistleHz > 0) s += whistle(rng.Signed()) * shape.whistle * g * g;
    if (shape.rustle > 0) {
      const float f = std::max(0.0f, flurry(rng.Signed()) * 12.0f);
      s += rustle(rng.Signed()) * shape.rustle * g * f;
    }
    take[i] = s;
  }
  Samples loop = CrossfadeLoop(take, length);
  Normalize(loop, 0.5f);
  AddClip(batch, shape.name, std::move(loop));
}

}  // namespace

Batch MakeSounds() {
  Batch batch;
  RifleShot(batch);
  BoltAndReload(batch);
  ShellDrop(batch);
  BulletWhiz(batch);
  Hits(batch);
  CrowCalls(batch);
  CrowDeaths(batch);
  UiClick(batch);
  Wind(batch, {"wind_farm", 5.31f, 0.35f, 420, 1.0f, 900, 0.2f, 0.0f, 91});
  Wind(batch, {"wind_farm_gusts", 7.73f, 1.0f, 520, 0.9f, 1100, 0.3f, 0.0f, 94});
  Wind(batch, {"wind_wood", 5.57f, 0.35f, 300, 0.8f, 0, 0, 0.3f, 92});
  Wind(batch, {"wind_wood_gusts", 8.11f, 1.0f, 380, 0.7f, 0, 0, 0.5f, 95});
  Wind(batch, {"wind_village", 5.43f, 0.35f, 360, 0.8f, 720, 0.45f, 0.0f, 93});
  Wind(batch, {"wind_village_gusts", 7.97f, 1.0f, 460, 0.8f, 860, 0.5f, 0.0f, 96});
  return batch;
}

}  // namespace rookshot::content
