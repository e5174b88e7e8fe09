// The window's GL side: opening it, composing the frame it presents, and
// screenshots. Its events, focus and controllers are in window_events.cpp;
// when pictures leave the GPU is gpu_cache's TextureSweep.
//
// Index
//   - Drawing:   the offscreen frame, the 3D view, the GUI hook, the overlay
//   - Opening:   the display check, the GL 3.3 context, the icon
//   - Presenting and screenshots
#include "platform/backend/sdl/window_backend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <unordered_set>

#include "platform/application.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/backend/sdl/ads_renderer.h"
#include "platform/backend/sdl/gpu_cache.h"
#include "platform/backend/sdl/imgui_renderer.h"
#include "platform/backend/sdl/input_map.h"
#include "platform/backend/sdl/mixer_device.h"
#include "platform/backend/sdl/overlay_cells.h"
#include "platform/backend/sdl/quad_batch.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/backend/sdl/widget_renderer.h"
#include "platform/backend/sdl/window_impl.h"
#include "platform/backend/sdl/x11_window.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/host/automation.h"
#include "platform/host/event_system.h"
#include "platform/host/frame.h"
#include "platform/host/gui_pass.h"
#include "platform/host/settings.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/screen.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Shared by the exits of Open that find no usable display.
constexpr const char* kNoDisplay = "no display found; run with --headless to play without a window";

// A [window] switch; any other word is reported with its line and the
// default stays.
bool ReadWindowFlag(std::string_view key, std::string_view value, bool& out, std::string* why) {
  // The comparison is exact, so "True" or a value with stray blanks is refused.
  if (value == "true" || value == "1" || value == "yes" || value == "on") {
    out = true;
  } else if (value == "false" || value == "0" || value == "no" || value == "off") {
    out = false;
  } else {
    *why = std::string(key) + " must be true or false, got '" + std::string(value) + "'";
    return false;
  }
  return true;
}

// A whole number of frames a second, 0 for unpaced; past a thousand a
// sleep cannot hold it anyway.
bool ReadMaxFps(std::string_view value, int& out, std::string* why) {
  int fps = -1;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), fps);
  // Parsing stops at the first character that is not part of the number, so the check on `end` is
  // what refuses "60fps". A minus sign does parse, which is why the range is tested as well. `out`
  // is written only after all of this passes.
  if (fault != std::errc() || end != value.data() + value.size() || fps < 0 || fps > 1000) {
    *why = "max-fps must be a whole number from 0 (unpaced) to 1000, got '" + std::string(value) + "'";
    return false;
  }
  out = fps;
  return true;
}

// A crosshair on a dark disc, drawn here so the icon needs no file.
SDL_Surface* MakeIcon() {
  constexpr int kSize = 64;
  // RGBA32 means the bytes lie in R, G, B, A order whatever the machine's endianness, which the
  // p[0] to p[3] writes below rely on.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return nullptr;
  auto* pixels = static_cast<uint8_t*>(icon->pixels);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Measured from pixel centres: columns 0 and 63 give -31.5 and 31.5, so the drawing is
      // symmetric although the side is even.
      const float dx = static_cast<float>(x) - kSize / 2.0f + 0.5f;
      const float dy = static_cast<float>(y) - kSize / 2.0f + 0.5f;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Rows are stepped by the surface's pitch, which may be larger than 64 * 4 bytes.
      uint8_t* p = pixels + y * icon->pitch + x * 4;
      const bool disc = r < kSize / 2.0f - 1;
      // The ring is centred on radius 19.2 and reaches 2 pixels to either side. The cross arms are
      // two pixels wide, run out to radius 26.88 and leave a gap of radius 5 in the middle.
      const bool ring = std::fabs(r - kSize * 0.3f) < 2.0f;
      const bool cross = (std::fabs(dx) < 1.5f || std::fabs(dy) < 1.5f) && r < kSize * 0.42f && r > 5;
      const uint8_t shade = ring || cross ? 235 : 40;
      p[0] = ring || cross ? 230 : 30;
      p[1] = shade;
      p[2] = ring || cross ? 220 : 45;
      p[3] = disc ? 255 : 0;
    }
  }
  return icon;
}

