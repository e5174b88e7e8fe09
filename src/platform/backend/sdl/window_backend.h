// The desktop window: an SDL2 window with an OpenGL 3.3 core context, its
// input into the engine's queue, the 3D view, the widget UI, the immediate-
// mode GUI and sound. The app opens it unless run with --headless; nothing
// here names SDL or GL, so the app stays free of them.
//
//   std::string why;
//   auto window = WindowBackend::Open(WindowConfig::FromSettings(settings), &why);
//   if (!window) { fputs(why); return WindowBackend::kNoDisplayStatus; }
//   window->Install(world, [&](bool paused) { PauseApplication(world, paused); });
//   while (!Application::quitting()) { world.RunFrame(clock.NextFrame()); window->Present(); }
//
// Keys of its own: F11 or Alt+Enter toggle full screen, F12 saves a
// screenshot to $XDG_PICTURES_DIR (else ~/Pictures) as rookshot-*.png, F3
// shows the frame-time overlay.
//
// Minimised or hidden, the window pauses the application (the pause hooks
// run, the preferences are saved, sound is held), draws nothing and sleeps
// until it is shown again; the time asleep is no frame time. Focus lost
// alone pauses the same way but keeps drawing, since the window is still
// on screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/backend.h"
#include "platform/host/frame_clock.h"
#include "platform/math.h"

namespace rookshot {

class DriveTable;
class Settings;
class World;

struct WindowConfig {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool fullscreen = false;
  bool shadows = true;
  std::string title = "rookshot";
  // Each frame drawn offscreen and copied to the window, so the last one
  // stays readable (ReadPixels, SaveScreenshot, the drive's screenshot) at
  // the cost of the copy; otherwise frames go straight to the window and
  // only F12 screenshots, taken before the frame is shown, can read them.
  bool keepFrames = false;
  // Frames a second at most, slept for where the swap does not wait for
  // the display (measured): kDisplayRate paces to the display's refresh
  // (60 Hz when it does not say), 0 leaves frames unpaced. A vsync that
  // waits is kept; a lower cap sleeps on top of it. Fixed-step runs (drive
  // scripts, the autopilot) are never paced. Tools and tests open unpaced.
  static constexpr int kDisplayRate = -1;
  int maxFps = 0;
  // The [window] section: vsync, fullscreen, shadows (true / false) and
  // max-fps (a number; 0 unpaced; absent: the display's rate).
  static WindowConfig FromSettings(const Settings& settings);
};

// What the last frame drew.
struct WindowFrameStats {
  int drawCalls = 0;
  int64_t triangles = 0;  // submitted, shadow pass included
  int64_t sceneTriangles = 0;  // of the 3D view alone
  double frameMs = 0;     // between the last two presents
  int64_t textureBytes = 0;  // textures held on the GPU, mip levels included
};

// A frame's work as submitted, for drawing the same work elsewhere (the
// bare benchmark program): every draw of every pass in order, with the
// textures they sampled and the lighting the scene shared.
enum class DrawPass : uint32_t { kShadow, kMask, kOpaque, kSky, kTransparent, kOverlay };

struct SubmittedTexture {
  int width = 0;
  int height = 0;  // of one face for a cube
  bool cube = false;
  int minFilter = 0;
  int magFilter = 0;
  int wrap = 0;
  std::vector<uint8_t> pixels;  // RGBA rows of the top level; six faces for a cube
};

struct SubmittedDraw {
  DrawPass pass = DrawPass::kOpaque;
  std::vector<Vector3> positions;  // overlays and masks: pixels from the top-left
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;       // overlays and masks only
  std::vector<uint32_t> indices;   // the level of detail drawn
  Color color;
  bool lit = true;
  bool blend = false;
  bool shadowed = false;           // reads the shadow map
  int texture = -1;                // into SubmittedFrame::textures
  std::vector<Matrix4x4> models;
  Matrix4x4 viewProj;              // of the camera drawn for; the sky's inverse view
  Vector3 cameraPosition;
  int viewport[4] = {};            // x, y, width, height
};

struct SubmittedFrame {
  int width = 0;
  int height = 0;
  Vector3 sunDirection;            // towards the sun
  Color sunColor;
  Color ambient;
  int fogMode = 0;                 // 0 none, 1 linear, 2 exponential, 3 squared
  Vector3 fogParams;               // density, start, end
  Color fogColor;
  Matrix4x4 shadowMatrix;
  int shadowSize = 0;
  std::vector<SubmittedTexture> textures;
  std::vector<uint32_t> textureNames;  // the GL name of each, so each is kept once
  std::vector<SubmittedDraw> draws;
};

class WindowBackend final : public Backend {
 public:
  // The exit statuses of a start that found no display, or no OpenGL 3.3.
  static constexpr int kNoDisplayStatus = 3;
  static constexpr int kNoGlStatus = 4;

  // Opens the window; null with one line saying why (no display, no GL 3.3
  // and the version found) when it cannot, and `status` set to which.
  static std::unique_ptr<WindowBackend> Open(const WindowConfig& config, std::string* error, int* status = nullptr);
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Takes the world's input and render phases and the GUI pass's drawing,
  // and puts a sound device in (the headless one stays when there is no
  // sound). `onPause` hears focus lost (true) and regained (false).
  void Install(World& world, std::function<void(bool paused)> onPause) override;
  // Shows the frame just run.
  void Present() override;

  // The last presented frame, RGBA rows from the top; empty (0 x 0) and
  // false, with `error` set, for a window that does not keep its frames.
  std::vector<uint8_t> ReadPixels(int* width, int* height) const override;
  bool SaveScreenshot(const std::string& path, std::string* error) const override;
  bool ShowsFrames() const override { return true; }
  // Plain play runs on the real clock; the first frame shown logs how long
  // the start took (window_play.cpp).
  void BeginPlay(std::chrono::steady_clock::time_point processStart) override;
  void PlayFrame(World& world) override;
  // As if the user dragged the window to this size (logical pixels).
  void Resize(int width, int height);
  const WindowFrameStats& LastFrame() const;
  // The next frame's 3D-view draws go to `out` (read back from the GPU, so
  // slow: for tools, not play).
  void CaptureNextFrame(SubmittedFrame* out);
  // Code points of `text` that no installed font could draw in `family`.
  int MissingGlyphs(const std::string& text, const std::string& family);

  struct Impl;

 private:
  explicit WindowBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  std::optional<FrameClock> playClock_;
  std::chrono::steady_clock::time_point processStart_{};
  bool shown_ = false;
};

// `screenshot FILE` saves the backend's last frame; in a headless run, or
// with no backend, its line fails saying so.
void RegisterWindowDrive(DriveTable& table, const Backend* window);

// Where F12 puts screenshots: $XDG_PICTURES_DIR, else ~/Pictures.
std::string ScreenshotFolder();

}  // namespace rookshot
