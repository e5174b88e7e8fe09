// A tiny sequencer: notes on a bar grid, a handful of voices (pad, pluck,
// lead, bass, drums), a small room reverb.
//
// Seamless loops: every note is added into a circular buffer one loop long,
// so a tail running past the end comes back in at the start exactly as it
// would in endless playback; the reverb runs over two passes of the loop
// and keeps the second, whose start already holds the first pass's tail.
#include "content/music.h"

#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "content/parallel.h"
#include "content/synth.h"

namespace rookshot::content {
namespace {

// Renders the two looping music tracks from note lists built in code. MakeMusic runs MenuTheme and
// PlayTheme side by side; each turns chord tables and patterns into timed notes and hands them to
// RenderLoop. There Play picks a synth voice for a note, the result is mixed into a dry loop at
// the note's start and gain, and Room adds reverb before the level is set. Pitches are MIDI
// numbers and times are seconds until RenderLoop converts them to samples. The voices keep no
// state between notes, which is what lets RenderLoop reuse a rendered note.
enum class Voice { kPad, kPluck, kLead, kBass, kKick, kHat, kSnare };

// One event for RenderLoop. The start must not be negative, since it is cast to an unsigned sample
// index; a start past the loop's end wraps round.
struct Note {
  Voice voice;
  float start;    // seconds into the loop
  // Pad, lead and bass add a release after this time, a pluck rings for at least 1.2 s whatever it
  // says, and drums ignore it.
  float seconds;  // held for
  int midi;
  float gain;
};

// Phase counts cycles, not radians, and need not be wrapped first: 1.25 gives 2 * 0.25 - 1 = -0.5.
float SawAt(float phase) { return 2.0f * (phase - std::floor(phase)) - 1.0f; }

// ---- Voices ----------------------------------------------------------------

Samples Pad(const Note& n) {
  constexpr float kRelease = 0.9f;
  Samples out = Silence(n.seconds + kRelease);
  const float hz = NoteHz(n.midi);
  const std::array<float, 3> detune{0.996f, 1.0f, 1.0045f};
  // Staggered starting phases keep the three saws from jumping together on the first sample.
  std::array<float, 3> phase{0.0f, 0.33f, 0.71f};
  Biquad soft = Biquad::LowPass(1300, 0.6f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(i);
    float s = 0;
    for (size_t k = 0; k < 3; ++k) {
      phase[k] += hz * detune[k] / kSampleRate;
      s += SawAt(phase[k]);
    }
    // The sine runs an octave below the middle saw. That is why the phases are left to grow:
    // wrapping phase[1] at 1 would make its half jump by half a cycle.
    s = s / 3.0f + 0.5f * Sine(phase[1] * 0.5f);
    const float env =
        std::min(1.0f, t / 0.35f) * (t < n.seconds ? 1.0f : std::exp(-(t - n.seconds) / (kRelease * 0.3f)));
    // The release has a time constant of 0.27 s, so the level is down to about 4% when the 0.9 s
    // tail ends.
    out[i] = soft(s) * env;
  }
  return out;
}

Samples Pluck(const Note& n) {
  // Karplus-Strong: a burst of noise recirculating through a soft average.
  const float seconds = std::max(n.seconds, 1.2f);
  Samples out = Silence(seconds);
  // The delay line is a whole number of samples long, so pitch is rounded to it, more coarsely for
  // high notes. It must come to at least 1, or the line would be empty.
  const size_t period = static_cast<size_t>(std::lround(kSampleRate / NoteHz(n.midi)));
  std::vector<float> line(period);
  // Seeding from the note makes each pitch repeat the same burst, so renders are repeatable.
  Rng rng(static_cast<uint32_t>(n.midi * 131));
  Biquad warm = Biquad::LowPass(2500);
  for (float& s : line) s = warm(rng.Signed());
  size_t at = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t next = at + 1 == period ? 0 : at + 1;
    const float s = line[at];
    // line[next] still holds the previous trip's value, so the average softens the tone a little
    // on each trip, while 0.996 makes the whole string die away.
    line[at] = 0.5f * (s + line[next]) * 0.996f;
    at = next;
    out[i] = s;
  }
  // The string may still be sounding when the buffer ends, so it is faded rather than cut off with
  // a click.
  FadeEnds(out, 0.002f, 0.1f);
  return out;
}

Samples Lead(const Note& n) {
  // A breathy flute: sine and a little octave, vibrato coming in late.
  constexpr float kRelease = 0.35f;
  Samples out = Silence(n.seconds + kRelease);
  const float hz = NoteHz(n.midi);
  Rng rng(static_cast<uint32_t>(n.midi));
  Biquad breath = Biquad::BandPass(hz * 2, 4.0f);
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(i);
    const float vibrato = 1.0f + 0.006f * Sine(5.2f * t) * SmoothStep(0.2f, 0.6f, t);
    phase += hz * vibrato / kSampleRate;
    const float s = Sine(phase) + 0.18f * Sine(2 * phase) + 0.25f * breath(rng.Signed());
    // The held part sinks from 1 to 0.8 and the release starts from 0.8, so there is no step
    // between them. A hold of zero goes straight to the release and never divides by it.
    const float env = std::min(1.0f, t / 0.06f) *
                      (t < n.seconds ? 1.0f - 0.2f * t / n.seconds : 0.8f * std::exp(-(t - n.seconds) / 0.1f));
    out[i] = s * env;
  }
  return out;
}