// The GL version a plain context offers, to name it when 3.3 core is not there.
std::string ProbeGlVersion() {
  // Drops the 3.3 core request Open has made, so the driver hands out whatever it gives by
  // default. The video subsystem must still be running, and each failure along the way leaves the
  // answer at "none".
  SDL_GL_ResetAttributes();
  SDL_Window* probe = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return "none";
  std::string version = "none";
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Copied into the string here, since the text belongs to the context that is deleted next.
    if (text != nullptr) version = text;
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return version;
}

}  // namespace

WindowConfig WindowConfig::FromSettings(const Settings& settings) {
  WindowConfig config;
  // Set before the section is read, so a max-fps key replaces it and a missing or refused one
  // leaves it.
  config.maxFps = kDisplayRate;
  // Each key goes to its reader, which fills `why` and returns false on a bad value; an unknown
  // key is reported the same way, with the known ones listed.
  ApplySettingsSection(settings, "window", [&config](std::string_view key, std::string_view value, std::string* why) {
    if (key == "vsync") return ReadWindowFlag(key, value, config.vsync, why);
    if (key == "fullscreen") return ReadWindowFlag(key, value, config.fullscreen, why);
    if (key == "shadows") return ReadWindowFlag(key, value, config.shadows, why);
    if (key == "max-fps") return ReadMaxFps(value, config.maxFps, why);
    *why = "unknown window key '" + std::string(key) + "' (known: vsync, fullscreen, shadows, max-fps)";
    return false;
  });
  return config;
}

// -- Drawing ---------------------------------------------------------------------

WindowBackend::Impl::~Impl() {
  // The context must still be current throughout this destructor, as ~WindowBackend arranges by
  // resetting the Impl before it deletes the context.
  text.reset();
  // These three exist only when frames are kept; otherwise frameBuffer stays 0, which to GL is the
  // window's own framebuffer.
  if (frameBuffer != 0) glDeleteFramebuffers(1, &frameBuffer);
  if (colorTexture != 0) glDeleteTextures(1, &colorTexture);
  if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
  for (auto& [id, pad] : controllers) SDL_GameControllerClose(pad);
}

void WindowBackend::Impl::DrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window, w, h); }

void WindowBackend::Impl::UpdateScreen() {
  int w = 0, h = 0, logicalW = 0, logicalH = 0;
  DrawableSize(&w, &h);
  SDL_GetWindowSize(window, &logicalW, &logicalH);
  // Pixels per logical unit: 2560 drawable pixels in a 1280-wide window give 2. A window reporting
  // no width counts as 1.
  Screen::SetSize(w, h, logicalW > 0 ? static_cast<float>(w) / static_cast<float>(logicalW) : 1.0f);
}

