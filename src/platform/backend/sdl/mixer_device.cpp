/*
 * Turns calls on numbered source channels into SDL_mixer playback. Play and PlayOneShot fetch a
 * cached clip, built on first use, and start it on a mixer channel or as the music stream; Pause,
 * Resume, Stop and SetMix then act through the slot kept for the source. A slot records what was
 * asked for, while State checks that against what the mixer still sounds. Mixer channels are
 * recycled between slots, so a voice is known by its channel number together with its chunk. The
 * music fade has no timer and moves only as Play and SetMix are called.
 */
#include "platform/backend/sdl/mixer_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/transform.h"

namespace rookshot {
namespace {

// Main voices own these channels; one-shots take any of the rest.
constexpr int kVoiceChannels = 48;
constexpr int kOneShotChannels = 48;

// Scales 0..1 to the mixer's 0..128, rounding and then clamping: 0.5 gives 64, and 1.5 still gives
// 128.
int MixVolume(float volume) { return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

// Lowest byte first, whatever the host's byte order: 22050 (0x5622) in four bytes goes out as 22
// 56 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 16-bit WAV in memory: what the music stream decoder reads.
constexpr size_t kWavHeader = 44;
// The fields written before the samples must add up to kWavHeader, since Converted skips that many
// bytes to reach the data.
std::vector<uint8_t> WavBytes(const AudioClip& clip) {
  std::vector<uint8_t> out;
  const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  out.reserve(kWavHeader + dataBytes);
  const auto channels = static_cast<uint32_t>(clip.channels);
  const auto rate = static_cast<uint32_t>(clip.sampleRate);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
  PutLe(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  // Bytes a second, then bytes a frame: 22050 Hz stereo gives 88200 and 4.
  PutLe(out, rate * channels * 2, 4);
  PutLe(out, channels * 2, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, dataBytes, 4);
  for (float sample : clip.samples) {
    // Clamped first, as a sample beyond full scale would wrap to the opposite sign in 16 bits.
    const auto s = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    PutLe(out, static_cast<uint16_t>(s), 2);
  }
  return out;
}

}  // namespace

// Only the direction to the source counts here, not how far off it is. The near-zero distance test
// also keeps the division below from blowing up.
StereoGains PanFor(const AudioMix& mix, const Vector3& listener, const Vector3& listenerRight) {
  const Vector3 offset = mix.position - listener;
  const float distance = offset.Magnitude();
  if (mix.spatialBlend <= 0 || distance < 1e-4f) return {};
  const float side = std::clamp(Vector3::Dot(offset / distance, listenerRight.Normalized()), -1.0f, 1.0f);
  const float pan = side * std::clamp(mix.spatialBlend, 0.0f, 1.0f);
  // Equal power across the arc, scaled so the middle is full on both sides.
  const float angle = (pan + 1) * Mathf::kPi * 0.25f;
  // The clamp holds the nearer side at full while the farther one drops. A source straight to the
  // right at blend 0.5 has pan 0.5 and an angle of 67.5 degrees: left is 0.383 / 0.707, or 138,
  // and right is capped at 255.
  const auto gain = [](float g) { return static_cast<uint8_t>(std::lround(std::clamp(g / 0.70710678f, 0.0f, 1.0f) * 255)); };
  return {gain(std::cos(angle)), gain(std::sin(angle))};
}

// A clip as the mixer plays it: device-format samples for a channel, or a
// 16-bit WAV at the clip's own rate for the music stream, each made on its
// first use (the music never needs the far larger device-format copy).
struct MixerAudioDevice::Clip {
  bool converted = false;  // for a channel: tried once
  std::vector<std::vector<uint8_t>> pcm;  // device format, a buffer a take
  std::vector<Mix_Chunk*> chunks;         // a chunk a take
  std::vector<uint8_t> wav;
  Mix_Music* music = nullptr;
  // The takes go round in a shuffled order, none twice running.
  std::vector<size_t> order;
  size_t next = 0;
  uint32_t seed = 0;
  // The music and the chunks read wav and pcm in place, so they are freed here, before those
  // members are destroyed.
  ~Clip() {
    if (music != nullptr) Mix_FreeMusic(music);
    for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
  }
  // Null when the conversion left no chunks. With two or more, a used-up order is shuffled afresh.
  Mix_Chunk* NextTake() {
    if (chunks.size() < 2) return chunks.empty() ? nullptr : chunks.front();
    if (next >= order.size()) {
      const size_t last = order.empty() ? chunks.size() : order.back();
      order.resize(chunks.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      for (size_t i = order.size() - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(order[i], order[(seed >> 8) % (i + 1)]);
      }
      // With three takes, if the last round ended on 2 and the new one is 2, 0, 1, the ends swap
      // to give 1, 0, 2, so take 2 is not heard twice in a row.
      if (order.front() == last) std::swap(order.front(), order.back());
      next = 0;
    }
    return chunks[order[next++]];
  }
};

struct MixerAudioDevice::Slot {
  std::string owner;
  // The state last asked for. It stays kPlaying after a voice runs out, so ask State() for what is
  // really going on.
  AudioPlayState state = AudioPlayState::kStopped;
  const AudioClip* clip = nullptr;
  Voice main;
  bool music = false;  // the main voice is the music stream
  std::vector<Voice> oneShots;
  AudioMix mix;
  double startedAt = 0;  // the device clock, less time spent paused
  double pausedAt = 0;
};

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log("sound: no audio device (", SDL_GetError(), "); playing silently");
    return nullptr;
  }
  // Every clip the game makes is 22050 Hz: a faster device would only hold
  // each converted copy at twice the size. 512 frames keep the delay short.
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512) != 0) {
    Log("sound: no audio device (", Mix_GetError(), "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice());
  // Converted builds its chunks to these values, so they must be read before any clip is played.
  Mix_QuerySpec(&device->rate_, &device->format_, &device->channels_);
  Mix_AllocateChannels(kVoiceChannels + kOneShotChannels);
  // Keeps channels 0 to 47 out of reach of Mix_PlayChannel(-1), which leaves 48 to 95 for the
  // one-shots.
  Mix_ReserveChannels(kVoiceChannels);
  device->mixerOwner_.assign(kVoiceChannels, 0);
  Log("sound: ", SDL_GetCurrentAudioDriver() != nullptr ? SDL_GetCurrentAudioDriver() : "?", " at ", device->rate_,
      " Hz");
  return device;
}

// The clips are dropped by hand because members are destroyed only after this body, when the mixer
// they are freed through would already be closed.
MixerAudioDevice::~MixerAudioDevice() {
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  clips_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double MixerAudioDevice::Now() const { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Channel numbers start at 1, with 0 meaning none. A closed channel also gives null.
MixerAudioDevice::Slot* MixerAudioDevice::Find(AudioChannel channel) const {
  if (channel == 0 || channel > slots_.size()) return nullptr;
  return slots_[channel - 1].get();
}

// Entries are keyed by the clip's address and kept until the device goes. The result may hold no
// chunks, which NextTake reports as null.
MixerAudioDevice::Clip& MixerAudioDevice::Converted(const AudioClip& clip) {
  auto& slot = clips_[&clip];
  if (!slot) slot = std::make_unique<Clip>();
  if (slot->converted) return *slot;
  // Set before the work, so a clip that cannot be converted is not tried, or logged, on each play.
  slot->converted = true;
  // From the game's samples, or from the stream's copy once they went.
  const bool streamed = clip.samples.empty() && slot->wav.size() > kWavHeader;
  const auto* source = streamed ? slot->wav.data() + kWavHeader : reinterpret_cast<const uint8_t*>(clip.samples.data());
  const size_t bytes = streamed ? slot->wav.size() - kWavHeader : clip.samples.size() * sizeof(float);
  if (bytes == 0 || clip.sampleRate <= 0 || clip.channels <= 0) return *slot;
  const size_t frame = (streamed ? 2 : sizeof(float)) * static_cast<size_t>(clip.channels);
  const auto takes = static_cast<size_t>(clip.takes);
  // Whole frames only, so no take starts between two channels' samples. A mono float clip of 1000
  // frames in 3 takes gives 333 frames, or 1332 bytes, to each, and the odd frame is left out.
  const size_t takeBytes = bytes / frame / takes * frame;
  // Seeding from the name gives a clip the same order of takes in each run.
  for (char c : clip.name()) slot->seed = slot->seed * 31u + static_cast<uint8_t>(c);
  for (size_t take = 0; take < takes && takeBytes > 0; ++take) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, streamed ? AUDIO_S16LSB : AUDIO_F32SYS, static_cast<Uint8>(clip.channels),
                          clip.sampleRate, format_, static_cast<Uint8>(channels_), rate_) < 0) {
      Log("sound: cannot convert ", clip.name(), ": ", SDL_GetError());
      return *slot;
    }
    // SDL converts in place, so the buffer needs len_mult times the input's length from the start.
    std::vector<uint8_t> work(takeBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), source + take * takeBytes, takeBytes);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(takeBytes);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) return *slot;
    // The conversion wants several times the result's room while it works;
    // the kept copy is only as long as the result.
    auto& pcm = slot->pcm.emplace_back(work.begin(), work.begin() + (cvt.needed != 0 ? cvt.len_cvt : cvt.len));
    // The chunk points at this buffer without copying it. Growth of the outer vector moves the
    // inner ones but leaves their storage where it is.
    slot->chunks.push_back(Mix_QuickLoad_RAW(pcm.data(), static_cast<Uint32>(pcm.size())));
  }
  // The device copy plays from here on; the game's floats are not needed.
  if (!streamed && slot->chunks.size() == takes) Assets::ReleaseSamples(clip);
  return *slot;
}

