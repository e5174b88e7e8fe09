// The backend with no window and no sound device: tests, benchmarks and
// --headless. Every rule of the game still runs (physics, UI hit tests, the
// immediate-mode GUI, the headless audio device's state); nothing is drawn,
// so the pictures' pixels are let go, and a screenshot is refused.
//
// Plain play (--headless with neither a drive script nor --autoplay) keeps a
// phone's frame rate: fixed 1/60 s steps paced to the wall clock. It says it
// runs, the scene it starts in, and each scene load that finishes after:
//
//   rookshot: running; press Ctrl+C to quit
//   rookshot: scene "PrivacyPolicyScene"
//   rookshot: scene "All_In_One"
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/backend.h"
#include "platform/host/frame_clock.h"

namespace rookshot {

class HeadlessBackend final : public Backend {
 public:
  // Marks the application headless, lets go of the pictures' pixels and
  // gives the screen its size in pixels.
  static std::unique_ptr<HeadlessBackend> Open(int width, int height);
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // The headless audio device, unless it is in already; no phase of the
  // frame is taken and there is no focus to lose.
  void Install(World& world, std::function<void(bool paused)> onPause) override;
  // Nothing to show.
  void Present() override {}
  std::vector<uint8_t> ReadPixels(int* width, int* height) const override;
  bool SaveScreenshot(const std::string& path, std::string* error) const override;
  bool ShowsFrames() const override { return false; }
  void BeginPlay(std::chrono::steady_clock::time_point processStart) override;
  void PlayFrame(World& world) override;

  // Why a screenshot is refused.
  static constexpr const char* kNoScreen = "no window in a headless run (start without --headless)";

 private:
  HeadlessBackend() = default;
  // A line when the active scene or its load count changed since the last.
  void ReportScene();

  FrameClock clock_ = FrameClock::Fixed();
  std::chrono::steady_clock::time_point next_{};
  std::string scene_;
  int sceneLoads_ = 0;
};

}  // namespace rookshot
