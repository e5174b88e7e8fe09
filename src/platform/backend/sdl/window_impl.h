// The window backend's state, shared by its sides: the SDL platform side
// (window_events.cpp: events, focus, visibility, controllers, screen sleep,
// full screen), the GL side (window_backend.cpp: opening, frame
// composition, presenting) and pacing (window_pacing.cpp: when the next
// frame may start). Private to this folder.
//
//   State     the window, the GL frame, the renderers, input bookkeeping
//   Drawing   the offscreen frame, the 3D view, the GUI pass, the overlay
//   Events    SDL events into Input, focus, visibility, controllers, screen sleep
//   Pacing    the measured swap, the sleep to the next frame, the hidden sleep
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
  bool hidden = false;  // minimised or unmapped: nothing is drawn
  bool paused = false;  // the application pause last sent (focus lost or hidden)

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

  // Focus and visibility into one application pause: hooks and sound
  // follow a change at the end of the input phase.
  void FollowPause();
  void ReadVisibility();
  // SDL's full screen where a window manager does it; with none (a bare X
  // server) SDL would report the display's size for an unchanged window,
  // so the window is moved and sized over the display by hand instead.
  void ToggleFullscreen();
  bool plainFullscreen = false;
  SDL_Rect windowed{};  // where the window was before a plain full screen
  void OnKey(const SDL_KeyboardEvent& key, bool down);
  void OnFinger(const SDL_TouchFingerEvent& finger, PointerPhase phase);
  void OnTrigger(SDL_JoystickID pad, bool left, float value);
  void Handle(const SDL_Event& e);
  void QueueStick();

  // The screen may sleep per the game's timeout: never, the system's say,
  // or after that many seconds without input.
  void FollowSleepTimeout();
  void Poll();

  // -- Pacing ----------------------------------------------------------------

  int maxFps = 0;  // WindowConfig::maxFps
  // Whether the swap itself holds frames to the display, as measured over
  // unslept frames: a vsync that is refused, ignored by a compositor or
  // missing on a virtual display does not.
  enum class SwapWait { kUnknown, kWaits, kDoesNot };
  SwapWait swapWait = SwapWait::kUnknown;
  std::vector<double> swapIntervals;  // seconds, present to present, unslept
  double refreshHz = 0;               // 0: read again from the display
  std::chrono::steady_clock::time_point paceEnd{};     // the last Present's return
  std::chrono::steady_clock::time_point paceOrigin{};  // of the deadline grid
  int64_t paceFrames = 0;                              // deadlines since the origin
  double paceStep = 0;                                 // the grid's seconds a frame

  double DisplayPeriod();
  // Measure again (the display, the full-screen state or visibility changed).
  void RestartPacing();
  // After the swap: sleeps to the next deadline when the frames need it.
  void Pace();
  // Instead of a frame while hidden: sleeps until shown, waking now and
  // then so the loop still hears a quit or an ending signal.
  void SleepWhileHidden();
};

}  // namespace rookshot