// The stream reads wav in place for as long as it lives, so wav must not change once music is set.
// If the load fails the floats are kept, and the next call tries again.
Mix_Music* MixerAudioDevice::Streamed(const AudioClip& clip) {
  auto& slot = clips_[&clip];
  if (!slot) slot = std::make_unique<Clip>();
  if (slot->music == nullptr && !clip.samples.empty()) {
    slot->wav = WavBytes(clip);
    slot->music = Mix_LoadMUS_RW(SDL_RWFromConstMem(slot->wav.data(), static_cast<int>(slot->wav.size())), 1);
    // The 16-bit copy plays from here on, and is what a channel would be
    // made from; the floats, twice its size, are not needed again.
    if (slot->music != nullptr) Assets::ReleaseSamples(clip);
  }
  return slot->music;
}

size_t MixerAudioDevice::HeldBytes() const {
  size_t bytes = 0;
  for (const auto& [clip, converted] : clips_) {
    for (const auto& pcm : converted->pcm) bytes += pcm.capacity();
    bytes += converted->wav.capacity();
  }
  return bytes;
}

bool MixerAudioDevice::IsMusic(AudioChannel channel) const {
  const AudioSource* music = Audio::MusicSource();
  return music != nullptr && music->channel() == channel;
}

// Mix_Playing counts a paused channel as playing, so a held voice still passes. A channel since
// handed to a different chunk does not.
bool MixerAudioDevice::Sounding(const Voice& voice) const {
  return voice.mixer >= 0 && Mix_Playing(voice.mixer) != 0 && Mix_GetChunk(voice.mixer) == voice.chunk;
}

