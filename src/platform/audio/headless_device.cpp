// The device with no sound card: every voice is a start time on a clock.
#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/host/audio_device.h"
#include "platform/time.h"

namespace rookshot {

// Simulates playback as arithmetic on a clock, without producing sound. A channel is a slot
// numbered from 1, holding one main voice, its one-shots and the last mix. Every call that takes a
// channel looks it up through Find, which first removes voices that have ended, so no update tick
// is needed and a clip is seen to end when somebody next asks. Voices keep plain pointers to their
// clips, so a clip must outlive its voice.
std::string_view AudioPlayStateText(AudioPlayState state) {
  switch (state) {
    case AudioPlayState::kPlaying:
      return "playing";
    case AudioPlayState::kPaused:
      return "paused";
    case AudioPlayState::kStopped:
      break;
  }
  return "stopped";
}

// Elapsed clip time is kept as `played` (up to the last pause or pitch
// change) plus what the clock ran since, times pitch: no per-frame work.
struct HeadlessAudioDevice::Voice {
  const AudioClip* clip = nullptr;
  double played = 0;
  double since = 0;  // clock when `played` was last folded
  float pitch = 1;
  bool loop = false;
  bool running = false;
  float volumeScale = 1;

  // With 3 seconds folded at clock 10 and pitch 2, clock 12 gives 3 + 2 x 2 = 7. While paused only
  // the folded part counts.
  double Elapsed(double now) const { return played + (running ? (now - since) * pitch : 0.0); }
  void Fold(double now) {
    // Elapsed reads the old `since`, so this has to come before it moves.
    played = Elapsed(now);
    since = now;
  }
  bool Ended(double now) const { return !loop && Elapsed(now) >= clip->length(); }
};

namespace {
constexpr int kWarmSlots = 32;
constexpr size_t kWarmOwnerLength = 48;
constexpr size_t kWarmOneShots = 4;
}  // namespace

// A closed slot stays in the vector, so the numbers of the other channels never shift.
struct HeadlessAudioDevice::Slot {
  std::string owner;
  bool closed = false;
  bool paused = false;
  std::optional<Voice> main;
  std::vector<Voice> oneShots;
  AudioMix mix;

  void Prune(double now) {
    std::erase_if(oneShots, [now](const Voice& v) { return v.Ended(now); });
    if (main && main->Ended(now)) main.reset();
  }
};

HeadlessAudioDevice::HeadlessAudioDevice(std::function<double()> clock) : clock_(std::move(clock)) {
  // A level's worth of voices made up front, so the first time that many
  // sound at once does not allocate in the middle of play.
  for (int i = 0; i < kWarmSlots; ++i) {
    auto& slot = slots_.emplace_back(std::make_unique<Slot>());
    // Find refuses a closed slot, and Open hands out the lowest closed one first.
    slot->closed = true;
    slot->owner.reserve(kWarmOwnerLength);
    slot->oneShots.reserve(kWarmOneShots);
  }
}
HeadlessAudioDevice::~HeadlessAudioDevice() = default;

double HeadlessAudioDevice::Now() const { return clock_ ? clock_() : Time::unscaledTimeAsDouble; }

HeadlessAudioDevice::Slot* HeadlessAudioDevice::Find(AudioChannel channel) const {
  // 0 means no channel, and slot 0 in the vector is channel 1.
  if (channel == 0 || channel > slots_.size()) return nullptr;
  Slot* slot = slots_[channel - 1].get();
  if (slot == nullptr || slot->closed) return nullptr;
  // Runs even for const queries, so what they report leaves out voices that are already over.
  slot->Prune(Now());
  return slot;
}

AudioChannel HeadlessAudioDevice::Open(std::string_view owner) {
  // Closed slots are reopened with their memory, so sources that come and
  // go (one-shots at a point) cost no allocation once warm.
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = *slots_[i];
    if (!slot.closed) continue;
    slot.closed = false;
    slot.owner.assign(owner);
    return static_cast<AudioChannel>(i + 1);
  }
  auto slot = std::make_unique<Slot>();
  slot->owner = std::string(owner);
  slots_.push_back(std::move(slot));
  return static_cast<AudioChannel>(slots_.size());
}

// Everything but the owner is reset here, because Open sets only the owner when it reuses the
// slot. Clearing the one-shots keeps their memory.
void HeadlessAudioDevice::Close(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  slot->closed = true;
  slot->paused = false;
  slot->main.reset();
  slot->oneShots.clear();
  slot->mix = AudioMix{};
}

