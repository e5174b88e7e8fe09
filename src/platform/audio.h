// Sound: sources, the listener, the device they talk to and the log of what
// played.
//
//   auto& music = obj.AddComponent<AudioSource>();
//   music.clip = Assets::Find<AudioClip>("menu_music");
//   music.loop = true;
//   music.Play();                       // Pause / UnPause / Stop
//   music.PlayOneShot(*click);          // on top; dropped while muted
//   AudioSource::PlayClipAtPoint(*cry, where, 1);
//
// Clocks: sources run on the unscaled clock, so a game stopped with
// Time::timeScale = 0 still plays its menu music.
//
// Loudness: effective volume = volume x distance gain x AudioListener::volume,
// and 0 while the source is muted, while a full-screen ad is on show, or
// while no listener is active. The distance gain of a 3D source falls
// linearly from 1 at minDistance to 0 at maxDistance from the listener;
// spatialBlend mixes it with 1 (0 = 2D, 1 = fully 3D).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/math.h"

namespace rookshot {

enum class AudioPlayState { kStopped, kPlaying, kPaused };
std::string_view AudioPlayStateText(AudioPlayState state);  // "stopped", "playing", "paused"

// A device channel for one source: its main voice and its one-shots. 0 is none.
using AudioChannel = uint32_t;

// What a source wants heard, pushed to the device every frame and on play.
struct AudioMix {
  float volume = 1;       // effective: mute, distance, listener and ad overlay applied
  float pitch = 1;
  bool loop = false;
  bool muted = false;     // the source's own mute flag
  bool overlayMuted = false;
  float distanceGain = 1;
  Vector3 position;
  float spatialBlend = 0;
};

// A clip that started on a source, in order.
struct AudioPlayRecord {
  std::string clip;
  std::string source;  // the source's object
  double time = 0;     // unscaled clock
  int frame = 0;
  bool oneShot = false;  // PlayOneShot or PlayClipAtPoint
  float volume = 0;      // effective, at the start
};

// The last `capacity` records, oldest first. Its memory is taken once, so
// logging a start in play allocates nothing.
class AudioPlayLog {
 public:
  explicit AudioPlayLog(size_t capacity) : capacity_(capacity) {}

  class Iterator {
   public:
    Iterator(const AudioPlayLog* log, size_t index) : log_(log), index_(index) {}
    const AudioPlayRecord& operator*() const { return (*log_)[index_]; }
    const AudioPlayRecord* operator->() const { return &(*log_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const AudioPlayLog* log_;
    size_t index_;
  };

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const AudioPlayRecord& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
  const AudioPlayRecord& front() const { return (*this)[0]; }
  const AudioPlayRecord& back() const { return (*this)[size_ - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size_}; }

  void Push(AudioPlayRecord record);
  void Clear();

 private:
  size_t capacity_;
  std::vector<AudioPlayRecord> slots_;
  size_t head_ = 0;  // the oldest, once full
  size_t size_ = 0;
};

class AudioDevice;
class AudioSource;
class HeadlessAudioDevice;

// The audio module's shared state.
class Audio {
 public:
  Audio() = delete;
  // The device every source talks to; a headless one until a backend
  // installs its own (before any source plays). The host's: the device
  // interface is platform/host/audio_device.h.
  static AudioDevice& Device();
  static void SetDevice(std::unique_ptr<AudioDevice> device);
  // The installed device when it is the headless one, else null.
  static HeadlessAudioDevice* Headless();

  // What played, oldest first; the last kPlayLogLength starts are kept.
  static constexpr size_t kPlayLogLength = 4096;
  static const AudioPlayLog& PlayLog();
  // One-shots (PlayOneShot, PlayClipAtPoint) of that clip since the start.
  static int OneShotsPlayed(std::string_view clip);

  // The music source: the last one set here or woken with isMusic.
  static void SetMusicSource(AudioSource* source);
  static AudioSource* MusicSource();
  // "playing", "paused" or "stopped" (also with no music source).
  static std::string MusicState();

  // A fresh headless device, an empty log, no music source (tests).
  static void Reset();

 private:
  friend class AudioSource;
  static void Record(AudioPlayRecord record);
  // Bumped with every device change, so sources reopen their channel.
  static uint32_t DeviceGeneration();
};

// The ears: one active listener; 3D sources are heard from its position.
class AudioListener final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AudioListener";
  static void Declare(TypeDecl<AudioListener>& d);

  // Master volume over every source.
  static inline float volume = 1;
  // The listener in use: the first enabled, active one; null when none.
  static AudioListener* Current();

  void OnEnable() override;
  void OnDisable() override;
};

class AudioSource final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  static void Declare(TypeDecl<AudioSource>& d);

  AudioSource() = default;
  ~AudioSource() override;

  AssetRef<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  float spatialBlend = 0;  // 0 = 2D, 1 = 3D
  float minDistance = 1;
  float maxDistance = 500;
  // Marks the music source (see Audio::MusicSource).
  bool isMusic = false;

  // From the start; resumes when paused on the same clip; keeps going when
  // already playing the same clip (Stop first to rewind). A source that is
  // disabled or on an inactive object does not play.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;
  AudioPlayState State() const;
  // Seconds into the clip.
  float time() const;
  // Plays `clip` once on top of whatever the source plays, at volume x
  // volumeScale. A muted source plays nothing and logs nothing.
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
  // A temporary 3D source at `position` in the active scene, gone when the
  // clip ends (switched off and kept for reuse by later calls, so never
  // found again). Returns it (null when there is no world).
  static AudioSource* PlayClipAtPoint(const AudioClip& oneShot, const Vector3& position, float volume = 1);

  // The mix as it would be pushed now.
  AudioMix Mix() const;
  float EffectiveVolume() const { return Mix().volume; }
  AudioChannel channel() const { return channel_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  AudioChannel Channel();
  void StartVoice(bool logAsOneShot);
  void Release();

  AudioChannel channel_ = 0;
  uint32_t generation_ = 0;             // of the device that gave channel_
  const AudioClip* playing_ = nullptr;  // the clip the device voice holds
  bool temporary_ = false;              // made by PlayClipAtPoint
};

// Distance gain of a fully 3D source (see the top of this file).
float AudioDistanceGain(float distance, float minDistance, float maxDistance);

}  // namespace rookshot
