// The registry while a background maker adds to it: a lookup of a kind it
// makes waits for the name, other kinds and names never made do not hang.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

}  // namespace
}  // namespace rookshot
