// The window, its events and the frame it presents.
//
// Index
//   - Opening:   the display check, the GL 3.3 context, the icon
//   - Events:    window, mouse, touch, keys, controllers into Input
//   - Drawing:   the offscreen frame, the 3D view, the GUI hook, the overlay
//   - Presenting and screenshots
#include "platform/backend/sdl/window_backend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <unordered_set>

#include "platform/application.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/automation.h"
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
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace rookshot {
namespace {

constexpr const char* kNoDisplay = "no display found; run with --headless to play without a window";
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDown = 0.5f;

// A [window] switch; any other word is reported with its line and the
// default stays.
bool ReadWindowFlag(std::string_view key, std::string_view value, bool& out, std::string* why) {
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

// A crosshair on a dark disc, drawn here so the icon needs no file.
SDL_Surface* MakeIcon() {
  constexpr int kSize = 64;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return nullptr;
  auto* pixels = static_cast<uint8_t*>(icon->pixels);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = static_cast<float>(x) - kSize / 2.0f + 0.5f;
      const float dy = static_cast<float>(y) - kSize / 2.0f + 0.5f;
      const float r = std::sqrt(dx * dx + dy * dy);
      uint8_t* p = pixels + y * icon->pitch + x * 4;
      const bool disc = r < kSize / 2.0f - 1;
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
  SDL_GL_ResetAttributes();
  SDL_Window* probe = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return "none";
  std::string version = "none";
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (text != nullptr) version = text;
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return version;
}

}  // namespace

WindowConfig WindowConfig::FromSettings(const Settings& settings) {
  WindowConfig config;
  ApplySettingsSection(settings, "window", [&config](std::string_view key, std::string_view value, std::string* why) {
    if (key == "vsync") return ReadWindowFlag(key, value, config.vsync, why);
    if (key == "fullscreen") return ReadWindowFlag(key, value, config.fullscreen, why);
    if (key == "shadows") return ReadWindowFlag(key, value, config.shadows, why);
    *why = "unknown window key '" + std::string(key) + "' (known: vsync, fullscreen, shadows)";
    return false;
  });
  return config;
}

namespace {

void AddTexturesOf(const Asset* asset, std::unordered_set<const Texture*>& out) {
  if (asset == nullptr) return;
  if (const auto* texture = dynamic_cast<const Texture*>(asset)) {
    out.insert(texture);
  } else if (const auto* sprite = dynamic_cast<const Sprite*>(asset)) {
    out.insert(sprite->texture);
  } else if (const auto* material = dynamic_cast<const Material*>(asset)) {
    out.insert(material->texture);
  } else if (const auto* skin = dynamic_cast<const GUISkin*>(asset)) {
    const auto styleTextures = [&out](const GUIStyle& style) {
      for (const GUIStyleState* state : {&style.normal, &style.hover, &style.active}) out.insert(state->background);
    };
    for (const GUIStyle* style : {&skin->box, &skin->button, &skin->label, &skin->textArea}) styleTextures(*style);
    for (const GUIStyle& style : skin->customStyles) styleTextures(style);
  }
}

void AddTexturesOf(const GameObject& object, bool inactiveToo, std::unordered_set<const Texture*>& out) {
  if (!inactiveToo && !object.activeInHierarchy()) return;
  for (const Component* component : object.GetComponents<Component>()) {
    for (const FieldInfo& field : component->Type().Fields()) {
      if (field.type.kind != FieldKind::kAsset) continue;
      const FieldValue value = field.read(*component);
      AddTexturesOf(value.asset, out);
      for (const FieldValue& item : value.items) AddTexturesOf(item.asset, out);
    }
  }
  for (const Transform* child : object.transform().children()) AddTexturesOf(child->gameObject(), inactiveToo, out);
}

// The pictures the objects name through their fields (the active ones
// only, or all), and the sky.
std::unordered_set<const Texture*> TexturesNamed(const World& world, bool inactiveToo) {
  std::unordered_set<const Texture*> out;
  for (const GameObject* root : world.Roots()) AddTexturesOf(*root, inactiveToo, out);
  AddTexturesOf(RenderSettings::skybox(), out);
  return out;
}

}  // namespace

struct WindowBackend::Impl {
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

  ~Impl() {
    text.reset();
    if (frameBuffer != 0) glDeleteFramebuffers(1, &frameBuffer);
    if (colorTexture != 0) glDeleteTextures(1, &colorTexture);
    if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
    for (auto& [id, pad] : controllers) SDL_GameControllerClose(pad);
  }

  // -- Drawing ---------------------------------------------------------------

  void DrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window, w, h); }

  void UpdateScreen() {
    int w = 0, h = 0, logicalW = 0, logicalH = 0;
    DrawableSize(&w, &h);
    SDL_GetWindowSize(window, &logicalW, &logicalH);
    Screen::SetSize(w, h, logicalW > 0 ? static_cast<float>(w) / static_cast<float>(logicalW) : 1.0f);
  }

  void EnsureFrameBuffer() {
    int w = 0, h = 0;
    DrawableSize(&w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!keepFrames) {
      frameWidth = w;
      frameHeight = h;
      return;
    }
    if (frameBuffer != 0 && w == frameWidth && h == frameHeight) return;
    if (frameBuffer == 0) {
      glGenFramebuffers(1, &frameBuffer);
      glGenTextures(1, &colorTexture);
      glGenRenderbuffers(1, &depthBuffer);
    }
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    frameWidth = w;
    frameHeight = h;
  }

  // The 3D view waits for the GUI pass, so it can skip what this frame's
  // overlays cover (the scope's black); without a GUI pass it is drawn on
  // presenting.
  void RenderScene() {
    UpdateScreen();
    EnsureFrameBuffer();
    stats = {};
    scenePending = true;
  }

  void DrawPendingScene(const std::vector<Rect>& covered) {
    if (!scenePending) return;
    scenePending = false;
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    std::function<void()> mask;
    if (!covered.empty()) mask = [&] { quads.MaskDepth(covered, frameWidth, frameHeight); };
    scene.Render(frameWidth, frameHeight, stats, mask);
    last.sceneTriangles = stats.triangles;
  }

  // After the GUI pass: the 3D view, the widgets over it, ImGui over them,
  // then the spinner, the ads and the overlay over everything.
  void RenderGui(const void* drawData) {
    std::vector<Rect> covered;
    gl::CoveredByWidgets(overlays, covered);
    imgui.Covered(drawData, covered);
    DrawPendingScene(covered);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    quads.Begin(frameWidth, frameHeight, &stats);
    gl::DrawWidgets(quads, textures, overlays, *text);
    quads.End();
    imgui.Render(drawData, frameWidth, frameHeight, &stats);
    quads.Begin(frameWidth, frameHeight, &stats);
    gl::DrawBusySpinner(quads, textures, frameWidth, frameHeight, static_cast<float>(SDL_GetTicks64()) / 1000.0f);
    gl::DrawAds(quads, *text, frameWidth, frameHeight);
    if (overlay) DrawOverlay();
    quads.End();
  }

  void DrawOverlay() {
    char line[160];
    const double ms = smoothedMs > 0 ? smoothedMs : last.frameMs;
    std::snprintf(line, sizeof(line), "%.1f fps  %.2f ms  %d draws  %lld triangles", ms > 0 ? 1000.0 / ms : 0.0, ms,
                  last.drawCalls, static_cast<long long>(last.triangles));
    gl::TextStyle style;
    style.family = "DejaVu Sans Mono";
    style.pixelSize = 14 * Screen::dpiScale();
    style.wrap = false;
    const Vector2 size = text->Measure(line, style);
    const float pad = 6 * Screen::dpiScale();
    quads.Quad(textures.White(), {0, 0, size.x + 2 * pad, size.y + 2 * pad}, {0, 0, 1, 1}, {0, 0, 0, 0.6f});
    text->Draw(quads, line, {pad, pad, size.x + pad, size.y}, style);
  }

  std::vector<uint8_t> Pixels(int* w, int* h) const {
    *w = frameWidth;
    *h = frameHeight;
    std::vector<uint8_t> rgba(static_cast<size_t>(frameWidth) * frameHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
    // The window's own frame is whole only before it is shown.
    if (frameBuffer == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads from the bottom row up.
    const size_t row = static_cast<size_t>(frameWidth) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < frameHeight / 2; ++y) {
      uint8_t* a = rgba.data() + row * y;
      uint8_t* b = rgba.data() + row * (frameHeight - 1 - y);
      std::memcpy(swap.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, swap.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
  }

  // -- Events ----------------------------------------------------------------

  Vector2 ToScreen(float x, float y) const {
    const float s = Screen::dpiScale();
    return {x * s, y * s};
  }

  void SetFocus(bool now) {
    if (now == focused) return;
    focused = now;
    if (mixer != nullptr) mixer->HoldAll(!now);
    if (onPause) onPause(!now);
  }

  void ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateScreen();
  }

  void OnKey(const SDL_KeyboardEvent& key, bool down) {
    if (down && key.repeat != 0) return;
    const SDL_Keycode code = key.keysym.sym;
    if (down) {
      if (code == SDLK_F11 || (code == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0)) ToggleFullscreen();
      if (code == SDLK_F12) screenshotPending = true;
      if (code == SDLK_F3) overlay = !overlay;
    }
    const std::string name = KeyNameForSdl(code);
    if (!name.empty()) Input::QueueKey(name, down);
  }

  void OnFinger(const SDL_TouchFingerEvent& finger, PointerPhase phase) {
    int pointer = 0;
    auto it = fingers.find(finger.fingerId);
    if (it != fingers.end()) {
      pointer = it->second;
    } else {
      // The lowest free pointer, so the first finger down is pointer 0.
      while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == pointer; })) ++pointer;
      if (phase != PointerPhase::kDown) return;
      fingers[finger.fingerId] = pointer;
    }
    const Vector2 at{finger.x * static_cast<float>(Screen::width()), finger.y * static_cast<float>(Screen::height())};
    Input::QueuePointer({pointer, phase, at});
    if (phase == PointerPhase::kUp || phase == PointerPhase::kCancel) fingers.erase(finger.fingerId);
  }

  void OnTrigger(SDL_JoystickID pad, bool left, float value) {
    auto& held = triggers[pad];
    bool& state = left ? held.first : held.second;
    // A little hysteresis so a trigger resting near the line does not chatter.
    const bool now = state ? value > kTriggerDown - 0.1f : value > kTriggerDown;
    if (now == state) return;
    state = now;
    Input::QueueAction(left ? InputAction::kZoom : InputAction::kFire, now);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: Application::Quit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button >= 0) {
          Input::QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                  ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          Input::QueueMouseMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) Input::QueueScroll(e.wheel.preciseY);
        break;
      case SDL_FINGERDOWN: OnFinger(e.tfinger, PointerPhase::kDown); break;
      case SDL_FINGERMOTION: OnFinger(e.tfinger, PointerPhase::kMove); break;
      case SDL_FINGERUP: OnFinger(e.tfinger, PointerPhase::kUp); break;
      case SDL_KEYDOWN: OnKey(e.key, true); break;
      case SDL_KEYUP: OnKey(e.key, false); break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = controllers.find(e.cdevice.which);
        if (it != controllers.end()) {
          SDL_GameControllerClose(it->second);
          controllers.erase(it);
          triggers.erase(e.cdevice.which);
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (auto action = ActionForControllerButton(e.cbutton.button)) {
          Input::QueueAction(*action, down);
          // The pad's back is the game's back key too.
          if (*action == InputAction::kBack) Input::QueueKey("escape", down);
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
          OnTrigger(e.caxis.which, e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT,
                    static_cast<float>(e.caxis.value) / 32767.0f);
        }
        break;
      default: break;
    }
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
        e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_MOUSEMOTION) {
      lastInput = std::chrono::steady_clock::now();
    }
  }

  void QueueStick() {
    Vector2 stick;
    for (const auto& [id, pad] : controllers) {
      const float x = static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX)) / 32767.0f;
      const float y = static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY)) / 32767.0f;
      if (std::fabs(x) > kStickDeadZone) stick.x += x;
      if (std::fabs(y) > kStickDeadZone) stick.y -= y;  // SDL's y points down
    }
    if (stick.x != 0 || stick.y != 0) {
      Input::QueueLook({std::clamp(stick.x, -1.0f, 1.0f), std::clamp(stick.y, -1.0f, 1.0f)});
      lastInput = std::chrono::steady_clock::now();
    }
  }

  // The screen may sleep per the game's timeout: never, the system's say,
  // or after that many seconds without input.
  void FollowSleepTimeout() {
    const int timeout = Application::sleepTimeout();
    bool allowed = timeout == Application::kSystemSetting;
    if (timeout > 0) {
      allowed = std::chrono::steady_clock::now() - lastInput > std::chrono::seconds(timeout);
    }
    const int state = allowed ? 1 : 0;
    if (state == screenSaverState) return;
    screenSaverState = state;
    allowed ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
  }

  // Now and then, pictures that were not drawn for a while and that no
  // active object names leave the GPU (a field that comes back into view
  // finds its own still there); once a scene after the first has settled,
  // pictures never drawn that no object names let their pixels go too (what
  // the scene holds for later, the scope until the first zoom, goes up from
  // its pixels with no painting on that frame); and the heap hands back what
  // a change of scene freed. Pictures that went are painted again when drawn.
  static constexpr int kSweepFrames = 120;
  static constexpr int kIdleFrames = 240;
  int framesToSweep = kSweepFrames;
  int scenesSwept = 0;
  int sweepsInScene = 0;
  int sweptScene = -1;
  void SweepTextures() {
    if (--framesToSweep > 0 || world == nullptr) return;
    framesToSweep = kSweepFrames;
    const int scene = world->activeScene();
    const bool newScene = scene != sweptScene;
    sweptScene = scene;
    scenesSwept += newScene ? 1 : 0;
    sweepsInScene = newScene ? 0 : sweepsInScene + 1;
    const int gone = textures.Evict(kIdleFrames, TexturesNamed(*world, false));
    size_t released = 0;
    if (scenesSwept > 1 && sweepsInScene == 1) {
      const std::unordered_set<const Texture*> named = TexturesNamed(*world, true);
      released = Assets::ReleaseRemakeablePixels([&named](const Texture& t) { return named.contains(&t); });
    }
    if (gone > 0 || released > 0 || newScene) Application::ReturnFreedMemory();
  }

  void Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) Handle(e);
    QueueStick();
    FollowSleepTimeout();
  }
};

