#include "platform/backend/headless/headless_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/host/audio_device.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "scenes/scene_fixture.h"

namespace rookshot::testing {
namespace {

using ::testing::ElementsAre;

class HeadlessBackendTest : public SceneTest {
 protected:
  HeadlessBackendTest() {
    Write("scenes/Field.yaml", "objects:\n  - name: Post\n");
    Write("scenes/Grove.yaml", "objects:\n  - name: Oak\n");
  }
  ~HeadlessBackendTest() override {
    Application::Reset();
    Audio::Reset();
  }
};

// Plain play says it runs, the scene it starts in and each load that
// finishes after, the same scene loaded again included; frames without a
// load say nothing.
TEST_F(HeadlessBackendTest, PlainPlayNamesTheStartSceneAndEachLoadAfter) {
  SceneManager& scenes = Start({"Field", "Grove"});
  std::unique_ptr<HeadlessBackend> backend = HeadlessBackend::Open(320, 200);
  backend->Install(*world_, {});
  ASSERT_TRUE(scenes.LoadSceneNow("Field"));
  log_.Clear();

  backend->BeginPlay(std::chrono::steady_clock::now());
  backend->PlayFrame(*world_);
  backend->PlayFrame(*world_);
  scenes.LoadScene("Grove");
  backend->PlayFrame(*world_);
  backend->PlayFrame(*world_);
  scenes.LoadScene("Grove");
  backend->PlayFrame(*world_);
  scenes.LoadScene("Field");
  backend->PlayFrame(*world_);

  EXPECT_THAT(log_.Lines(), ElementsAre("rookshot: running; press Ctrl+C to quit", "rookshot: scene \"Field\"",
                                        "rookshot: scene \"Grove\"", "rookshot: scene \"Grove\"",
                                        "rookshot: scene \"Field\""));
}

// Paced to the wall clock: a second of play takes a second, at 60 steps.
TEST_F(HeadlessBackendTest, PlainPlayKeepsSixtyStepsASecond) {
  Start({"Field"});
  std::unique_ptr<HeadlessBackend> backend = HeadlessBackend::Open(320, 200);
  backend->BeginPlay(std::chrono::steady_clock::now());
  const double gameStart = Time::unscaledTimeAsDouble;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 30; ++i) backend->PlayFrame(*world_);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took.count(), 0.49);
  EXPECT_NEAR(Time::unscaledTimeAsDouble - gameStart, 0.5, 1e-9);
}

// No screen and no sound device: the application is headless, the screen
// has the size asked, the headless audio device keeps the sources' state,
// and reading the frame is refused saying why.
TEST_F(HeadlessBackendTest, StandsInForTheScreenAndTheSoundDevice) {
  Start({"Field"});
  std::unique_ptr<HeadlessBackend> backend = HeadlessBackend::Open(320, 200);
  backend->Install(*world_, {});
  EXPECT_TRUE(Application::headless());
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 200);
  EXPECT_NE(Audio::Headless(), nullptr);
  EXPECT_FALSE(backend->ShowsFrames());

  int width = -1, height = -1;
  EXPECT_TRUE(backend->ReadPixels(&width, &height).empty());
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  std::string error;
  EXPECT_FALSE(backend->SaveScreenshot("/tmp/never.png", &error));
  EXPECT_EQ(error, "no window in a headless run (start without --headless)");
}

}  // namespace
}  // namespace rookshot::testing
