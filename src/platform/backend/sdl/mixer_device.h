// Sound through SDL2_mixer behind the engine's AudioDevice: each source's
// main voice on a mixer channel, its one-shots on channels of their own,
// the music source as a stream. Clips arrive as the game's own float PCM
// and are converted once, on first play: to the device's format for a
// channel, to 16-bit at their own rate for the stream (whose floats then go,
// the copy standing in for them). Pitch is not applied; a clip's takes
// (see AudioClip) take turns instead. A pause of the music fades it out
// over kMusicFadeSeconds while its state reads paused at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/host/audio_device.h"

typedef struct Mix_Chunk Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace rookshot {

// Left and right gains, 0..255, for a source heard from a listener: a 2D
// source (spatialBlend 0) or one at the listener sits in the middle at full
// gain; a 3D one moves to the side it is on, keeping its loudness.
struct StereoGains {
  uint8_t left = 255;
  uint8_t right = 255;
};
StereoGains PanFor(const AudioMix& mix, const Vector3& listener, const Vector3& listenerRight);

class MixerAudioDevice final : public AudioDevice {
 public:
  // Null, after one log line, when there is no sound device.
  static std::unique_ptr<MixerAudioDevice> Open();
  ~MixerAudioDevice() override;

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

  // Holds everything while the window is away, and resumes what was playing.
  void HoldAll(bool held);
  // What the converted clips keep allocated.
  size_t HeldBytes() const;

 private:
  struct Clip;
  struct Voice {
    int mixer = -1;
    const Mix_Chunk* chunk = nullptr;
  };
  struct Slot;

  MixerAudioDevice() = default;
  Slot* Find(AudioChannel channel) const;
  Clip& Converted(const AudioClip& clip);
  Mix_Music* Streamed(const AudioClip& clip);
  int ClaimMixerChannel();
  bool Sounding(const Voice& voice) const;
  void ApplyMix(const Voice& voice, const AudioMix& mix, float volumeScale);
  // The slot's mixer channels still sounding: its main voice and one-shots.
  void EachVoice(const Slot& slot, const std::function<void(int mixer)>& apply) const;
  // Pauses (or resumes) everything the slot sounds, music included.
  void Hold(const Slot& slot, bool held);
  bool IsMusic(AudioChannel channel) const;
  double Now() const;
  // The music's fade to a pause: stepped on every call that comes each
  // frame, ended (volume back) by a resume, a stop or a new play.
  void TickFade();
  void EndFade(AudioChannel channel);

  int rate_ = 0;
  uint16_t format_ = 0;
  int channels_ = 0;
  bool held_ = false;
  static constexpr double kMusicFadeSeconds = 0.35;
  AudioChannel fading_ = 0;  // the music channel fading to its pause, or 0
  double fadeStart_ = 0;
  float fadeVolume_ = 1;
  std::map<const AudioClip*, std::unique_ptr<Clip>> clips_;
  std::vector<std::unique_ptr<Slot>> slots_;  // index = channel - 1
  std::vector<AudioChannel> mixerOwner_;       // main voices' channels: which slot holds each
};

}  // namespace rookshot
