// The sound device behind the audio sources, as the host sees it: what a
// backend implements to play for real, and the headless device that keeps
// every channel's state for tests, benchmarks and --headless. Components
// talk to sources only (platform/audio.h); Audio::SetDevice installs one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace rookshot {

// The sound hardware behind the sources. The headless device below keeps
// state only; a window backend mixes for real behind the same calls.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // `owner` names the channel in diagnostics.
  virtual AudioChannel Open(std::string_view owner) = 0;
  // Stops everything the channel plays and forgets it.
  virtual void Close(AudioChannel channel) = 0;
  // The main voice, from the start of `clip`.
  virtual void Play(AudioChannel channel, const AudioClip& clip, const AudioMix& mix) = 0;
  // Pause and resume hold the one-shots too; Stop ends them.
  virtual void Pause(AudioChannel channel) = 0;
  virtual void Resume(AudioChannel channel) = 0;
  virtual void Stop(AudioChannel channel) = 0;
  virtual void PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale, const AudioMix& mix) = 0;
  virtual void SetMix(AudioChannel channel, const AudioMix& mix) = 0;
  // The main voice: state, and seconds into its clip.
  virtual AudioPlayState State(AudioChannel channel) const = 0;
  virtual float PlaybackTime(AudioChannel channel) const = 0;
};

// One channel as the headless device sees it.
struct HeadlessChannel {
  std::string owner;
  AudioPlayState state = AudioPlayState::kStopped;
  const AudioClip* clip = nullptr;  // the main voice's
  float time = 0;
  int oneShots = 0;                 // still sounding
  AudioMix mix;
};

// Keeps every channel's state and plays nothing. Voices run on `clock`
// (seconds; default the unscaled game clock) scaled by pitch, and end at
// the end of their clip unless they loop.
class HeadlessAudioDevice final : public AudioDevice {
 public:
  explicit HeadlessAudioDevice(std::function<double()> clock = {});
  ~HeadlessAudioDevice() override;

  AudioChannel Open(std::string_view owner) override;
  void Close(AudioChannel channel) override;
  void Play(AudioChannel channel, const AudioClip& clip, const AudioMix& mix) override;
  void Pause(AudioChannel channel) override;
  void Resume(AudioChannel channel) override;
  void Stop(AudioChannel channel) override;
  void PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale, const AudioMix& mix) override;
  void SetMix(AudioChannel channel, const AudioMix& mix) override;
  AudioPlayState State(AudioChannel channel) const override;
  float PlaybackTime(AudioChannel channel) const override;

  // Null once closed (or never opened).
  std::optional<HeadlessChannel> Channel(AudioChannel channel) const;
  std::vector<HeadlessChannel> Channels() const;

 private:
  struct Voice;
  struct Slot;
  Slot* Find(AudioChannel channel) const;
  double Now() const;

  std::function<double()> clock_;
  std::vector<std::unique_ptr<Slot>> slots_;  // index = channel - 1
};

}  // namespace rookshot
