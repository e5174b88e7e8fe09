// Sound through SDL2_mixer on SDL's dummy driver: voice states and times as
// the sources see them, and stereo panning.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>

#include "platform/backend/sdl/mixer_device.h"

namespace rookshot {
namespace {

// Builds a mono clip at one constant level, since the tests look at times, states and sizes and
// not at the sound. The sample count is cut to a whole number: 0.05 seconds gives 1102 of 1102.5.
AudioClip Tone(const char* name, float seconds) {
  constexpr int kRate = 22050;
  return AudioClip(name, kRate, 1, std::vector<float>(static_cast<size_t>(kRate * seconds), 0.1f));
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads the driver's name when audio is opened, so this has to come before Open().
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    device_ = MixerAudioDevice::Open();
    // A skip in SetUp() keeps the test body from running, so the tests can use device_ without
    // checking it.
    if (!device_) GTEST_SKIP() << "no sound device";
  }
  std::unique_ptr<MixerAudioDevice> device_;
};

TEST_F(SoundTest, VoicesPlayPauseResumeStopAndEnd) {
  const AudioClip longTone = Tone("long", 5);
  const AudioClip blip = Tone("blip", 0.05f);
  const AudioChannel channel = device_->Open("source");
  device_->Play(channel, longTone, {});
  EXPECT_EQ(device_->State(channel), AudioPlayState::kPlaying);
  // Playback runs in real time. The check below asks for 0.05 of the 0.12 seconds, which leaves
  // room for sound being handed over in blocks.
  SDL_Delay(120);
  device_->Pause(channel);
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
  // Eight times the length of the blip, so the plain voice has surely run out and the looping one
  // has started over.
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
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  const AudioChannel channel = device_->Open("source");
  device_->Play(channel, tone, {});
  device_->PlayOneShot(channel, tone, 1, {});
  // Size of one converted copy. At 44100 Hz, stereo, 16 bits, that would be 2 * 44100 * 2 * 2 =
  // 352800 bytes. The clip is played in two ways, so a copy per voice would double it, far outside
  // the 1% left for resampling.
  const double expected = 2.0 * rate * channels * SDL_AUDIO_BITSIZE(format) / 8;
  EXPECT_NEAR(static_cast<double>(device_->HeldBytes()), expected, expected * 0.01) << "one copy, as long as the clip";
}

TEST(PanTest, ThreeDSourcesMoveToTheirSide) {
  struct Case {
    const char* what;
    Vector3 position;
    float blend;
    int left;
    int right;
  };
  // Gains run from 0 to 255, and a centred source has both sides full, not halved. With blend 0
  // the position counts for nothing. A source at the listener has no direction at all and must
  // come out centred.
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
    // The listener sits at the origin with its right along +x, so the sign of x picks the side.
    const StereoGains gains = PanFor(mix, Vector3::Zero(), Vector3::Right());
    EXPECT_EQ(gains.left, c.left) << c.what;
    EXPECT_EQ(gains.right, c.right) << c.what;
  }
}

}  // namespace
}  // namespace rookshot
