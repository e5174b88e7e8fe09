// Sources, the listener and the module's shared state.
#include <algorithm>
#include <map>

#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace rookshot {
namespace {

struct AudioState {
  std::unique_ptr<AudioDevice> device = std::make_unique<HeadlessAudioDevice>();
  uint32_t generation = 1;
  std::deque<AudioPlayRecord> log;
  std::map<std::string, int, std::less<>> oneShots;
  Ref<AudioSource> music;
  std::vector<Ref<AudioListener>> listeners;  // enabled ones, in enabling order
};

// Never destroyed: sources of a world that outlives main() still close
// their channels.
AudioState& State() {
  static auto* state = new AudioState();
  return *state;
}

}  // namespace

// -- Audio ---------------------------------------------------------------------------

AudioDevice& Audio::Device() { return *State().device; }

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
  State().device = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
  ++State().generation;
}

HeadlessAudioDevice* Audio::Headless() { return dynamic_cast<HeadlessAudioDevice*>(State().device.get()); }
uint32_t Audio::DeviceGeneration() { return State().generation; }

const std::deque<AudioPlayRecord>& Audio::PlayLog() { return State().log; }

int Audio::OneShotsPlayed(std::string_view clip) {
  const auto& counts = State().oneShots;
  auto it = counts.find(clip);
  return it == counts.end() ? 0 : it->second;
}

void Audio::Record(AudioPlayRecord record) {
  AudioState& state = State();
  if (record.oneShot) ++state.oneShots[record.clip];
  state.log.push_back(std::move(record));
  if (state.log.size() > kPlayLogLength) state.log.pop_front();
}

void Audio::SetMusicSource(AudioSource* source) { State().music = source; }
AudioSource* Audio::MusicSource() { return State().music.Get(); }

std::string Audio::MusicState() {
  const AudioSource* music = MusicSource();
  return std::string(AudioPlayStateText(music != nullptr ? music->State() : AudioPlayState::kStopped));
}

void Audio::Reset() {
  SetDevice(nullptr);
  State().log.clear();
  State().oneShots.clear();
  State().music = nullptr;
  AudioListener::volume = 1;
}

float AudioDistanceGain(float distance, float minDistance, float maxDistance) {
  if (distance <= minDistance) return 1;
  if (distance >= maxDistance) return 0;
  return (maxDistance - distance) / (maxDistance - minDistance);
}

// -- AudioListener -------------------------------------------------------------------

void AudioListener::Declare(TypeDecl<AudioListener>& d) { d.Base<Behaviour>().Static("volume", &AudioListener::volume); }

AudioListener* AudioListener::Current() {
  for (const auto& ref : State().listeners) {
    if (AudioListener* listener = ref.Get()) return listener;
  }
  return nullptr;
}

void AudioListener::OnEnable() { State().listeners.emplace_back(this); }

void AudioListener::OnDisable() {
  auto& listeners = State().listeners;
  std::erase_if(listeners, [this](const Ref<AudioListener>& ref) { return ref == Ref<AudioListener>(this) || !ref; });
}

// -- AudioSource ---------------------------------------------------------------------

void AudioSource::Declare(TypeDecl<AudioSource>& d) {
  d.Base<Behaviour>()
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("isMusic", &AudioSource::isMusic)
      .Method("Play", &AudioSource::Play)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Method("Stop", &AudioSource::Stop);
}

AudioSource::~AudioSource() { Release(); }

AudioChannel AudioSource::Channel() {
  if (channel_ == 0 || generation_ != Audio::DeviceGeneration()) {
    channel_ = Audio::Device().Open(gameObject_ != nullptr ? gameObject().name() : std::string());
    generation_ = Audio::DeviceGeneration();
    playing_ = nullptr;
  }
  return channel_;
}

void AudioSource::Release() {
  if (channel_ != 0 && generation_ == Audio::DeviceGeneration()) Audio::Device().Close(channel_);
  channel_ = 0;
  playing_ = nullptr;
}

