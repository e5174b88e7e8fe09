// Sound through SDL2_mixer on SDL's dummy driver: voice states and times as
// the sources see them, and stereo panning.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/backend/sdl/mixer_device.h"

namespace rookshot {
namespace {

// Every sample is the constant 0.1, since the tests look at states, times and sizes, not at the
// waveform. The sample count is cut to a whole number: 0.05 s gives 1102 samples, not 1102.5.
AudioClip Tone(const char* name, float seconds) {
  constexpr int kRate = 22050;
  return AudioClip(name, kRate, 1, std::vector<float>(static_cast<size_t>(kRate * seconds), 0.1f));
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when its audio starts, so it has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    device_ = MixerAudioDevice::Open();
    // A skip in SetUp also keeps the test body from running, so the tests use device_ without a
    // null check.
    if (!device_) GTEST_SKIP() << "no sound device";
  }
  // The fixture outlives the test body, so the device is still there when the body's local clips
  // are destroyed.
  std::unique_ptr<MixerAudioDevice> device_;
};

TEST_F(SoundTest, VoicesPlayPauseResumeStopAndEnd) {
  const AudioClip longTone = Tone("long", 5);
  const AudioClip blip = Tone("blip", 0.05f);
  const AudioChannel channel = device_->Open("source");
  device_->Play(channel, longTone, {});
  EXPECT_EQ(device_->State(channel), AudioPlayState::kPlaying);
  SDL_Delay(120);
  device_->Pause(channel);
  // Read after Pause, so the value can be compared exactly with a later reading; a running voice
  // would have moved on.
  const float held = device_->PlaybackTime(channel);
  EXPECT_GT(held, 0.05f);
  SDL_Delay(120);
  EXPECT_EQ(device_->State(channel), AudioPlayState::kPaused);
  EXPECT_FLOAT_EQ(device_->PlaybackTime(channel), held) << "paused time does not count";
  device_->Resume(channel);
  EXPECT_EQ(device_->State(channel), AudioPlayState::kPlaying);
  device_->Stop(channel);
  EXPECT_EQ(device_->State(channel), AudioPlayState::kStopped);

  // A short clip runs out by itself; a looping one does not.
  const AudioChannel other = device_->Open("other");
  AudioMix looping;
  looping.loop = true;
  device_->Play(channel, blip, {});
  device_->Play(other, blip, looping);
  // Eight times the 0.05 s blip, so the looping voice can only still be playing if it has started
  // over.
  SDL_Delay(400);
  EXPECT_EQ(device_->State(channel), AudioPlayState::kStopped);
  EXPECT_EQ(device_->State(other), AudioPlayState::kPlaying);
  device_->Close(other);
  EXPECT_EQ(device_->State(other), AudioPlayState::kStopped);
}

TEST_F(SoundTest, AConvertedClipKeepsOnlyItsDeviceFormatSamples) {
  const AudioClip tone = Tone("tone", 2);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The device's own format sets the expected size, because it may differ from the clip's 22050 Hz
  // mono.
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  const AudioChannel channel = device_->Open("source");
  device_->Play(channel, tone, {});
  // Plays the same clip by the other route; a second conversion would double HeldBytes.
  device_->PlayOneShot(channel, tone, 1, {});
  // Seconds times rate times channels times bytes per sample: at 44100 Hz, stereo, 16 bit that is
  // 352800 bytes. The 1% slack below allows for rounding in the resampling.
  const double expected = 2.0 * rate * channels * SDL_AUDIO_BITSIZE(format) / 8;
  EXPECT_NEAR(static_cast<double>(device_->HeldBytes()), expected, expected * 0.01) << "one copy, as long as the clip";
}

// A clip of several takes: the plays go round the takes in turn, none twice
// in a row, each sounding one take's length.
TEST_F(SoundTest, PlaysOfAClipWithTakesSoundDifferentTakes) {
  constexpr int kRate = 22050;
  std::vector<float> samples;
  // Four takes of 11025 samples laid end to end; the 4 passed to the clip divides them, so its
  // length is 0.5 s and not 2 s.
  for (int take = 0; take < 4; ++take) samples.insert(samples.end(), kRate / 2, 0.1f * static_cast<float>(take + 1));
  const AudioClip calls("calls", kRate, 1, samples, 4);
  EXPECT_NEAR(calls.length(), 0.5f, 1e-4f);
  const AudioChannel channel = device_->Open("caller");
  for (int i = 0; i < 4; ++i) device_->PlayOneShot(channel, calls, 1, {});
  std::set<const Mix_Chunk*> sounding;
  // Mix_AllocateChannels(-1) returns the channel count without changing it.
  for (int mixer = 0; mixer < Mix_AllocateChannels(-1); ++mixer) {
    if (Mix_Playing(mixer) != 0) sounding.insert(Mix_GetChunk(mixer));
  }
  ASSERT_EQ(sounding.size(), 4U) << "four plays, four different takes";
  for (const Mix_Chunk* chunk : sounding) EXPECT_EQ(chunk->alen, (*sounding.begin())->alen);
  // Played on, the order reshuffles but never repeats the take just heard.
  const Mix_Chunk* last = nullptr;
  for (int i = 0; i < 12; ++i) {
    // Silences the earlier plays first, so that the scan below can find only the new one.
    device_->Stop(channel);
    device_->PlayOneShot(channel, calls, 1, {});
    const Mix_Chunk* now = nullptr;
    for (int mixer = 0; mixer < Mix_AllocateChannels(-1); ++mixer) {
      if (Mix_Playing(mixer) != 0) now = Mix_GetChunk(mixer);
    }
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, last) << "play " << i;
    last = now;
  }
}

TEST(PanTest, ThreeDSourcesMoveToTheirSide) {
  struct Case {
    const char* what;
    Vector3 position;
    // At 0 the position is ignored: the same {5, 0, 0} gives 255/255 here but 0/255 at 1.
    float blend;
    int left;
    int right;
  };
  const Case cases[] = {
      {"2D source", {5, 0, 0}, 0, 255, 255},
      {"at the listener", {0, 0, 0}, 1, 255, 255},
      {"straight ahead", {0, 0, 5}, 1, 255, 255},
      {"hard right", {5, 0, 0}, 1, 0, 255},
      {"hard left", {-5, 0, 0}, 1, 255, 0},
  };
  for (const Case& c : cases) {
    AudioMix mix;
    mix.position = c.position;
    mix.spatialBlend = c.blend;
    const StereoGains gains = PanFor(mix, Vector3::Zero(), Vector3::Right());
    EXPECT_EQ(gains.left, c.left) << c.what;
    EXPECT_EQ(gains.right, c.right) << c.what;
  }
}

}  // namespace
}  // namespace rookshot
