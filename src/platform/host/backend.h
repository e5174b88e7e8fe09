// What the program runs the world on: a window (platform/backend/sdl/) or
// nothing at all (platform/backend/headless/). main picks one from the
// command line and then treats both alike.
//
//   std::unique_ptr<Backend> backend = HeadlessBackend::Open(854, 480);
//   backend->Install(world, [&](bool paused) { PauseApplication(world, paused); });
//   // a drive script or the autopilot: fixed steps, each shown
//   world.RunFrame(FrameClock::kHeadlessStep); backend->Present();
//   // or plain play, timed by the backend
//   backend->BeginPlay(processStart);
//   while (!Application::quitting()) backend->PlayFrame(world);
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rookshot {

class World;

class Backend {
 public:
  virtual ~Backend() = default;

  // Takes the world's phases the backend fills (input, the 3D draw, the GUI
  // pass's drawing) and puts its sound device in. `onPause` hears focus
  // lost (true) and regained (false).
  virtual void Install(World& world, std::function<void(bool paused)> onPause) = 0;
  // Shows the frame just run.
  virtual void Present() = 0;

  // The last presented frame, RGBA rows from the top; empty (0 x 0) when the
  // backend keeps none. A backend with no screen refuses both, saying why.
  virtual std::vector<uint8_t> ReadPixels(int* width, int* height) const = 0;
  virtual bool SaveScreenshot(const std::string& path, std::string* error) const = 0;

  // Frames reach a screen, each taking real time: plain play runs on the
  // real clock and the services answer on the wall clock. Otherwise frames
  // run far faster than real time, and every run counts fixed steps.
  virtual bool ShowsFrames() const = 0;

  // Plain play, neither a drive script nor the autopilot: once before its
  // first frame (`processStart` times the start-up), then one call a frame,
  // which runs the world a frame on the backend's clock and presents it.
  virtual void BeginPlay(std::chrono::steady_clock::time_point processStart) = 0;
  virtual void PlayFrame(World& world) = 0;
};

}  // namespace rookshot