Samples Bass(const Note& n) {
  Samples out = Silence(n.seconds + 0.12f);
  const float hz = NoteHz(n.midi);
  float phase = 0;
  float body = 1;
  float release = 1;
  const float bodyStep = DecayStep(0.45f);
  const float releaseStep = DecayStep(0.03f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(i);
    phase += hz / kSampleRate;
    const float s = SoftClip(1.8f * Sine(phase)) + 0.2f * Sine(2 * phase);
    body *= bodyStep;
    // The release multiplies on top of the body decay, so a note let go late fades from wherever
    // the body has already fallen to.
    if (t >= n.seconds) release *= releaseStep;
    out[i] = s * std::min(1.0f, t / 0.006f) * body * release;
  }
  return out;
}

// Reads only the voice: length, pitch and noise seed are fixed, so every hit of a drum is
// identical before gain.
Samples Drum(const Note& n) {
  Samples out;
  switch (n.voice) {
    case Voice::kKick: {
      out = Silence(0.4f);
      float phase = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        // The pitch drops from 120 Hz towards 45 Hz; after 0.03 s it is at about 73 Hz.
        phase += (45.0f + 75.0f * std::exp(-t / 0.03f)) / kSampleRate;
        out[i] = Sine(phase) * Decay(t, 0.16f, 0.002f);
      }
      break;
    }
    case Voice::kHat: {
      out = Silence(0.08f);
      Rng rng(997);
      Biquad bright = Biquad::HighPass(6500);
      for (size_t i = 0; i < out.size(); ++i) out[i] = bright(rng.Signed()) * Decay(TimeOf(i), 0.02f);
      break;
    }
    // The snare, and also the sound of any voice that Play does not list and this switch does not
    // name.
    default: {
      out = Silence(0.25f);
      Rng rng(991);
      Biquad band = Biquad::BandPass(1800, 0.8f);
      float phase = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        phase += 190.0f / kSampleRate;
        out[i] = band(rng.Signed()) * Decay(t, 0.07f) * 1.5f + 0.5f * Sine(phase) * Decay(t, 0.04f);
      }
      break;
    }
  }
  return out;
}

Samples Play(const Note& n) {
  switch (n.voice) {
    case Voice::kPad:
      return Pad(n);
    case Voice::kPluck:
      return Pluck(n);
    case Voice::kLead:
      return Lead(n);
    case Voice::kBass:
      return Bass(n);
    default:
      return Drum(n);
  }
}

// ---- Loop rendering --------------------------------------------------------

// A Schroeder room: four damped combs in parallel, two all-passes after.
class Room {
 public:
  // The lines must have their full length before the first sample, because the call operator
  // indexes them without checking for an empty one.
  Room() {
    for (size_t k = 0; k < 4; ++k) combs_[k].line.assign(kComb[k], 0.0f);
    for (size_t k = 0; k < 2; ++k) passes_[k].assign(kPass[k], 0.0f);
  }
  // Returns only the reflected sound, so the caller adds the dry signal. From silence, an impulse
  // of 1 first comes back after 711 samples, the shortest comb, as 0.25 * -0.5 * -0.5 = 0.0625.
  float operator()(float x) {
    float sum = 0;
    for (Comb& c : combs_) {
      const float y = c.line[c.at];
      // The damping weights add up to 1, so the loop gain stays at 0.8 or below and the echoes die
      // out, the high ones sooner.
      c.damp = y * 0.7f + c.damp * 0.3f;
      c.line[c.at] = x + c.damp * 0.8f;
      if (++c.at == c.line.size()) c.at = 0;
      sum += y;
    }
    float y = sum * 0.25f;
    for (size_t k = 0; k < 2; ++k) {
      std::vector<float>& line = passes_[k];
      const float delayed = line[passAt_[k]];
      const float out = delayed - 0.5f * y;
      line[passAt_[k]] = y + 0.5f * out;
      if (++passAt_[k] == line.size()) passAt_[k] = 0;
      y = out;
    }
    return y;
  }