// -- Opening ---------------------------------------------------------------------

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowBackend::~WindowBackend() {
  if (!impl_) return;
  GuiPass::SetBackend({});
  if (impl_->world != nullptr) {
    impl_->world->SetPhaseHandler(FramePhase::kInput, nullptr);
    impl_->world->SetPhaseHandler(FramePhase::kRender, nullptr);
  }
  if (impl_->mixer != nullptr) Audio::SetDevice(nullptr);
  SDL_Window* window = impl_->window;
  SDL_GLContext context = impl_->context;
  impl_.reset();  // GL objects go while the context is current
  if (context != nullptr) SDL_GL_DeleteContext(context);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

std::unique_ptr<WindowBackend> WindowBackend::Open(const WindowConfig& config, std::string* error, int* status) {
  if (status != nullptr) *status = kNoDisplayStatus;
  // Touches arrive as touches, not also as a pretend mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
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
  if (impl->context == nullptr || epoxy_gl_version() < 33) {
    if (impl->context != nullptr) SDL_GL_DeleteContext(impl->context);
    if (impl->window != nullptr) SDL_DestroyWindow(impl->window);
    impl->window = nullptr;
    impl->context = nullptr;
    const std::string found = ProbeGlVersion();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    *error = "OpenGL 3.3 not available (found " + found + "); run with --headless to play without a window";
    if (status != nullptr) *status = kNoGlStatus;
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync) Log("window: no vsync here");
  if (SDL_Surface* icon = MakeIcon()) {
    SDL_SetWindowIcon(impl->window, icon);
    SDL_FreeSurface(icon);
  }

  std::string why;
  impl->text = text.get();
  if (!impl->scene.Init(impl->textures, impl->es, &why) || !impl->quads.Init(impl->es, &why) ||
      !impl->imgui.Init(impl->textures, impl->overlays, impl->quads, &why)) {
    *error = "the renderer did not start: " + why;
    std::unique_ptr<WindowBackend> cleanup(new WindowBackend(std::move(impl)));
    return nullptr;
  }
  impl->scene.shadows = impl->scene.shadows && config.shadows;
  impl->UpdateScreen();
  impl->EnsureFrameBuffer();
  return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(impl)));
}