// Brings the frame's target in line with the window's pixel size. RenderScene and Present both
// call it, so an unchanged size has to cost next to nothing.
void WindowBackend::Impl::EnsureFrameBuffer() {
  int w = 0, h = 0;
  DrawableSize(&w, &h);
  // A window that reports zero size still gets a one-pixel frame, so no zero-sized storage is
  // requested.
  w = std::max(w, 1);
  h = std::max(h, 1);
  // Drawing goes straight into the window here, so only the size is recorded.
  if (!keepFrames) {
    frameWidth = w;
    frameHeight = h;
    return;
  }
  if (frameBuffer != 0 && w == frameWidth && h == frameHeight) return;
  // The GL names are made once; a resize only gives them new storage below.
  if (frameBuffer == 0) {
    glGenFramebuffers(1, &frameBuffer);
    glGenTextures(1, &colorTexture);
    glGenRenderbuffers(1, &depthBuffer);
  }
  glBindTexture(GL_TEXTURE_2D, colorTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists, and GL's default minifying filter expects mipmaps; without this the
  // texture would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
  // New storage has undefined content, so it is blacked out in case it is shown before anything is
  // drawn into it.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  frameWidth = w;
  frameHeight = h;
}

// Draws nothing yet: it sizes the frame, zeroes the counters and leaves a flag. The scene waits
// until the GUI's draw data is there, because only then is it known which areas will be covered.
void WindowBackend::Impl::RenderScene() {
  if (hidden) return;
  UpdateScreen();
  EnsureFrameBuffer();
  stats = {};
  scenePending = true;
}

void WindowBackend::Impl::DrawPendingScene(const std::vector<Rect>& covered) {
  if (!scenePending) return;
  // Cleared first, so the scene is drawn once a frame: normally from RenderGui with the covered
  // rects, or from Present with none when no GUI pass came.
  scenePending = false;
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  std::function<void()> mask;
  // Captures by reference, which holds because Render is called before this function returns. With
  // nothing covered the function stays empty and no masking is asked for.
  if (!covered.empty()) mask = [&] { quads.MaskDepth(covered, frameWidth, frameHeight); };
  scene.Render(frameWidth, frameHeight, stats, mask);
  // Taken now because the GUI is handed the same counters and adds to them afterwards.
  last.sceneTriangles = stats.triangles;
}

void WindowBackend::Impl::RenderGui(const void* drawData) {
  if (hidden) return;
  std::vector<Rect> covered;
  // Widgets and immediate-mode windows both report into one list, and this has to come before the
  // scene that is masked with it.
  gl::CoveredByWidgets(overlays, covered);
  imgui.Covered(drawData, covered);
  DrawPendingScene(covered);
  // Bound again because DrawPendingScene returns without binding anything when the scene was
  // already drawn.
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  // Widgets, the immediate-mode GUI, then the canvases drawn over it.
  const size_t overGui = EventSystem::Get().OverGuiFrom();
  // The quad batch is closed around imgui.Render and opened anew, so the widgets below the
  // immediate-mode GUI are finished before it and those above come after.
  quads.Begin(frameWidth, frameHeight, &stats);
  gl::DrawWidgets(quads, textures, overlays, *text, 0, overGui);
  quads.End();
  imgui.Render(drawData, frameWidth, frameHeight, &stats);
  quads.Begin(frameWidth, frameHeight, &stats);
  gl::DrawWidgets(quads, textures, overlays, *text, overGui, SIZE_MAX);
  gl::DrawBusySpinner(quads, textures, frameWidth, frameHeight, static_cast<float>(SDL_GetTicks64()) / 1000.0f);
  // Ads come after the widgets and so would lie on top of a dialog's dimming; DimOver is passed in
  // to tell which shade lies over an ad's rect.
  gl::DrawAds(quads, textures, *text, frameWidth, frameHeight, [](const Rect& r) { return gl::DimOver(r); });
  gl::DrawToast(quads, *text, frameWidth, frameHeight);
  if (overlay) DrawOverlay();
  quads.End();
}

void WindowBackend::Impl::DrawOverlay() {
  char line[160];
  // The smoothed time is steadier to read; until there is one, the last frame's is used. 16.67 ms
  // shows as 60.0 fps, and no time at all as 0.
  const double ms = smoothedMs > 0 ? smoothedMs : last.frameMs;
  // The counts come from `last`, the frame already presented, as this one is still being counted.
  std::snprintf(line, sizeof(line), "%.1f fps  %.2f ms  %d draws  %lld triangles", ms > 0 ? 1000.0 / ms : 0.0, ms,
                last.drawCalls, static_cast<long long>(last.triangles));
  gl::TextStyle style;
  style.family = "DejaVu Sans Mono";
  style.pixelSize = 14 * Screen::dpiScale();
  style.wrap = false;
  const Vector2 size = text->Measure(line, style);
  const float pad = 6 * Screen::dpiScale();
  // Queued before the text so that it lies behind it, with one pad on every side.
  quads.Quad(textures.White(), {0, 0, size.x + 2 * pad, size.y + 2 * pad}, {0, 0, 1, 1}, {0, 0, 0, 0.6f});
  text->Draw(quads, line, {pad, pad, size.x + pad, size.y}, style);
}

std::vector<uint8_t> WindowBackend::Impl::Pixels(int* w, int* h) const {
  *w = frameWidth;
  *h = frameHeight;
  std::vector<uint8_t> rgba(static_cast<size_t>(frameWidth) * frameHeight * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
  // The window's own frame is whole only before it is shown.
  if (frameBuffer == 0) glReadBuffer(GL_BACK);
  // Rows are read without padding, as the row arithmetic below expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads from the bottom row up.
  const size_t row = static_cast<size_t>(frameWidth) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps rows from both ends inward; with an odd height the middle row stays put, so 5 rows take
  // two swaps.
  for (int y = 0; y < frameHeight / 2; ++y) {
    uint8_t* a = rgba.data() + row * y;
    uint8_t* b = rgba.data() + row * (frameHeight - 1 - y);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // Blending leaves arbitrary alpha in the frame, which would make parts of a saved picture
  // see-through.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

// -- Opening ---------------------------------------------------------------------

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowBackend::~WindowBackend() {
  if (!impl_) return;
  // The hooks are taken out first: they hold a bare pointer or reference to the Impl that is about
  // to go.
  GuiPass::SetBackend({});
  Application::SetClipboardSink({});
  // Null when Install was never called, as when Open fails after the window is up. Otherwise the
  // world must still be alive here.
  if (impl_->world != nullptr) {
    impl_->world->SetPhaseHandler(FramePhase::kInput, nullptr);
    impl_->world->SetPhaseHandler(FramePhase::kRender, nullptr);
  }
  // Audio owns the device, and `mixer` only notes that this window installed it.
  if (impl_->mixer != nullptr) Audio::SetDevice(nullptr);
  // Copied out because the Impl that holds them is destroyed before they are used.
  SDL_Window* window = impl_->window;
  SDL_GLContext context = impl_->context;
  impl_.reset();  // GL objects go while the context is current
  if (context != nullptr) SDL_GL_DeleteContext(context);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

std::unique_ptr<WindowBackend> WindowBackend::Open(const WindowConfig& config, std::string* error, int* status) {
  // Preset for the early exits and replaced where OpenGL falls short. It is written before the
  // outcome is known, so it says something only when null is returned.
  if (status != nullptr) *status = kNoDisplayStatus;
  // Touches arrive as touches, not also as a pretend mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A driver named in the environment skips the display check, so an offscreen run can be asked
  // for without any display.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // Nothing to connect to: say so before any video driver tries and complains.
  if (asked == nullptr && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    *error = kNoDisplay;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    *error = kNoDisplay;
    return nullptr;
  }
  // With no display SDL quietly falls back to drawing nowhere; that is no
  // window for a player, unless someone asked for it by name.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  // "dummy" passes when SDL_VIDEODRIVER says "dummy", but is refused when the variable is unset
  // and SDL chose it by itself.
  if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    *error = kNoDisplay;
    return nullptr;
  }

  // Text needs no window: its libraries start while the window and its
  // context are made. Not before the video start-up, which may fork a
  // helper, and a fork beside other threads is unsafe under the sanitizers.
  std::future<std::unique_ptr<gl::TextRenderer>> text =
      std::async(std::launch::async, [] { return std::make_unique<gl::TextRenderer>(); });
  auto impl = std::make_unique<Impl>();
  impl->keepFrames = config.keepFrames;
  // The attributes must be in place before the window is created, since they also decide its pixel
  // format.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Drawn straight into the window, the frame needs the window's depth.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.keepFrames ? 0 : 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(config.width, 1), std::max(config.height, 1), flags);
  if (impl->window != nullptr) impl->context = SDL_GL_CreateContext(impl->window);
  // A missing window leaves the context null, so one test catches both failures. The version query
  // needs a current context, which a successful creation provides; 33 stands for 3.3.
  if (impl->context == nullptr || epoxy_gl_version() < 33) {
    if (impl->context != nullptr) SDL_GL_DeleteContext(impl->context);
    if (impl->window != nullptr) SDL_DestroyWindow(impl->window);
    impl->window = nullptr;
    impl->context = nullptr;
    // Has to run before the video subsystem is shut down, since it opens a window of its own.
    const std::string found = ProbeGlVersion();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    *error = "OpenGL 3.3 not available (found " + found + "); run with --headless to play without a window";
    if (status != nullptr) *status = kNoGlStatus;
    // Leaving drops the future, and one from std::async waits for its task, so the text thread has
    // ended by the time Open returns.
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // With no window manager nothing makes the window full screen: it is
  // laid over the display by hand instead, as F11 does.
  if (config.fullscreen && !x11::HasWindowManager(impl->window)) {
    // SDL's own full-screen state is taken off first, so the window is a plain one when it is laid
    // over the display.
    SDL_SetWindowFullscreen(impl->window, 0);
    impl->ToggleFullscreen();
  }
  // Missing vsync does not stop the window from opening, and a refusal is logged only when vsync
  // was wanted.
  if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync) Log("window: no vsync here");
  if (SDL_Surface* icon = MakeIcon()) {
    // SDL keeps its own copy of the picture, so the surface can be freed at once. Without an icon
    // the window simply opens without one.
    SDL_SetWindowIcon(impl->window, icon);
    SDL_FreeSurface(icon);
  }

  std::string why;
  // Waits here for the text thread to finish and takes over its renderer; an exception thrown
  // there would come out of this call.
  impl->text = text.get();
  // The immediate-mode GUI's text past ASCII from a face with Chinese.
  GuiPass::SetWideFont(gl::FontFileForCodePoint(U'\u4e2d'));
  // Stops at the first part that fails, leaving its reason in `why`. The immediate-mode renderer
  // is handed the quad batch, so that one is started before it.
  if (!impl->scene.Init(impl->textures, impl->es, &why) || !impl->quads.Init(impl->es, &why) ||
      !impl->imgui.Init(impl->textures, impl->overlays, impl->quads, &why)) {
    *error = "the renderer did not start: " + why;
    // Wrapping the half-built Impl lets ~WindowBackend do the teardown in its usual order, GL
    // objects before context, window and video.
    std::unique_ptr<WindowBackend> cleanup(new WindowBackend(std::move(impl)));
    return nullptr;
  }
  // The setting can only switch shadows off; if they are already off after Init, it does not bring
  // them back.
  impl->scene.shadows = impl->scene.shadows && config.shadows;
  impl->maxFps = config.maxFps;
  impl->UpdateScreen();
  impl->EnsureFrameBuffer();
  return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(impl)));
}

// Ties the window to a world and to the global hooks. The handlers keep a reference to the Impl,
// which stays at one heap address until the destructor removes them again.
void WindowBackend::Install(World& world, std::function<void(bool paused)> onPause) {
  Impl& impl = *impl_;
  impl.world = &world;
  impl.onPause = std::move(onPause);
  Application::SetHeadless(false);
  Application::SetClipboardSink([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
  impl.UpdateScreen();
  world.SetPhaseHandler(FramePhase::kInput, [&impl] { impl.Poll(); });
  world.SetPhaseHandler(FramePhase::kRender, [&impl] { impl.RenderScene(); });
  GuiBackend gui;
  // These callbacks capture nothing and get the Impl back through `user`, so that pointer must be
  // set before the backend is handed over.
  gui.newFrame = [](void* user) { static_cast<Impl*>(user)->imgui.NewFrame(); };
  gui.render = [](const void* drawData, void* user) { static_cast<Impl*>(user)->RenderGui(drawData); };
  gui.user = &impl;
  GuiPass::SetBackend(gui);
  // A second Install keeps the device already open. If none can be opened, the audio is left as it
  // was.
  if (impl.mixer == nullptr) {
    if (std::unique_ptr<MixerAudioDevice> mixer = MixerAudioDevice::Open()) {
      // The bare pointer has to be noted before ownership moves to Audio.
      impl.mixer = mixer.get();
      Audio::SetDevice(std::move(mixer));
    }
  }
}

// -- Presenting ----------------------------------------------------------------------

void WindowBackend::Present() {
  // Finishes a frame in a fixed order: any scene still pending, the screenshot, the end of a
  // capture, the swap, then cache upkeep, pacing and timing.
  Impl& impl = *impl_;
  if (impl.hidden) {
    impl.SleepWhileHidden();
    return;
  }
  impl.EnsureFrameBuffer();
  impl.DrawPendingScene({});
  if (impl.screenshotPending) {
    // Cleared before the attempt, so a failed write is logged once and not tried again every
    // frame.
    impl.screenshotPending = false;
    // Read before the frame is shown, so it works whether frames are kept.
    const std::string path = NextScreenshotPath(ScreenshotFolder());
    int w = 0, h = 0;
    const std::vector<uint8_t> rgba = impl.Pixels(&w, &h);
    std::string error;
    if (WritePng(path, w, h, rgba, &error)) {
      Log("screenshot: ", path);
    } else {
      Log("screenshot: ", error);
    }
  }
  int w = 0, h = 0;
  impl.DrawableSize(&w, &h);
  // A capture covers one frame: the size is filled in and all three renderers let go of the
  // caller's object.
  if (impl.scene.capture != nullptr) {
    impl.scene.capture->width = impl.frameWidth;
    impl.scene.capture->height = impl.frameHeight;
    impl.scene.capture = nullptr;
    impl.quads.capture = nullptr;
    impl.imgui.capture = nullptr;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A kept frame is copied to the window at its current pixel size; without one the picture is
  // already in the back buffer.
  if (impl.frameBuffer != 0) impl.quads.Present(impl.colorTexture, w, h);
  SDL_GL_SwapWindow(impl.window);
  impl.textures.EndFrame();
  impl.sweep.AfterFrame(impl.textures, impl.world);
  impl.Pace();

  // Taken after Pace, so frameMs includes the wait and the overlay shows the rate the player
  // really gets.
  const auto now = std::chrono::steady_clock::now();
  impl.last.drawCalls = impl.stats.drawCalls;
  impl.last.triangles = impl.stats.triangles;
  impl.last.textureBytes = impl.textures.HeldBytes();
  // A zero time point means no frame has been presented yet, so there is no interval to measure.
  if (impl.lastPresent.time_since_epoch().count() != 0) {
    impl.last.frameMs = std::chrono::duration<double, std::milli>(now - impl.lastPresent).count();
    // Each new frame weighs a tenth: a 36 ms hitch after a steady 16 ms moves the average to 14.4
    // + 3.6 = 18. The first interval is taken as it is.
    impl.smoothedMs = impl.smoothedMs > 0 ? impl.smoothedMs * 0.9 + impl.last.frameMs * 0.1 : impl.last.frameMs;
  }
  impl.lastPresent = now;
}

std::vector<uint8_t> WindowBackend::ReadPixels(int* width, int* height) const {
  // After a swap the window's back buffer is undefined, so reading between frames needs a kept
  // one; without it the result is empty and the size zero.
  if (!impl_->keepFrames) {
    *width = *height = 0;
    return {};
  }
  return impl_->Pixels(width, height);
}

bool WindowBackend::SaveScreenshot(const std::string& path, std::string* error) const {
  if (!impl_->keepFrames) {
    *error = "this window does not keep its frames (F12 still takes screenshots)";
    return false;
  }
  int w = 0, h = 0;
  const std::vector<uint8_t> rgba = impl_->Pixels(&w, &h);
  return WritePng(path, w, h, rgba, error);
}

void WindowBackend::Resize(int width, int height) {
  SDL_SetWindowSize(impl_->window, width, height);
  // Let the window system answer before the next frame reads the size.
  SDL_PumpEvents();
  // Screen gets the new size at once, while the frame's own storage follows at the next
  // EnsureFrameBuffer.
  impl_->UpdateScreen();
}

const WindowFrameStats& WindowBackend::LastFrame() const { return impl_->last; }

// `out` is borrowed and must live until a Present drops it. While the window is hidden Present
// returns before that, so the capture waits for the next frame shown.
void WindowBackend::CaptureNextFrame(SubmittedFrame* out) {
  impl_->scene.capture = out;
  impl_->quads.capture = out;
  impl_->imgui.capture = out;
}

int WindowBackend::MissingGlyphs(const std::string& text, const std::string& family) {
  return impl_->text->CountMissing(text, family);
}

// Registers the command for headless runs too, with a null window, so that a script gets a clear
// failure there. The window is kept as a bare pointer and must outlive the handler's use.
void RegisterWindowDrive(DriveTable& table, const Backend* window) {
  table.SetHandler("screenshot", [window](Driver&, const DriveCommand& command) {
    if (window == nullptr) {
      return DriveResult::Failed("screenshot: no window in a headless run (start without --headless)");
    }
    std::string error;
    if (!window->SaveScreenshot(command.words.front(), &error)) return DriveResult::Failed("screenshot: " + error);
    return DriveResult::Done();
  });
}

}  // namespace rookshot