 private:
  static constexpr std::array<size_t, 4> kComb{778, 808, 745, 711};
  static constexpr std::array<size_t, 2> kPass{278, 220};
  struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float damp = 0;
  };
  std::array<Comb, 4> combs_;
  std::array<std::vector<float>, 2> passes_;
  std::array<size_t, 2> passAt_{0, 0};
};

// The loop must be at least one sample long, as note positions are taken modulo its length.
Samples RenderLoop(const std::vector<Note>& notes, float seconds, float wet) {
  const size_t length = static_cast<size_t>(SampleAt(seconds));
  Samples dry(length, 0.0f);
  // A note sounds the same wherever it falls, so each is played once.
  std::map<std::tuple<Voice, int, int>, Samples> played;
  for (const Note& n : notes) {
    // Start and gain are left out of the key and applied in the mix below. A voice that read
    // either would wrongly share one rendering between different notes. The held time is keyed in
    // samples, so float values that land on the same sample match.
    const auto key = std::make_tuple(n.voice, n.midi, SampleAt(n.seconds));
    auto found = played.find(key);
    if (found == played.end()) found = played.emplace(key, Play(n)).first;
    const Samples& voice = found->second;
    const size_t at = static_cast<size_t>(SampleAt(n.start));
    // In PlayTheme the last lead note starts at 16.8 s and ends, release included, at 19.43 s; the
    // loop is 19.2 s, so its last 0.23 s are added to the start.
    size_t to = at % length;
    for (float v : voice) {
      dry[to] += v * n.gain;
      if (++to == length) to = 0;
    }
  }
  Room room;
  // The output is dropped on purpose: this pass only fills the delay lines, so the next one must
  // use the same room.
  for (size_t i = 0; i < length; ++i) room(dry[i]);
  Samples out(length);
  for (size_t i = 0; i < length; ++i) out[i] = SoftClip(dry[i] + room(dry[i]) * wet);
  Normalize(out, 0.8f);
  return out;
}

struct Chord {
  // Lowest first: the arpeggio and the runs pick notes by index, and the arpeggio's top note is
  // the first one raised an octave.
  std::array<int, 3> notes;
  int bass;
};

// ---- The pieces ------------------------------------------------------------

Samples MenuTheme() {
  // A minor, 84 bpm, eight bars: pad chords, a harp arpeggio, bass on one
  // and three, a flute line over the top.
  constexpr float kBeat = 60.0f / 84.0f;
  constexpr float kBar = kBeat * 4;
  const std::array<Chord, 8> chords{{
      {{57, 60, 64}, 45},
      {{53, 57, 60}, 41},
      {{52, 55, 60}, 48},
      {{50, 55, 59}, 43},
      {{57, 60, 64}, 45},
      {{53, 57, 60}, 41},
      {{50, 53, 57}, 38},
      {{52, 56, 59}, 40},
  }};
  // Melody: (bar, beat, beats held, note).
  const std::array<std::array<float, 4>, 19> melody{{
      {0, 0, 3, 76}, {0, 3, 1, 74},    {1, 0, 2, 72},       {1, 2, 2, 69}, {2, 0, 2, 67}, {2, 2, 2, 72}, {3, 0, 4, 71},
      {4, 0, 1, 76}, {4, 1, 1.5f, 81}, {4, 2.5f, 1.5f, 79}, {5, 0, 1, 77}, {5, 1, 1, 76}, {5, 2, 2, 72}, {6, 0, 2, 74},
      {6, 2, 1, 77}, {6, 3, 1, 76},    {7, 0, 2, 76},       {7, 2, 1, 71}, {7, 3, 1, 68},
  }};
  std::vector<Note> notes;
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const float at = kBar * static_cast<float>(bar);
    const Chord& c = chords[bar];
    for (int note : c.notes) notes.push_back({Voice::kPad, at, kBar, note, 0.16f});
    notes.push_back({Voice::kBass, at, kBeat * 1.8f, c.bass, 0.42f});
    notes.push_back({Voice::kBass, at + 2 * kBeat, kBeat * 1.8f, c.bass, 0.34f});
    const std::array<int, 8> pattern{0, 1, 2, 3, 2, 1, 2, 3};
    for (size_t k = 0; k < pattern.size(); ++k) {
      // A 3 stands for the lowest chord note an octave up. With the further octave added below,
      // the first bar plays 69, 72, 76, 81, 76, 72, 76, 81.
      const int note = pattern[k] == 3 ? c.notes[0] + 12 : c.notes[static_cast<size_t>(pattern[k])];
      notes.push_back(
          {Voice::kPluck, at + kBeat * 0.5f * static_cast<float>(k), kBeat * 0.5f, note + 12, k == 0 ? 0.24f : 0.17f});
    }
  }
  for (const auto& m : melody) {
    // Bars and beats count from 0. {4, 1, 1.5, 81} starts 17 beats in, at 12.14 s, and is held for
    // 1.02 s; the 0.95 leaves a small gap before the next note.
    notes.push_back({Voice::kLead, m[0] * kBar + m[1] * kBeat, m[2] * kBeat * 0.95f, static_cast<int>(m[3]), 0.2f});
  }
  return RenderLoop(notes, kBar * 8, 0.35f);
}

