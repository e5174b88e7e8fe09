#include "platform/backend/headless/headless_backend.h"

#include <thread>

#include "platform/application.h"
#include "platform/assets.h"
#include "platform/host/audio_device.h"
#include "platform/host/scene_manager.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/world.h"

namespace rookshot {

std::unique_ptr<HeadlessBackend> HeadlessBackend::Open(int width, int height) {
  Application::SetHeadless(true);
  // Nothing is drawn: the pictures' pixels would only take memory.
  Assets::ReleasePixels();
  Screen::SetSize(width, height);
  return std::unique_ptr<HeadlessBackend>(new HeadlessBackend());
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::Install(World& /*world*/, std::function<void(bool paused)> /*onPause*/) {
  // A source asks the device for its channel when it first plays, so the
  // device goes in before the first scene wakes; one already in stays, with
  // the channels it keeps.
  if (Audio::Headless() == nullptr) Audio::SetDevice(std::make_unique<HeadlessAudioDevice>());
}

std::vector<uint8_t> HeadlessBackend::ReadPixels(int* width, int* height) const {
  if (width != nullptr) *width = 0;
  if (height != nullptr) *height = 0;
  return {};
}

bool HeadlessBackend::SaveScreenshot(const std::string& /*path*/, std::string* error) const {
  if (error != nullptr) *error = kNoScreen;
  return false;
}

void HeadlessBackend::BeginPlay(std::chrono::steady_clock::time_point /*processStart*/) {
  LogLine("rookshot: running; press Ctrl+C to quit");
  ReportScene();
  next_ = std::chrono::steady_clock::now();
}

void HeadlessBackend::PlayFrame(World& world) {
  const double frame = clock_.NextFrame();
  world.RunFrame(frame);
  ReportScene();
  // A phone's frame rate: each step waits for its time on the wall clock.
  next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(frame));
  std::this_thread::sleep_until(next_);
}

void HeadlessBackend::ReportScene() {
  const SceneManager* scenes = SceneManager::Current();
  if (scenes == nullptr) return;
  const std::string& name = scenes->ActiveSceneName();
  const int loads = scenes->LoadCount(name);
  // The same scene loaded again is a change too: the player starts it over.
  if (name == scene_ && loads == sceneLoads_) return;
  scene_ = name;
  sceneLoads_ = loads;
  Log("rookshot: scene \"", name, "\"");
}

}  // namespace rookshot
