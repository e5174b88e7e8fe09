// Plain play in the window: frames as long as they really take, each shown.
#include <chrono>

#include "platform/backend/sdl/window_backend.h"
#include "platform/log.h"
#include "platform/world.h"

namespace rookshot {

void WindowBackend::BeginPlay(std::chrono::steady_clock::time_point processStart) {
  processStart_ = processStart;
  playClock_ = FrameClock::Real();
  shown_ = false;
}

void WindowBackend::PlayFrame(World& world) {
  if (!playClock_) playClock_ = FrameClock::Real();
  world.RunFrame(playClock_->NextFrame());
  Present();
  if (!shown_) {
    shown_ = true;
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - processStart_;
    Log("rookshot: first frame shown ", static_cast<int>(ms.count()), " ms after start");
  }
}

}  // namespace rookshot