void HeadlessAudioDevice::Play(AudioChannel channel, const AudioClip& clip, const AudioMix& mix) {
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  const double now = Now();
  slot->mix = mix;
  slot->paused = false;
  // A negative pitch becomes 0, so the voice stands still instead of running backwards.
  slot->main = Voice{&clip, 0.0, now, std::max(mix.pitch, 0.0f), mix.loop, true, 1};
  // Starting a main voice lifts a pause, so one-shots held by it run again. Moving `since` to now
  // keeps the paused gap out of their elapsed time.
  for (Voice& v : slot->oneShots) {
    if (!v.running) {
      v.since = now;
      v.running = true;
    }
  }
}

void HeadlessAudioDevice::Pause(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (slot == nullptr || slot->paused) return;
  const double now = Now();
  slot->paused = true;
  // Folded while still marked running: once the flag is off, the time since the last fold would be
  // lost.
  if (slot->main) slot->main->Fold(now), slot->main->running = false;
  for (Voice& v : slot->oneShots) v.Fold(now), v.running = false;
}

// A voice paused with 3 seconds played and resumed at clock 20 has 4 seconds at clock 21 at pitch
// 1, however long the pause lasted.
void HeadlessAudioDevice::Resume(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (slot == nullptr || !slot->paused) return;
  const double now = Now();
  slot->paused = false;
  if (slot->main) slot->main->since = now, slot->main->running = true;
  for (Voice& v : slot->oneShots) v.since = now, v.running = true;
}

void HeadlessAudioDevice::Stop(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  slot->paused = false;
  slot->main.reset();
  slot->oneShots.clear();
}

void HeadlessAudioDevice::PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale,
                                      const AudioMix& mix) {
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  slot->mix = mix;
  // On a paused channel the voice starts held and waits for Resume or a new Play. It does not
  // loop, whatever the mix says.
  slot->oneShots.push_back(Voice{&clip, 0.0, Now(), std::max(mix.pitch, 0.0f), false, !slot->paused, volumeScale});
}

void HeadlessAudioDevice::SetMix(AudioChannel channel, const AudioMix& mix) {
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  const double now = Now();
  const float pitch = std::max(mix.pitch, 0.0f);
  auto retune = [&](Voice& v) {
    if (v.pitch == pitch) return;
    // The time so far is folded at the old pitch first. Four seconds at pitch 1 and then two at
    // pitch 2 make 8; without the fold all six would count double, giving 12.
    v.Fold(now);
    v.pitch = pitch;
  };
  if (slot->main) {
    retune(*slot->main);
    slot->main->loop = mix.loop;
  }
  for (Voice& v : slot->oneShots) retune(v);
  slot->mix = mix;
}

// Only the main voice counts: a channel with nothing but one-shots reads as stopped.
AudioPlayState HeadlessAudioDevice::State(AudioChannel channel) const {
  const Slot* slot = Find(channel);
  if (slot == nullptr || !slot->main) return AudioPlayState::kStopped;
  return slot->paused ? AudioPlayState::kPaused : AudioPlayState::kPlaying;
}

float HeadlessAudioDevice::PlaybackTime(AudioChannel channel) const {
  const Slot* slot = Find(channel);
  if (slot == nullptr || !slot->main) return 0;
  const double elapsed = slot->main->Elapsed(Now());
  const double length = slot->main->clip->length();
  // A looping voice's elapsed time keeps growing, so it is wrapped: 25 seconds into a 10-second
  // clip reads 5. The length test avoids a remainder by zero, which would give NaN.
  return static_cast<float>(slot->main->loop && length > 0 ? std::fmod(elapsed, length) : elapsed);
}

std::optional<HeadlessChannel> HeadlessAudioDevice::Channel(AudioChannel channel) const {
  const Slot* slot = Find(channel);
  if (slot == nullptr) return std::nullopt;
  HeadlessChannel out;
  out.owner = slot->owner;
  out.state = State(channel);
  out.clip = slot->main ? slot->main->clip : nullptr;
  out.time = PlaybackTime(channel);
  out.oneShots = static_cast<int>(slot->oneShots.size());
  out.mix = slot->mix;
  return out;
}

std::vector<HeadlessChannel> HeadlessAudioDevice::Channels() const {
  std::vector<HeadlessChannel> out;
  // Closed slots are skipped, so a position in the result is not a channel number.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (auto channel = Channel(static_cast<AudioChannel>(i + 1))) out.push_back(std::move(*channel));
  }
  return out;
}

}  // namespace rookshot
