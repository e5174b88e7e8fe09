// Sources, the listener and the module's shared state.
#include <algorithm>
#include <map>

#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/host/audio_device.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Turns what game objects ask of their sound into calls on one installed device, and keeps what
// sources and listeners share in a single struct. A source opens its channel when it first starts
// something, then pushes a fresh mix in every LateUpdate while it holds one. A channel number
// means something only for the device that gave it, so sources compare device generations before
// using theirs. Starts pass through Audio::Record, which feeds both the log and the one-shot
// counts. Clips played at a point draw on a pool of switched-off sources and return to it from
// LateUpdate.
struct AudioState {
  std::unique_ptr<AudioDevice> device = std::make_unique<HeadlessAudioDevice>();
  uint32_t generation = 1;
  AudioPlayLog log{Audio::kPlayLogLength};
  std::map<std::string, int, std::less<>> oneShots;
  Ref<AudioSource> music;
  std::vector<Ref<AudioListener>> listeners;  // enabled ones, in enabling order
  // Ended clips-at-a-point, switched off for reuse: off objects are never
  // found, and reuse spares a new object and source per call.
  std::vector<Ref<AudioSource>> idlePointSources;
};

// Never destroyed: sources of a world that outlives main() still close
// their channels.
AudioState& State() {
  static auto* state = new AudioState();
  return *state;
}

// Upper bound on parked spares; a point source that ends while the pool is full is destroyed
// instead.
constexpr size_t kIdlePointSources = 16;
constexpr const char* kPointSourceName = "One shot audio";

// An idle pooled source that can stand for a new one in `world`, or null.
AudioSource* TakeIdlePointSource(World& world) {
  auto& idle = State().idlePointSources;
  // Each entry looked at leaves the pool, taken or not, so the loop ends and a rejected spare is
  // not met again.
  while (!idle.empty()) {
    AudioSource* source = idle.back().Get();
    idle.pop_back();
    if (source == nullptr) continue;
    GameObject& object = source->gameObject();
    // Dropped without a Destroy: the object belongs to another world or is already on its way out.
    if (&object.world() != &world || object.pendingDestroy()) continue;
    if (object.activeSelf() || object.transform().parent() != nullptr || object.scene() != world.activeScene()) {
      world.Destroy(object);  // taken over by the game: no longer a spare
      continue;
    }
    return source;
  }
  return nullptr;
}

}  // namespace

// -- Audio ---------------------------------------------------------------------------

AudioDevice& Audio::Device() { return *State().device; }

// The generation goes up with each swap, so channels from the old device count as gone and sources
// open new ones at their next start. It begins at 1 while a source begins at 0, so a source that
// never opened a channel does not match either. Null puts a headless device back.
void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
  State().device = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
  ++State().generation;
}

HeadlessAudioDevice* Audio::Headless() { return dynamic_cast<HeadlessAudioDevice*>(State().device.get()); }
uint32_t Audio::DeviceGeneration() { return State().generation; }

const AudioPlayLog& Audio::PlayLog() { return State().log; }

// Counts are kept apart from the log, so they still include starts whose records have been
// overwritten. The transparent comparator lets a string_view be looked up without building a
// string.
int Audio::OneShotsPlayed(std::string_view clip) {
  const auto& counts = State().oneShots;
  auto it = counts.find(clip);
  return it == counts.end() ? 0 : it->second;
}

void Audio::Record(AudioPlayRecord record) {
  AudioState& state = State();
  // Counted before the push, because the push moves the record and its clip name away.
  if (record.oneShot) ++state.oneShots[record.clip];
  state.log.Push(std::move(record));
}

// Fills the slots in order, then overwrites in a ring. With a capacity of 3, pushing A, B, C, D
// puts D in slot 0 and moves head_ to 1, so reading from head_ gives B, C, D.
void AudioPlayLog::Push(AudioPlayRecord record) {
  if (slots_.capacity() < capacity_) slots_.reserve(capacity_);
  if (slots_.size() < capacity_) {
    slots_.push_back(std::move(record));
    ++size_;
    return;
  }
  // Full: the newest takes the oldest's slot.
  slots_[head_] = std::move(record);
  head_ = (head_ + 1) % capacity_;
}

void AudioPlayLog::Clear() {
  slots_.clear();  // keeps the memory
  // The next pushes append from slot 0 again, so the oldest must be there too.
  head_ = 0;
  size_ = 0;
}

