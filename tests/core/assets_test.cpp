// The registry while a background maker adds to it: a lookup of a kind it
// makes waits for the name, other kinds and names never made do not hang;
// an on-demand maker runs once, at the first miss of its kind or when
// started early; data let go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/assets.h"

namespace rookshot {
namespace {

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override { Assets::Clear(); }
  void TearDown() override { Assets::Clear(); }
};

TEST_F(AssetsTest, LookupsWaitOnlyForWhatTheBackgroundMakerMakes) {
  std::atomic<bool> release{false};
  Assets::MakeInBackground({std::string(Mesh::kKind)}, [&release] {
    Assets::Make<Mesh>("early");
    // The maker's own misses must not wait for itself.
    EXPECT_EQ(Assets::Find<Mesh>("nowhere"), nullptr);
    while (!release) std::this_thread::yield();
    Assets::Make<Mesh>("late");
  });
  EXPECT_NE(Assets::Find<Mesh>("early"), nullptr);
  // Another kind answers at once, while the maker is held.
  EXPECT_EQ(Assets::Find<Texture>("late"), nullptr);
  std::thread opener([&release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  EXPECT_NE(Assets::Find<Mesh>("late"), nullptr);
  // A name never made answers once the maker is done.
  EXPECT_EQ(Assets::Find<Mesh>("never"), nullptr);
  EXPECT_EQ(Assets::All().size(), 2u);
  opener.join();
}

TEST_F(AssetsTest, AnOnDemandMakerRunsOnceAtTheFirstMissOfItsKind) {
  // Each case starts from an empty registry with one maker of clips.
  const struct {
    const char* name;
    std::function<const Asset*()> first;
  } cases[] = {
      {"a clip", [] { return Assets::Find<AudioClip>("caw"); }},
      {"a clip never made", [] { return Assets::Find<AudioClip>("nowhere"); }},
      {"everything", [] { return Assets::All().empty() ? nullptr : Assets::All().front(); }},
      // Started ahead on its own thread (twice): the miss waits for it.
      {"started early", [] {
         Assets::StartOnDemand();
         Assets::StartOnDemand();
         return Assets::Find<AudioClip>("caw");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Assets::Clear();
    int runs = 0;
    Assets::Make<Mesh>("cube");
    Assets::MakeOnDemand(std::string(AudioClip::kKind), [&runs] {
      ++runs;
      Assets::Make<AudioClip>("caw", 8000, 1);
    });
    // Another kind, found or not, leaves it alone.
    EXPECT_NE(Assets::Find<Mesh>("cube"), nullptr);
    EXPECT_EQ(Assets::Find<Texture>("caw"), nullptr);
    EXPECT_EQ(runs, 0);
    c.first();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(Assets::Find<AudioClip>("caw"), nullptr);
    EXPECT_EQ(Assets::Find<AudioClip>("croak"), nullptr);
    EXPECT_EQ(runs, 1);
  }
}

// A renderer or sound device with its own copy lets the registered asset's
// data go; its size and length stay, and nothing goes while the maker runs
// (it reads earlier pictures) or for an asset the registry does not hold.
TEST_F(AssetsTest, ReleasedDataGoesOnlyFromTheRegistryAndKeepsTheSize) {
  const Texture& picture = Assets::Make<Texture>("picture", 2, 1, std::vector<uint8_t>(8, 255));
  const AudioClip& clip = Assets::Make<AudioClip>("caw", 8000, 2, std::vector<float>(8000, 0.5f));
  Texture stray("picture", 2, 1, std::vector<uint8_t>(8, 255));
  AudioClip strayClip("caw", 8000, 2, std::vector<float>(8000, 0.5f));
  EXPECT_FALSE(Assets::ReleasePixels(stray));
  EXPECT_FALSE(Assets::ReleaseSamples(strayClip));
  EXPECT_EQ(stray.pixels.size(), 8u);
  EXPECT_EQ(strayClip.samples.size(), 8000u);

  std::atomic<bool> release{false};
  Assets::MakeInBackground({std::string(Mesh::kKind)}, [&release] {
    while (!release) std::this_thread::yield();
  });
  EXPECT_FALSE(Assets::ReleasePixels(picture)) << "while the maker runs";
  EXPECT_EQ(picture.pixels.size(), 8u);
  release = true;
  Assets::WaitForBackground();

  EXPECT_TRUE(Assets::ReleasePixels(picture));
  EXPECT_TRUE(Assets::ReleaseSamples(clip));
  EXPECT_TRUE(picture.pixels.empty());
  EXPECT_TRUE(clip.samples.empty());
  EXPECT_EQ(picture.width, 2);
  EXPECT_FLOAT_EQ(clip.length(), 0.5f);
}

}  // namespace
}  // namespace rookshot
