// Sources, listener and device state, skyboxes and their drive functions,
// against a small world built in code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/host/audio_device.h"
#include "platform/host/automation.h"
#include "platform/host/engine_types.h"
#include "platform/host/register.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/world.h"
#include "support/drive_run.h"

namespace rookshot {
namespace {

using ::testing::ElementsAre;

// Plays on its own object's source; the drive script calls these.
class Jukebox : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Jukebox";
  // The names given here are the ones drive scripts use, as in call Jukebox.Caw or @Jukebox.sky.
  static void Declare(TypeDecl<Jukebox>& d) {
    d.Base<Behaviour>()
        .Field("call", &Jukebox::call)
        .Field("sky", &Jukebox::sky)
        .Method("Caw", &Jukebox::Caw)
        .Method("PauseMusic", &Jukebox::PauseMusic)
        .Method("NextSky", &Jukebox::NextSky);
  }
  AssetRef<AudioClip> call;
  std::vector<AssetRef<Material>> sky;
  // Counts calls and is not itself an index; NextSky wraps it to the list.
  int nextSky = 0;

  // Needs an AudioSource on the same object and a clip set in call.
  void Caw() { GetComponent<AudioSource>()->PlayOneShot(*call); }
  void PauseMusic() { Audio::MusicSource()->Pause(); }
  // With two skies, three calls pick entries 0, 1 and 0. The list must not be empty, since its
  // size is the divisor.
  void NextSky() { RenderSettings::SetSkybox(sky[static_cast<size_t>(nextSky++) % sky.size()].Get()); }
};

// 100 samples a second, mono: `seconds` long.
const AudioClip& Clip(const std::string& name, float seconds) {
  // Assets are looked up by name and outlive a test, so the first length given for a name holds:
  // asking for "caw" again with another length returns the first clip.
  if (const auto* found = Assets::Find<AudioClip>(name)) return *found;
  // The samples are zeros, and just their number matters: 0.2 s gives 20 of them.
  return Assets::Make<AudioClip>(name, 100, 1, std::vector<float>(static_cast<size_t>(seconds * 100)));
}

// Gives each test its own world with a listener in it, stepped by hand with Frames, so sound time
// moves by exact amounts. Tests compare two views: the AudioSource component, and through
// ChannelOf what the headless device holds for it. Audio and RenderSettings are shared by the
// process and are reset on both sides of a test. The world is a member, so its sources are
// destroyed after the reset in the destructor.
class AudioTest : public ::testing::Test {
 protected:
  // Sixty frames make one second, so Frames(30) is half a second.
  static constexpr double kStep = 1.0 / 60.0;

  static void SetUpTestSuite() {
    // The derived fixture runs this setup again for its own suite, while the registries last for
    // the whole process. The static makes the registration happen once.
    static const bool registered = [] {
      RegisterEngineTypes(TypeRegistry::Get());
      RegisterMediaTypes(TypeRegistry::Get());
      RegisterMediaDrive(DriveTable::Global());
      TypeRegistry::Get().Add<Jukebox>();
      return true;
    }();
    (void)registered;
  }

  AudioTest() {
    SetLogToStderr(false);
    Audio::Reset();
    RenderSettings::Reset();
    // Without a listener every mix volume would be 0.
    world_.CreateGameObject("Ears").AddComponent<AudioListener>();
  }
  ~AudioTest() override {
    Audio::Reset();
    RenderSettings::Reset();
    SetLogToStderr(true);
  }

  // Builds a source but does not start it. With music set it also becomes the one that
  // Audio::MusicState reports on. The world owns the object, so the reference lasts as long as
  // that object does.
  AudioSource& Source(const std::string& name, const AudioClip* clip, bool music = false) {
    GameObject& object = world_.CreateGameObject(name);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = clip;
    source.isMusic = music;
    if (music) Audio::SetMusicSource(&source);
    return source;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.RunFrame(kStep);
  }
  static HeadlessChannel ChannelOf(const AudioSource& source) {
    auto channel = Audio::Headless()->Channel(source.channel());
    // A missing channel fails the test, but an empty one is returned so that the remaining checks
    // still run.
    EXPECT_TRUE(channel.has_value());
    return channel.value_or(HeadlessChannel{});
  }