// A voice channel is free when its owner is gone, has moved off it or has stopped. A paused owner
// keeps its channel, so that Resume has something to continue.
int MixerAudioDevice::ClaimMixerChannel() {
  for (int i = 0; i < kVoiceChannels; ++i) {
    const Slot* owner = Find(mixerOwner_[i]);
    if (owner == nullptr || owner->main.mixer != i || State(mixerOwner_[i]) == AudioPlayState::kStopped) return i;
  }
  return -1;
}

// Sets volume and panning on the voice's channel. With no current listener, a default position and
// Vector3::Right() stand in.
void MixerAudioDevice::ApplyMix(const Voice& voice, const AudioMix& mix, float volumeScale) {
  if (voice.mixer < 0) return;
  Mix_Volume(voice.mixer, MixVolume(mix.volume * volumeScale));
  Vector3 where;
  Vector3 right = Vector3::Right();
  if (const AudioListener* listener = AudioListener::Current()) {
    where = listener->transform().position();
    right = listener->transform().right();
  }
  const StereoGains gains = PanFor(mix, where, right);
  Mix_SetPanning(voice.mixer, gains.left, gains.right);
}

AudioChannel MixerAudioDevice::Open(std::string_view owner) {
  auto slot = std::make_unique<Slot>();
  slot->owner = std::string(owner);
  slots_.push_back(std::move(slot));
  return static_cast<AudioChannel>(slots_.size());
}