void WindowBackend::Install(World& world, std::function<void(bool paused)> onPause) {
  Impl& impl = *impl_;
  impl.world = &world;
  impl.onPause = std::move(onPause);
  Application::SetHeadless(false);
  impl.UpdateScreen();
  world.SetPhaseHandler(FramePhase::kInput, [&impl] { impl.Poll(); });
  world.SetPhaseHandler(FramePhase::kRender, [&impl] { impl.RenderScene(); });
  GuiBackend gui;
  gui.newFrame = [](void* user) { static_cast<Impl*>(user)->imgui.NewFrame(); };
  gui.render = [](const void* drawData, void* user) { static_cast<Impl*>(user)->RenderGui(drawData); };
  gui.user = &impl;
  GuiPass::SetBackend(gui);
  if (impl.mixer == nullptr) {
    if (std::unique_ptr<MixerAudioDevice> mixer = MixerAudioDevice::Open()) {
      impl.mixer = mixer.get();
      Audio::SetDevice(std::move(mixer));
    }
  }
}

// -- Presenting ----------------------------------------------------------------------

void WindowBackend::Present() {
  Impl& impl = *impl_;
  impl.EnsureFrameBuffer();
  impl.DrawPendingScene({});
  if (impl.screenshotPending) {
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
  if (impl.scene.capture != nullptr) {
    impl.scene.capture->width = impl.frameWidth;
    impl.scene.capture->height = impl.frameHeight;
    impl.scene.capture = nullptr;
    impl.quads.capture = nullptr;
    impl.imgui.capture = nullptr;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (impl.frameBuffer != 0) impl.quads.Present(impl.colorTexture, w, h);
  SDL_GL_SwapWindow(impl.window);
  impl.textures.EndFrame();
  impl.SweepTextures();

  const auto now = std::chrono::steady_clock::now();
  impl.last.drawCalls = impl.stats.drawCalls;
  impl.last.triangles = impl.stats.triangles;
  impl.last.textureBytes = impl.textures.HeldBytes();
  if (impl.lastPresent.time_since_epoch().count() != 0) {
    impl.last.frameMs = std::chrono::duration<double, std::milli>(now - impl.lastPresent).count();
    impl.smoothedMs = impl.smoothedMs > 0 ? impl.smoothedMs * 0.9 + impl.last.frameMs * 0.1 : impl.last.frameMs;
  }
  impl.lastPresent = now;
}

std::vector<uint8_t> WindowBackend::ReadPixels(int* width, int* height) const {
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
  impl_->UpdateScreen();
}

const WindowFrameStats& WindowBackend::LastFrame() const { return impl_->last; }

void WindowBackend::CaptureNextFrame(SubmittedFrame* out) {
  impl_->scene.capture = out;
  impl_->quads.capture = out;
  impl_->imgui.capture = out;
}

int WindowBackend::MissingGlyphs(const std::string& text, const std::string& family) {
  return impl_->text->CountMissing(text, family);
}

void RegisterWindowDrive(DriveTable& table, const WindowBackend* window) {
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