void Audio::SetMusicSource(AudioSource* source) { State().music = source; }
AudioSource* Audio::MusicSource() { return State().music.Get(); }

std::string Audio::MusicState() {
  const AudioSource* music = MusicSource();
  return std::string(AudioPlayStateText(music != nullptr ? music->State() : AudioPlayState::kStopped));
}

// Installing a device also bumps the generation, so sources that were playing now report stopped.
// Listeners stay in their list, since one is added only when enabled and would otherwise go
// unheard.
void Audio::Reset() {
  SetDevice(nullptr);
  State().log.Clear();
  State().oneShots.clear();
  State().music = nullptr;
  AudioListener::volume = 1;
}

// With minDistance 1 and maxDistance 500, a distance of 100 gives 400 / 499, about 0.8. When both
// limits are equal, one of the two early returns always applies, so the division never sees a zero
// divisor.
float AudioDistanceGain(float distance, float minDistance, float maxDistance) {
  if (distance <= minDistance) return 1;
  if (distance >= maxDistance) return 0;
  return (maxDistance - distance) / (maxDistance - minDistance);
}

// -- AudioListener -------------------------------------------------------------------

void AudioListener::Declare(TypeDecl<AudioListener>& d) { d.Base<Behaviour>().Static("volume", &AudioListener::volume); }

// The list is in enabling order, so the listener enabled first wins, and the next one takes over
// when it is disabled.
AudioListener* AudioListener::Current() {
  for (const auto& ref : State().listeners) {
    if (AudioListener* listener = ref.Get()) return listener;
  }
  return nullptr;
}

void AudioListener::OnEnable() { State().listeners.emplace_back(this); }

void AudioListener::OnDisable() {
  auto& listeners = State().listeners;
  // Also sweeps out references whose listener no longer exists.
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

// After OnDestroy this does nothing more, because channel_ is already 0.
AudioSource::~AudioSource() { Release(); }

// Opens a channel on first use and again after a device change. The new channel holds no voice, so
// playing_ is cleared; otherwise Play could take the clip for one already loaded.
AudioChannel AudioSource::Channel() {
  if (channel_ == 0 || generation_ != Audio::DeviceGeneration()) {
    channel_ = Audio::Device().Open(gameObject_ != nullptr ? gameObject().name() : std::string());
    generation_ = Audio::DeviceGeneration();
    playing_ = nullptr;
  }
  return channel_;
}

void AudioSource::Release() {
  // A number from an earlier device is only forgotten: on the present device it may belong to
  // another source.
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
    // With spatialBlend 0.5 and a distance gain of 0.2, the result is 0.6, halfway between 1 and
    // 0.2.
    mix.distanceGain = Mathf::Lerp(1.0f, AudioDistanceGain(distance, minDistance, maxDistance), mix.spatialBlend);
  }
  const bool silent = mute || mix.overlayMuted || ear == nullptr;
  // Both volumes are clamped, so settings above 1 do not amplify. A source at 0.5 with a distance
  // gain of 0.6 and a master volume of 1 gives 0.3.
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

// Needs a clip: Play checks for one and PlayClipAtPoint sets one. playing_ is assigned after
// Channel(), which clears it when it opens a new channel. The log gets the volume of the very mix
// the device was given.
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
  // A clip that ran to its end reports stopped and so starts again, as does one whose device was
  // replaced. A different clip fails the first test and replaces the voice at once, even a paused
  // one.
  if (playing_ == clip.Get() && state != AudioPlayState::kStopped) {
    // Resuming, or already playing: the music keeps its place.
    if (state == AudioPlayState::kPaused) Audio::Device().Resume(channel_);
    return;
  }
  StartVoice(false);
}

// playing_ is kept, so a later Play with the same clip resumes instead of starting over.
void AudioSource::Pause() {
  if (channel_ != 0 && generation_ == Audio::DeviceGeneration()) Audio::Device().Pause(channel_);
}

void AudioSource::UnPause() {
  if (State() == AudioPlayState::kPaused) Audio::Device().Resume(channel_);
}

