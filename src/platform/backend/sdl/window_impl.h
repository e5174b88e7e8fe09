// The window backend's state, shared by its two sides: the SDL platform
// side (window_events.cpp: events, focus, controllers, screen sleep) and the
// GL side (window_backend.cpp: opening, frame composition, presenting).
// Private to this folder.
//
//   State     the window, the GL frame, the renderers, input bookkeeping
//   Drawing   the offscreen frame, the 3D view, the GUI pass, the overlay
//   Events    SDL events into Input, focus, controllers, screen sleep
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/backend/sdl/gpu_cache.h"
#include "platform/backend/sdl/imgui_renderer.h"
#include "platform/backend/sdl/mixer_device.h"
#include "platform/backend/sdl/overlay_cells.h"
#include "platform/backend/sdl/quad_batch.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/backend/sdl/window_backend.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/world.h"

namespace rookshot {

struct WindowBackend::Impl {
  // -- State -------------------------------------------------------------------

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool es = false;

  // With keepFrames the frame is drawn offscreen and copied to the window,
  // so the last one stays readable; otherwise 0, the window itself. The
  // copy is a draw with our own quad program, not a blit: a software driver
  // builds its blit shaders afresh each run, some 70 ms on the first frame.
  bool keepFrames = false;
  GLuint frameBuffer = 0;
  GLuint colorTexture = 0;
  GLuint depthBuffer = 0;
  int frameWidth = 0;
  int frameHeight = 0;

  gl::TextureCache textures;
  gl::TextureSweep sweep;
  gl::OverlayCache overlays{textures};
  gl::SceneRenderer scene;
  gl::QuadBatch quads;
  std::unique_ptr<gl::TextRenderer> text;
  gl::ImGuiRenderer imgui;
  gl::FrameStats stats;  // this frame so far
  WindowFrameStats last;

  World* world = nullptr;
  std::function<void(bool)> onPause;
  MixerAudioDevice* mixer = nullptr;  // owned by Audio once installed
  bool focused = true;

  std::map<SDL_FingerID, int> fingers;  // SDL finger -> pointer
  std::map<SDL_JoystickID, SDL_GameController*> controllers;
  std::map<SDL_JoystickID, std::pair<bool, bool>> triggers;  // left, right held
  bool overlay = false;
  bool scenePending = false;
  bool screenshotPending = false;
  std::chrono::steady_clock::time_point lastPresent{};
  std::chrono::steady_clock::time_point lastInput = std::chrono::steady_clock::now();
  int screenSaverState = -1;  // 1 allowed, 0 held off
  double smoothedMs = 0;

  ~Impl();

  // -- Drawing ---------------------------------------------------------------

  void DrawableSize(int* w, int* h) const;

  void UpdateScreen();
  void EnsureFrameBuffer();

  // The 3D view waits for the GUI pass, so it can skip what this frame's
  // overlays cover (the scope's black); without a GUI pass it is drawn on
  // presenting.
  void RenderScene();
  void DrawPendingScene(const std::vector<Rect>& covered);

  // After the GUI pass: the 3D view, the widgets over it, ImGui over them,
  // then the spinner, the ads and the overlay over everything.
  void RenderGui(const void* drawData);
  void DrawOverlay();

  std::vector<uint8_t> Pixels(int* w, int* h) const;

  // -- Events ----------------------------------------------------------------

  Vector2 ToScreen(float x, float y) const;

  void SetFocus(bool now);
  void ToggleFullscreen();
  void OnKey(const SDL_KeyboardEvent& key, bool down);
  void OnFinger(const SDL_TouchFingerEvent& finger, PointerPhase phase);
  void OnTrigger(SDL_JoystickID pad, bool left, float value);
  void Handle(const SDL_Event& e);
  void QueueStick();

  // The screen may sleep per the game's timeout: never, the system's say,
  // or after that many seconds without input.
  void FollowSleepTimeout();
  void Poll();
};

}  // namespace rookshot