Samples PlayTheme() {
  // D minor, 100 bpm, eight bars: a pulsing bass ostinato, kick and rim,
  // off-beat hats, a dark pad, plucked runs, a sparse lead in the second half.
  constexpr float kBeat = 0.6f;
  constexpr float kBar = kBeat * 4;
  const std::array<Chord, 8> chords{{
      {{50, 53, 57}, 38},
      {{50, 53, 57}, 38},
      {{46, 50, 53}, 34},
      {{48, 52, 55}, 36},
      {{50, 53, 57}, 38},
      {{50, 53, 57}, 38},
      {{55, 58, 62}, 43},
      {{52, 57, 61}, 45},
  }};
  std::vector<Note> notes;
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const float at = kBar * static_cast<float>(bar);
    const Chord& c = chords[bar];
    for (int note : c.notes) notes.push_back({Voice::kPad, at, kBar, note, 0.1f});
    // Semitones above the chord's bass, one per half beat: over 38 it plays 38, 38, 50, 38, 38,
    // 50, 38, 45.
    const std::array<int, 8> ostinato{0, 0, 12, 0, 0, 12, 0, 7};
    for (size_t k = 0; k < ostinato.size(); ++k) {
      notes.push_back({Voice::kBass, at + kBeat * 0.5f * static_cast<float>(k), kBeat * 0.42f, c.bass + ostinato[k],
                       k % 2 == 0 ? 0.42f : 0.32f});
      notes.push_back({Voice::kHat, at + kBeat * 0.5f * static_cast<float>(k), 0, 0, k % 2 == 1 ? 0.16f : 0.07f});
    }
    notes.push_back({Voice::kKick, at, 0, 0, 0.8f});
    notes.push_back({Voice::kKick, at + 2 * kBeat, 0, 0, 0.7f});
    if (bar % 2 == 1) notes.push_back({Voice::kKick, at + 3.5f * kBeat, 0, 0, 0.5f});
    notes.push_back({Voice::kSnare, at + kBeat, 0, 0, 0.3f});
    notes.push_back({Voice::kSnare, at + 3 * kBeat, 0, 0, 0.3f});
    if (bar % 2 == 1) {
      // Six quarter-beat steps from beat 2 end at beat 3.5, just where the extra kick of these
      // bars falls.
      const std::array<int, 6> run{2, 1, 0, 1, 2, 0};
      for (size_t k = 0; k < run.size(); ++k) {
        notes.push_back({Voice::kPluck, at + 2 * kBeat + kBeat * 0.25f * static_cast<float>(k), kBeat * 0.25f,
                         c.notes[static_cast<size_t>(run[k])] + 24, 0.16f});
      }
    }
  }
  const std::array<std::array<float, 4>, 6> lead{{
      {4, 0, 2, 69},
      {4, 2, 2, 65},
      {5, 0, 3, 67},
      {6, 0, 2, 70},
      {6, 2, 2, 67},
      {7, 0, 4, 69},
  }};
  for (const auto& m : lead) {
    notes.push_back({Voice::kLead, m[0] * kBar + m[1] * kBeat, m[2] * kBeat * 0.95f, static_cast<int>(m[3]), 0.16f});
  }
  return RenderLoop(notes, kBar * 8, 0.25f);
}

}  // namespace

Batch MakeMusic() {
  std::array<Samples, 2> pieces;
  // Each task writes only its own slot, so no lock is needed; the batch is filled afterwards, in a
  // fixed order.
  ParallelFor(2, [&pieces](int i) { pieces[static_cast<size_t>(i)] = i == 0 ? MenuTheme() : PlayTheme(); });
  Batch batch;
  AddClip(batch, "music_menu", std::move(pieces[0]));
  AddClip(batch, "music_play", std::move(pieces[1]));
  return batch;
}

}  // namespace rookshot::content