void MixerAudioDevice::Close(AudioChannel channel) {
  if (Find(channel) == nullptr) return;
  Stop(channel);
  // The entry is emptied, not erased, as erasing would shift the numbers other sources hold.
  slots_[channel - 1].reset();
}

void MixerAudioDevice::Play(AudioChannel channel, const AudioClip& clip, const AudioMix& mix) {
  TickFade();
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  Stop(channel);
  slot->clip = &clip;
  slot->mix = mix;
  slot->state = AudioPlayState::kPlaying;
  slot->startedAt = Now();
  // Settled once for this play, so later calls treat the slot the same way even if the music
  // source changes meanwhile.
  slot->music = IsMusic(channel);
  if (slot->music) {
    if (Mix_Music* music = Streamed(clip)) {
      Mix_VolumeMusic(MixVolume(mix.volume));
      Mix_PlayMusic(music, mix.loop ? -1 : 1);
      if (held_) Mix_PauseMusic();
    }
    return;
  }
  Mix_Chunk* chunk = Converted(clip).NextTake();
  if (chunk == nullptr) return;
  const int mixer = ClaimMixerChannel();
  if (mixer < 0) return;  // every voice busy: this one stays silent
  mixerOwner_[mixer] = channel;
  slot->main = {mixer, chunk};
  ApplyMix(slot->main, mix, 1);
  // Here the count is of repeats, so 0 is a single pass; the music call above counts passes, hence
  // its 1.
  Mix_PlayChannel(mixer, chunk, mix.loop ? -1 : 0);
  if (held_) Mix_Pause(mixer);
}

// Tests State() and not the stored state, so a voice that already ran out is not turned into a
// paused one.
void MixerAudioDevice::Pause(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (slot == nullptr || State(channel) != AudioPlayState::kPlaying) return;
  slot->state = AudioPlayState::kPaused;
  slot->pausedAt = Now();
  if (!slot->music || held_) {
    Hold(*slot, true);
    return;
  }
  // The music reads paused at once but dies away over a moment rather than
  // cutting off; its one-shots stop at once.
  EachVoice(*slot, [](int mixer) { Mix_Pause(mixer); });
  fading_ = channel;
  fadeStart_ = slot->pausedAt;
  fadeVolume_ = slot->mix.volume;
}

// Halfway through the fade, 0.175 of 0.35 seconds, a music volume of 0.8 is down to 0.4, or 51 for
// the mixer.
void MixerAudioDevice::TickFade() {
  if (fading_ == 0) return;
  const double done = (Now() - fadeStart_) / kMusicFadeSeconds;
  if (done < 1) {
    Mix_VolumeMusic(MixVolume(fadeVolume_ * static_cast<float>(1 - done)));
    return;
  }
  fading_ = 0;
  // Paused before the volume goes back up, or the music would be heard at full for a moment.
  Mix_PauseMusic();
  Mix_VolumeMusic(MixVolume(fadeVolume_));
}

void MixerAudioDevice::EndFade(AudioChannel channel) {
  if (fading_ != channel || fading_ == 0) return;
  fading_ = 0;
  Mix_VolumeMusic(MixVolume(fadeVolume_));
}

void MixerAudioDevice::Resume(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (slot == nullptr || slot->state != AudioPlayState::kPaused) return;
  slot->state = AudioPlayState::kPlaying;
  // Moves the start on by the time paused: started at 10, paused at 12 and resumed at 20 makes it
  // 18, so the position is still 2 seconds.
  slot->startedAt += Now() - slot->pausedAt;
  // A resume in mid-fade finds the stream still running but turned down, so the volume has to be
  // put back.
  EndFade(channel);
  if (!held_) Hold(*slot, false);
}

// Also run at the start of Play and from Close. The mixer calls come before the fields are
// cleared, because they read music, main and oneShots.
void MixerAudioDevice::Stop(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  EndFade(channel);
  if (slot->music && slot->state != AudioPlayState::kStopped) Mix_HaltMusic();
  EachVoice(*slot, [](int mixer) { Mix_HaltChannel(mixer); });
  slot->oneShots.clear();
  slot->main = {};
  slot->music = false;
  slot->state = AudioPlayState::kStopped;
}