void AudioSource::Stop() {
  if (channel_ != 0 && generation_ == Audio::DeviceGeneration()) Audio::Device().Stop(channel_);
  // Forgetting the clip makes the next Play start from the beginning.
  playing_ = nullptr;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    gameObject().world().LogOnce("AudioSource on " + gameObject().name() + ": cannot play while disabled");
    return;
  }
  // Only the source's own mute drops the clip. Under an ad overlay or without a listener it still
  // plays and is logged, at volume 0.
  if (mute) return;
  const AudioMix mix = Mix();
  Audio::Device().PlayOneShot(Channel(), oneShot, volumeScale, mix);
  Audio::Record({oneShot.name(), gameObject().name(), Time::unscaledTimeAsDouble, Time::frameCount, true,
                 mix.volume * volumeScale});
}

AudioSource* AudioSource::PlayClipAtPoint(const AudioClip& oneShot, const Vector3& position, float volume) {
  World* world = World::CurrentOrNull();
  if (world == nullptr) return nullptr;
  AudioSource* pooled = TakeIdlePointSource(*world);
  if (pooled != nullptr) {
    // Back to a fresh source's settings: a caller may have changed any.
    GameObject& object = pooled->gameObject();
    if (object.name() != kPointSourceName) object.SetName(kPointSourceName);
    object.transform().SetPosition(position);
    // Clip, volume and spatialBlend are missing here because the lines shared with fresh sources
    // set them further down.
    pooled->pitch = 1;
    pooled->loop = false;
    pooled->mute = false;
    pooled->minDistance = 1;
    pooled->maxDistance = 500;
    pooled->isMusic = false;
    pooled->SetEnabled(true);
    object.SetActive(true);
  }
  // The rookshot:: prefix is needed because a plain State() here would name the source's own
  // method. One spare is made per miss: of three overlapping clips, the first makes a source and a
  // spare, the second takes that spare, and the third makes two objects again.
  if (pooled == nullptr && rookshot::State().idlePointSources.size() < kIdlePointSources) {
    // One spare made beside a fresh source: clips that overlap for the first
    // time later on find it waiting instead of allocating then.
    GameObject& spare = world->CreateGameObject(kPointSourceName);
    auto& spareSource = spare.AddComponent<AudioSource>();
    spareSource.playOnAwake = false;
    spareSource.spatialBlend = 1;
    spareSource.temporary_ = true;
    spare.SetActive(false);
    rookshot::State().idlePointSources.emplace_back(&spareSource);
  }
  GameObject& object = pooled != nullptr ? pooled->gameObject() : world->CreateGameObject(kPointSourceName);
  if (pooled == nullptr) object.transform().SetPosition(position);
  auto& source = pooled != nullptr ? *pooled : object.AddComponent<AudioSource>();
  // Set only after AddComponent, so a Play triggered while the component is being added finds no
  // clip and returns.
  source.clip = &oneShot;
  source.volume = volume;
  source.spatialBlend = 1;
  source.playOnAwake = false;
  source.temporary_ = true;
  // Called directly instead of Play, so the start is logged as a one-shot and the resume check is
  // skipped.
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
  // Another source may have become the music since, so only its own entry is cleared.
  if (Audio::MusicSource() == this) Audio::SetMusicSource(nullptr);
  Release();
}

void AudioSource::LateUpdate() {
  if (channel_ == 0 || generation_ != Audio::DeviceGeneration()) return;
  Audio::Device().SetMix(channel_, Mix());
  // A clip played at a point ends its object with it: kept off as a spare
  // for the next one, or destroyed when it cannot stand for a fresh one.
  if (temporary_ && State() == AudioPlayState::kStopped && !gameObject().pendingDestroy()) {
    GameObject& object = gameObject();
    auto& idle = rookshot::State().idlePointSources;
    // Dead references go first, so they do not count towards the limit.
    std::erase_if(idle, [](const Ref<AudioSource>& ref) { return !ref; });
    // A parent, child or extra component would carry over into the next clip, so only a bare
    // object is kept.
    if (idle.size() >= kIdlePointSources || object.transform().parent() != nullptr ||
        object.transform().childCount() != 0 || object.components().size() != 2) {  // its transform and this
      object.world().Destroy(object);
      return;
    }
    // Released before switching off, so the Stop in OnDisable finds no channel and the device can
    // hand the slot to another source meanwhile.
    Release();
    object.SetActive(false);
    idle.emplace_back(this);
  }
}

}  // namespace rookshot