AudioMix AudioSource::Mix() const {
  AudioMix mix;
  mix.pitch = pitch;
  mix.loop = loop;
  mix.muted = mute;
  mix.overlayMuted = AdsSdk::OverlayShown();
  mix.spatialBlend = Mathf::Clamp01(spatialBlend);
  if (gameObject_ != nullptr) mix.position = transform().position();
  const AudioListener* ear = AudioListener::Current();
  if (ear != nullptr) {
    const float distance = Vector3::Distance(mix.position, ear->transform().position());
    mix.distanceGain = Mathf::Lerp(1.0f, AudioDistanceGain(distance, minDistance, maxDistance), mix.spatialBlend);
  }
  const bool silent = mute || mix.overlayMuted || ear == nullptr;
  mix.volume = silent ? 0.0f : Mathf::Clamp01(volume) * mix.distanceGain * Mathf::Clamp01(AudioListener::volume);
  return mix;
}

AudioPlayState AudioSource::State() const {
  if (channel_ == 0 || generation_ != Audio::DeviceGeneration()) return AudioPlayState::kStopped;
  return Audio::Device().State(channel_);
}

bool AudioSource::isPlaying() const { return State() == AudioPlayState::kPlaying; }

float AudioSource::time() const {
  if (channel_ == 0 || generation_ != Audio::DeviceGeneration()) return 0;
  return Audio::Device().PlaybackTime(channel_);
}

void AudioSource::StartVoice(bool logAsOneShot) {
  const AudioMix mix = Mix();
  Audio::Device().Play(Channel(), *clip, mix);
  playing_ = clip.Get();
  Audio::Record({clip->name(), gameObject().name(), Time::unscaledTimeAsDouble, Time::frameCount, logAsOneShot,
                 mix.volume});
}

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    gameObject().world().LogOnce("AudioSource on " + gameObject().name() + ": cannot play while disabled");
    return;
  }
  const AudioPlayState state = State();
  if (playing_ == clip.Get() && state != AudioPlayState::kStopped) {
    // Resuming, or already playing: the music keeps its place.
    if (state == AudioPlayState::kPaused) Audio::Device().Resume(channel_);
    return;
  }
  StartVoice(false);
}

void AudioSource::Pause() {
  if (channel_ != 0 && generation_ == Audio::DeviceGeneration()) Audio::Device().Pause(channel_);
}

void AudioSource::UnPause() {
  if (State() == AudioPlayState::kPaused) Audio::Device().Resume(channel_);
}

void AudioSource::Stop() {
  if (channel_ != 0 && generation_ == Audio::DeviceGeneration()) Audio::Device().Stop(channel_);
  playing_ = nullptr;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    gameObject().world().LogOnce("AudioSource on " + gameObject().name() + ": cannot play while disabled");
    return;
  }
  if (mute) return;
  const AudioMix mix = Mix();
  Audio::Device().PlayOneShot(Channel(), oneShot, volumeScale, mix);
  Audio::Record({oneShot.name(), gameObject().name(), Time::unscaledTimeAsDouble, Time::frameCount, true,
                 mix.volume * volumeScale});
}

AudioSource* AudioSource::PlayClipAtPoint(const AudioClip& oneShot, const Vector3& position, float volume) {
  World* world = World::CurrentOrNull();
  if (world == nullptr) return nullptr;
  GameObject& object = world->CreateGameObject("One shot audio");
  object.transform().SetPosition(position);
  auto& source = object.AddComponent<AudioSource>();
  source.clip = &oneShot;
  source.volume = volume;
  source.spatialBlend = 1;
  source.playOnAwake = false;
  source.temporary_ = true;
  source.StartVoice(true);
  return &source;
}

void AudioSource::Awake() {
  if (isMusic) Audio::SetMusicSource(this);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (Audio::MusicSource() == this) Audio::SetMusicSource(nullptr);
  Release();
}

void AudioSource::LateUpdate() {
  if (channel_ == 0 || generation_ != Audio::DeviceGeneration()) return;
  Audio::Device().SetMix(channel_, Mix());
  // A clip played at a point takes its object with it when it ends.
  if (temporary_ && State() == AudioPlayState::kStopped && !gameObject().pendingDestroy()) {
    gameObject().world().Destroy(gameObject());
  }
}

}  // namespace rookshot