  World world_;
};

TEST_F(AudioTest, PausedMusicOnPersistentObjectStaysPausedThroughSceneChange) {
  AudioSource& music = Source("Music", &Clip("theme", 10), true);
  music.loop = true;
  // Takes the music out of the scene that is destroyed below; the ambience stays in it.
  DontDestroyOnLoad(music.gameObject());
  AudioSource& ambience = Source("Ambience", &Clip("wind", 10));
  ambience.Play();
  // Kept by value, because the ambience source is gone once its scene is destroyed.
  const AudioChannel ambienceChannel = ambience.channel();
  music.Play();
  Frames(30);
  music.Pause();
  const float pausedAt = music.time();
  // Thirty frames are 0.5 s, so the clip is well under way; stopping at 0 would not tell a pause
  // from a rewind.
  EXPECT_GT(pausedAt, 0.4f);

  world_.DestroyScene(world_.activeScene());
  Frames(30);
  EXPECT_FALSE(Audio::Headless()->Channel(ambienceChannel).has_value()) << "the unloaded source's channel is closed";
  EXPECT_EQ(music.State(), AudioPlayState::kPaused);
  EXPECT_EQ(ChannelOf(music).state, AudioPlayState::kPaused);
  // Another half second has run, and the position has not moved.
  EXPECT_FLOAT_EQ(music.time(), pausedAt);
  EXPECT_EQ(Audio::MusicState(), "paused");

  // Play resumes a paused clip in place rather than rewinding it.
  music.Play();
  Frames(6);
  EXPECT_EQ(Audio::MusicState(), "playing");
  EXPECT_NEAR(music.time(), pausedAt + 0.1f, 1e-3);
  music.Stop();
  EXPECT_EQ(Audio::MusicState(), "stopped");
}

TEST_F(AudioTest, SourcesRunOnTheUnscaledClockAndEndOrWrap) {
  AudioSource& once = Source("Once", &Clip("bell", 0.5f));
  AudioSource& looped = Source("Looped", &Clip("hum", 0.4f));
  looped.loop = true;
  once.Play();
  looped.Play();
  Time::timeScale = 0;
  Frames(27);  // 0.45 s of real time
  EXPECT_TRUE(once.isPlaying()) << "a game stopped by the time scale still plays";
  EXPECT_NEAR(once.time(), 0.45f, 1e-3);
  // The looped clip is 0.4 s long, so 0.45 s of play wraps to 0.05 s.
  EXPECT_NEAR(looped.time(), 0.05f, 1e-3);
  // Brings the total to 33 frames, 0.55 s, which is past the 0.5 s clip.
  Frames(6);
  EXPECT_FALSE(once.isPlaying());
  // A finished source keeps its channel, but the channel no longer holds a clip.
  EXPECT_EQ(ChannelOf(once).clip, nullptr);
  EXPECT_TRUE(looped.isPlaying());
  // The time scale is shared by the process, so it goes back to 1 for the tests that follow.
  Time::timeScale = 1;
}

TEST_F(AudioTest, MutedSourcePlaysNoOneShotsButStillPlaysItsClip) {
  AudioSource& source = Source("Sfx", &Clip("theme", 10));
  const AudioClip& caw = Clip("caw", 0.2f);
  source.mute = true;
  // A one-shot on a muted source is dropped at the call: it is neither counted nor logged, and
  // unmuting later does not bring it back.
  source.PlayOneShot(caw);
  source.Play();
  Frames(1);
  EXPECT_EQ(Audio::OneShotsPlayed("caw"), 0);
  EXPECT_EQ(ChannelOf(source).oneShots, 0);
  EXPECT_TRUE(source.isPlaying());
  // The clip, unlike the one-shot, does start and runs on at volume 0.
  EXPECT_EQ(ChannelOf(source).mix.volume, 0.0f);
  ASSERT_EQ(Audio::PlayLog().size(), 1u);
  EXPECT_EQ(Audio::PlayLog().front().clip, "theme");

  source.mute = false;
  source.PlayOneShot(caw, 0.5f);
  Frames(1);
  EXPECT_EQ(Audio::OneShotsPlayed("caw"), 1);
  EXPECT_EQ(ChannelOf(source).oneShots, 1);
  // The one-shot's scale of 0.5 belongs to that sound alone and leaves the channel at full volume.
  EXPECT_EQ(ChannelOf(source).mix.volume, 1.0f);
}

TEST_F(AudioTest, PlayLogRecordsWhatStartedAndClipsAtAPointCleanUp) {
  AudioSource& source = Source("Player", &Clip("theme", 10));
  const AudioClip& caw = Clip("caw", 0.2f);
  source.Play();
  Frames(2);
  source.PlayOneShot(caw);
  AudioSource* atPoint = AudioSource::PlayClipAtPoint(caw, {0, 0, 3}, 0.8f);
  ASSERT_NE(atPoint, nullptr);
  // The object deletes itself after the clip, so the channel is noted while the pointer still
  // holds.
  const AudioChannel pointChannel = atPoint->channel();
  source.Play();  // already playing: no new start

  struct Row {
    std::string clip, source;
    int frame;
    bool oneShot;
  };
  std::vector<Row> rows;
  for (const AudioPlayRecord& r : Audio::PlayLog()) rows.push_back({r.clip, r.source, r.frame, r.oneShot});
  auto same = [](const Row& a, const Row& b) {
    return a.clip == b.clip && a.source == b.source && a.frame == b.frame && a.oneShot == b.oneShot;
  };
  // The theme started before any frame had run, hence frame 0; both caws came after two frames.
  // The repeated Play adds no row.
  const std::vector<Row> expected{
      {"theme", "Player", 0, false}, {"caw", "Player", 2, true}, {"caw", "One shot audio", 2, true}};
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(same(rows[i], expected[i])) << "row " << i;
  EXPECT_EQ(Audio::OneShotsPlayed("caw"), 2);
  EXPECT_EQ(Audio::OneShotsPlayed("theme"), 0);

  Frames(2);
  EXPECT_NE(world_.Find("One shot audio"), nullptr);
  // Two frames are about 0.03 s, so the 0.2 s one-shot is still sounding.
  EXPECT_EQ(ChannelOf(source).oneShots, 1);
  // Makes 14 frames since the caws began, about 0.23 s.
  Frames(12);  // past the 0.2 s clip
  EXPECT_EQ(world_.Find("One shot audio"), nullptr);
  EXPECT_FALSE(Audio::Headless()->Channel(pointChannel).has_value());
  EXPECT_EQ(ChannelOf(source).oneShots, 0);
}

TEST_F(AudioTest, ClipsAtAPointPlayedAfterEarlierOnesEndedAreFreshSources) {
  const AudioClip& caw = Clip("caw", 0.2f);
  struct Round {
    std::vector<Vector3> points;  // played together
    float volume;
  };
  // The rounds play one, two and one clips, so the second needs more sources than the first left
  // behind and the third fewer.
  const std::vector<Round> rounds{{{{0, 0, 3}}, 0.8f}, {{{0, 0, 6}, {0, 0, 9}}, 0.5f}, {{{0, 0, 2}}, 1.0f}};
  int played = 0;
  for (size_t r = 0; r < rounds.size(); ++r) {
    std::vector<AudioSource*> sources;
    for (const Vector3& point : rounds[r].points) {
      AudioSource* source = AudioSource::PlayClipAtPoint(caw, point, rounds[r].volume);
      ASSERT_NE(source, nullptr);
      sources.push_back(source);
      ++played;
      const AudioPlayRecord& last = Audio::PlayLog().back();
      EXPECT_EQ(last.source, "One shot audio") << "round " << r;
      EXPECT_TRUE(last.oneShot);
      // The listener is at the origin and the points lie on the z axis, so z is the distance. At z
      // = 3 the gain is (500 - 3) / 499, about 0.996, and the logged volume about 0.797.
      EXPECT_FLOAT_EQ(last.volume, rounds[r].volume * AudioDistanceGain(point.z, 1, 500)) << "round " << r;
    }
    EXPECT_EQ(Audio::OneShotsPlayed("caw"), played);
    // Only this round's sources may be in the world, so none is left over from an earlier one.
    EXPECT_EQ(world_.FindObjectsOfType(TypeOf<AudioSource>()).size(), sources.size()) << "round " << r;
    for (size_t i = 0; i < sources.size(); ++i) {
      EXPECT_EQ(sources[i]->transform().position(), rounds[r].points[i]) << "round " << r;
      EXPECT_EQ(sources[i]->volume, rounds[r].volume);
      EXPECT_TRUE(sources[i]->isPlaying());
      EXPECT_EQ(ChannelOf(*sources[i]).mix.position, rounds[r].points[i]);
      // What a caller may change on the source it got back must not leak into later rounds.
      sources[i]->pitch = 0.5f;
      // The pitch and range set here would show up in the next round's volume or timing if a
      // source were handed out again without being restored.
      sources[i]->maxDistance = 4;
    }
    // Half pitch stretches the 0.2 s clip to 0.4 s, and 30 frames are 0.5 s.
    Frames(30);  // past the 0.2 s clip even at half speed
    EXPECT_EQ(world_.Find("One shot audio"), nullptr) << "round " << r;
    EXPECT_TRUE(world_.FindObjectsOfType(TypeOf<AudioSource>()).empty()) << "round " << r;
  }
}

TEST_F(AudioTest, PlayLogKeepsTheLatestStartsOldestFirst) {
  AudioSource& source = Source("Player", nullptr);
  const AudioClip& caw = Clip("caw", 0.2f);
  const size_t cap = Audio::kPlayLogLength;
  // Each start's volume scale tells it apart: start i plays at i / total.
  auto scaleOf = [](size_t i, size_t total) { return static_cast<float>(i) / static_cast<float>(total); };
  // Covers a log that is exactly full, one start too many, and enough starts to replace the whole
  // log once and five entries more.
  for (size_t extra : {size_t{0}, size_t{1}, cap + 5}) {
    Audio::Reset();
    const size_t total = cap + extra;
    for (size_t i = 0; i < total; ++i) source.PlayOneShot(caw, scaleOf(i, total));
    const auto& log = Audio::PlayLog();
    ASSERT_EQ(log.size(), cap) << "extra " << extra;
    // The oldest entry kept is start number extra: with one start too many, start 0 is gone and
    // the log begins at 1 / total.
    EXPECT_FLOAT_EQ(log.front().volume, scaleOf(extra, total)) << "extra " << extra;
    EXPECT_FLOAT_EQ(log.back().volume, scaleOf(total - 1, total));
    size_t i = extra;
    bool inOrder = true;
    // Exact comparison works because both sides come from the same division.
    for (const AudioPlayRecord& r : log) inOrder = inOrder && r.volume == scaleOf(i++, total);
    EXPECT_TRUE(inOrder) << "extra " << extra;
    // The play count goes on past the log's length, so it cannot be taken from the log.
    EXPECT_EQ(Audio::OneShotsPlayed("caw"), static_cast<int>(total));
  }
  Audio::Reset();
  EXPECT_TRUE(Audio::PlayLog().empty());
  // After a reset the log has to start afresh at its front, even though it had wrapped before.
  source.PlayOneShot(caw, 0.25f);
  ASSERT_EQ(Audio::PlayLog().size(), 1u);
  EXPECT_FLOAT_EQ(Audio::PlayLog().front().volume, 0.25f);
}

TEST_F(AudioTest, DistanceGainFromTheListener) {
  struct Case {
    float blend;
    float distance;
    float expected;
  };
  // minDistance 2, maxDistance 12, linear between.
  const Case cases[] = {
      {0, 100, 1},  {1, 1, 1},      {1, 2, 1},   {1, 7, 0.5f},   {1, 9.5f, 0.25f},
      {1, 12, 0},   {1, 40, 0},     {0.5f, 12, 0.5f}, {0.5f, 7, 0.75f},
  };
  AudioSource& source = Source("Crow", &Clip("caw", 0.2f));
  source.minDistance = 2;
  source.maxDistance = 12;
  source.volume = 0.8f;
  // Looping keeps the short clip playing through every row.
  source.loop = true;
  source.Play();
  // The listener is moved off the origin and the source shares its x, so y alone is the distance.
  // Measuring from the origin would give other gains.
  world_.Find("Ears")->transform().SetPosition({5, 0, 0});
  for (const Case& c : cases) {
    source.spatialBlend = c.blend;
    source.transform().SetPosition({5, c.distance, 0});
    Frames(1);
    // The blend mixes full volume with the falloff. At blend 0.5 and distance 7 the falloff is (12
    // - 7) / 10 = 0.5, so the gain is 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(ChannelOf(source).mix.distanceGain, c.expected, 1e-5) << c.blend << " at " << c.distance;
    EXPECT_NEAR(ChannelOf(source).mix.volume, 0.8f * c.expected, 1e-5) << c.blend << " at " << c.distance;
  }
  world_.Find("Ears")->SetActive(false);
  Frames(1);
  EXPECT_EQ(ChannelOf(source).mix.volume, 0.0f) << "no listener, nothing heard";
}

TEST_F(AudioTest, FullScreenAdMutesEveryEffectiveVolume) {
  AdsSdk::Reset();
  AdsConfig config;
  // No simulated delay, which keeps the wait for the ad short.
  config.latencyMs = 0;
  config.initLatencyMs = 0;
  AdsSdk::Configure(config);
  AudioSource& music = Source("Music", &Clip("theme", 10), true);
  music.loop = true;
  music.Play();
  Frames(1);
  EXPECT_EQ(ChannelOf(music).mix.volume, 1.0f);

  InterstitialAd ad("unit");
  ad.LoadAd(AdRequest::Builder().Build());
  // The loop only sleeps and runs no frames, so loading has to finish without them. It gives up
  // after 5000 tries, about five seconds or more.
  for (int i = 0; i < 5000 && !ad.IsLoaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(ad.IsLoaded());
  ad.Show();
  ASSERT_TRUE(AdsSdk::OverlayShown());
  // The device gets its mix from a frame, so one has to pass before the channel shows the mute.
  Frames(1);
  EXPECT_TRUE(ChannelOf(music).mix.overlayMuted);
  EXPECT_EQ(ChannelOf(music).mix.volume, 0.0f);
  EXPECT_EQ(music.EffectiveVolume(), 0.0f);
  EXPECT_EQ(Audio::MusicState(), "playing") << "muted, not paused";

  ASSERT_TRUE(AdsSdk::CloseShownInterstitial());
  Frames(1);
  // The source's own settings were never touched, so closing the ad is enough to restore the
  // volume.
  EXPECT_EQ(ChannelOf(music).mix.volume, 1.0f);
  AdsSdk::Reset();
}

// -- Drive functions -------------------------------------------------------------

class AudioDriveTest : public AudioTest {
 protected:
  // Passes no table, so the script runs on the default one, which must know the media functions
  // registered in the suite setup. A script frame steps the whole world.
  std::vector<std::string> Drive(const std::string& text) {
    DriveHost host;
    host.runFrame = [this] { world_.RunFrame(kStep); };
    return testing::RunDriveScript(text, std::move(host)).lines;
  }
};

TEST_F(AudioDriveTest, ScriptReadsMusicClipsMutesAndSkyboxes) {
  AudioSource& music = Source("Music", &Clip("theme", 10), true);
  music.loop = true;
  music.Play();
  AudioSource& sfx = Source("Sfx", nullptr);
  sfx.mute = true;
  // Sits on the Sfx object, so Caw plays through the muted source.
  auto& box = sfx.gameObject().AddComponent<Jukebox>();
  box.call = &Clip("caw", 0.2f);
  box.sky = {&Assets::Make<Material>("sky_dusk"), &Assets::Make<Material>("sky_storm")};

  // Three NextSky calls show dusk, storm and dusk again, so the current sky is dusk while the
  // number of different skies is 2. Call, set and frames lines print nothing when they succeed.
  const std::vector<std::string> lines = Drive(
      "expect music == playing\n"
      "expect clip(#Music) == theme\n"
      "expect clip(#Sfx) == none\n"
      "expect muted(#Sfx) == true\n"
      "expect muted(#Music) == false\n"
      "call Jukebox.Caw\n"
      "expect played(caw) == 0\n"
      "set AudioListener.volume 0.5\n"
      "expect skybox == none\n"
      "call Jukebox.NextSky\n"
      "call Jukebox.NextSky\n"
      "call Jukebox.NextSky\n"
      "expect skybox == sky_dusk\n"
      "expect skyboxes == 2\n"
      "call Jukebox.PauseMusic\n"
      "frames 1\n"
      "expect music == paused\n"
      "expect played(nosuch) == 0\n"
      "expect played(@Jukebox.sky) == 0\n"
      "expect clip(#Ears) == none\n");
  // Ten checks pass and the last three fail with a reason. An unknown clip name is an error, not a
  // count of 0, so a misspelt name cannot pass as a clip that did not play.
  EXPECT_THAT(lines, ElementsAre("ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok",
                                 "FAIL t.drive:18: no clip named \"nosuch\"",
                                 "FAIL t.drive:19: @Jukebox.sky is not a clip",
                                 "FAIL t.drive:20: clip(#Ears): no audio source", "10 passed, 3 failed"));
  EXPECT_EQ(AudioListener::volume, 0.5f);

  sfx.mute = false;
  // The muted Caw of the first script was not counted, so two calls make exactly 2. The clip's
  // name and the field that refers to it must give the same count.
  EXPECT_THAT(Drive("call Jukebox.Caw\ncall Jukebox.Caw\nexpect played(caw) == 2\nexpect played(@Jukebox.call) == 2\n"),
              ElementsAre("ok", "ok", "2 passed, 0 failed"));
}

}  // namespace
}  // namespace rookshot