void MixerAudioDevice::PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale, const AudioMix& mix) {
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  Mix_Chunk* chunk = Converted(clip).NextTake();
  if (chunk == nullptr) return;
  // Drops shots that have ended, so the list does not grow with each one fired.
  std::erase_if(slot->oneShots, [this](const Voice& v) { return !Sounding(v); });
  const int mixer = Mix_PlayChannel(-1, chunk, 0);
  if (mixer < 0) return;  // all one-shot channels busy
  const Voice voice{mixer, chunk};
  // The mixer picks the channel as it starts the sound, so volume and panning can only follow.
  ApplyMix(voice, mix, volumeScale);
  if (held_ || slot->state == AudioPlayState::kPaused) Mix_Pause(mixer);
  slot->oneShots.push_back(voice);
}

// Reaches the main voice or the music; one-shots keep the mix they were started with.
void MixerAudioDevice::SetMix(AudioChannel channel, const AudioMix& mix) {
  TickFade();
  Slot* slot = Find(channel);
  if (slot == nullptr) return;
  slot->mix = mix;
  if (slot->music) {
    if (fading_ == channel) {
      // Changing the stored volume lets the fade carry on from the new level and end by restoring
      // it.
      fadeVolume_ = mix.volume;
    } else if (slot->state != AudioPlayState::kStopped) {
      Mix_VolumeMusic(MixVolume(mix.volume));
    }
  } else if (Sounding(slot->main)) {
    ApplyMix(slot->main, mix, 1);
  }
}

AudioPlayState MixerAudioDevice::State(AudioChannel channel) const {
  const Slot* slot = Find(channel);
  if (slot == nullptr || slot->state == AudioPlayState::kStopped) return AudioPlayState::kStopped;
  if (slot->state == AudioPlayState::kPaused) return AudioPlayState::kPaused;
  // A voice that ran to its end (or never got a channel) has stopped.
  if (slot->music) return Mix_PlayingMusic() != 0 ? AudioPlayState::kPlaying : AudioPlayState::kStopped;
  return Sounding(slot->main) ? AudioPlayState::kPlaying : AudioPlayState::kStopped;
}

float MixerAudioDevice::PlaybackTime(AudioChannel channel) const {
  const Slot* slot = Find(channel);
  if (slot == nullptr || slot->clip == nullptr || State(channel) == AudioPlayState::kStopped) return 0;
  const double end = slot->state == AudioPlayState::kPaused ? slot->pausedAt : Now();
  double t = end - slot->startedAt;
  const double length = slot->clip->length();
  // A looping 2 second clip started 5 seconds ago reads 1; without the loop it stays at 2.
  if (slot->mix.loop && length > 0) t = std::fmod(t, length);
  return static_cast<float>(std::clamp(t, 0.0, std::max(length, 0.0)));
}

void MixerAudioDevice::HoldAll(bool held) {
  // Repeating the current value must do nothing, or a second release would add the same gap to
  // startedAt twice.
  if (held == held_) return;
  held_ = held;
  const double now = Now();
  for (const auto& slot : slots_) {
    // The loop variable refers into slots_, so its offset plus 1 is the channel number.
    if (!slot || State(static_cast<AudioChannel>(&slot - slots_.data() + 1)) != AudioPlayState::kPlaying) continue;
    // Time held does not count as played.
    if (held) {
      slot->pausedAt = now;
    } else {
      slot->startedAt += now - slot->pausedAt;
    }
    Hold(*slot, held);
  }
}

// Voices that have ended are passed over, since their mixer channel may by now be playing for
// another slot.
void MixerAudioDevice::EachVoice(const Slot& slot, const std::function<void(int mixer)>& apply) const {
  if (!slot.music && Sounding(slot.main)) apply(slot.main.mixer);
  for (const Voice& shot : slot.oneShots) {
    if (Sounding(shot)) apply(shot.mixer);
  }
}

void MixerAudioDevice::Hold(const Slot& slot, bool held) {
  if (slot.music) held ? Mix_PauseMusic() : Mix_ResumeMusic();
  EachVoice(slot, [held](int mixer) { held ? Mix_Pause(mixer) : Mix_Resume(mixer); });
}

}  // namespace rookshot
