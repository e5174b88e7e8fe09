#include "render_game.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_events.h"
#include "app/game_types.h"
#include "app/wiring.h"
#include "frontend/load_level_splash_script.h"
#include "game/prefs_keys.h"
#include "gameplay/game_play_btn_handler.h"
#include "geometry_dump.h"
#include "platform/ads.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/backend/sdl/window_backend.h"
#include "platform/gui.h"
#include "platform/host/automation.h"
#include "platform/host/event_system.h"
#include "platform/host/frame_clock.h"
#include "platform/host/scene_manager.h"
#include "platform/host/settings.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/log.h"
#include "platform/payment.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "render_stats.h"

namespace rookshot::bench {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The game as main.cpp brings it up, in a window, with a returning player
// who has accepted the policy and opened every level.
class WindowedGame {
 public:
  bool Open(const GameViewOptions& options, std::string* error, bool readFrames = false) {
    Random::InitState(1);
    // The tables first, so the figure is the content's alone.
    RegisterEverything({.content = false});
    auto step = Clock::now();
    RegisterEverything();
    contentMs = MsSince(step);
    const std::string root = ROOKSHOT_ASSET_DIR;
    auto builds = BuildList::Load(root + "/build.yaml", error);
    if (!builds) return false;
    // The figures are the frame's work without the store's commit.
    InstallFrame(world_, {.saveEachFrame = false});
    scenes_ = std::make_unique<SceneManager>(world_, *builds, root);
    const Settings settings = Settings::FromFile(root + "/settings.ini", nullptr).value_or(Settings{});
    ConfigureGame(settings);
    AdsSdk::Configure(AdsConfig::FromSettings(settings));
    PaymentProvider::Configure(PaymentConfig::FromSettings(settings));
    Prefs::Install(std::make_unique<PrefsStore>());
    Prefs::SetInt(keys::kFirstTimePP, 1);
    Prefs::SetInt(keys::kFirstTimePrivacyPolicy, 1);
    Prefs::SetInt(keys::kUnlockLevel, 6);

    WindowConfig config = WindowConfig::FromSettings(settings);
    config.width = options.width;
    config.height = options.height;
    config.vsync = false;
    // Every frame as fast as it goes: the figures are the frame's work.
    config.maxFps = 0;
    config.keepFrames = readFrames || !options.screenshotDir.empty();
    step = Clock::now();
    window_ = WindowBackend::Open(config, error);
    windowMs = MsSince(step);
    if (!window_) return false;
    window_->Install(world_, [this](bool paused) { PauseApplication(world_, paused); });
    RegisterWindowDrive(DriveTable::Global(), window_.get());
    driveScenes_ = std::make_unique<SceneManagerDriveScenes>(*scenes_);
    return true;
  }

  ~WindowedGame() {
    for (GameObject* root : world_.Roots()) world_.DestroyImmediate(*root);
    // The window gives its sound device back before the statics start over.
    window_.reset();
    ResetProcessState();
  }

  SceneManager& scenes() { return *scenes_; }
  // Where start-up goes: generating the content, opening the window.
  double contentMs = 0;
  double windowMs = 0;
  WindowBackend& window() { return *window_; }

  void Frame() {
    world_.RunFrame(clock_.NextFrame());
    window_->Present();
  }

  // Runs drive lines as a script would; false (and why) when one failed.
  bool Drive(const std::string& text) {
    DriveParseResult parsed = DriveScript::Parse(text, "bench");
    if (!parsed.script) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return false;
    }
    // The driver gets its frames from Frame(), so scripted steps are also drawn and presented in
    // the window.
    Driver driver(*parsed.script, DriveHost{[this] { Frame(); }, FrameClock::kHeadlessStep, driveScenes_.get()});
    std::ostringstream out;
    if (driver.Run(out) == 0) return true;
    // The script's output is held back and shown only on failure, which keeps it out of the
    // printed figures.
    std::fprintf(stderr, "%s", out.str().c_str());
    return false;
  }

 private:
  // Declared first and so destroyed last: the scene manager and the window are both set up on this
  // world and must go before it.
  World world_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<WindowBackend> window_;
  std::unique_ptr<SceneManagerDriveScenes> driveScenes_;
  FrameClock clock_ = FrameClock::Fixed();
};

bool InPlay() {
  return !GamePlayBtnHandler::isFail && !GamePlayBtnHandler::isPause && !GamePlayBtnHandler::isComplete &&
         !GamePlayBtnHandler::isCompleteLast;
}

// `frames` frames of play, the countdown wound back so the level never ends;
// then one more frame captured for the bare program.
bool MeasureView(WindowedGame& game, const GameViewOptions& options, const std::string& view) {
  // The time left on entry, not the level's full time, so the zoomed view starts from what the
  // unzoomed one left. Entering with 80, the countdown is set back to 80 once it drops below 40.
  const float levelTime = GamePlayBtnHandler::TotalTimeGiven;
  std::vector<double> ms;
  std::vector<int64_t> triangles;
  int drawCalls = 0;
  for (int i = 0; i < options.frames; ++i) {
    if (GamePlayBtnHandler::TotalTimeGiven < levelTime * 0.5f) GamePlayBtnHandler::TotalTimeGiven = levelTime;
    // Started after the countdown is adjusted and read before the figures are collected, so the
    // time covers just running and presenting the frame.
    const auto start = Clock::now();
    game.Frame();
    ms.push_back(MsSince(start));
    triangles.push_back(game.window().LastFrame().sceneTriangles);
    drawCalls = game.window().LastFrame().drawCalls;
  }
  // Checked before anything is printed, so a view that ended early gives no figures.
  if (!InPlay()) {
    std::fprintf(stderr, "rookshot-bench-render: %s left play while measured\n", view.c_str());
    return false;
  }
  const double median = Percentile(ms, 0.5);
  // The largest count over the view, whereas the draw calls are those of the last frame. It needs
  // at least one frame, which the command line ensures by raising --frames to 1.
  const int64_t most = *std::max_element(triangles.begin(), triangles.end());
  const char* v = view.c_str();
  std::printf("%s: frames %zu\n", v, ms.size());
  std::printf("%s: median %.2f ms\n", v, median);
  std::printf("%s: p99 %.2f ms\n", v, Percentile(ms, 0.99));
  // Taken from the median, so a few slow frames hardly move it: 8 ms gives 125.0.
  std::printf("%s: fps %.1f\n", v, median > 0 ? 1000.0 / median : 0.0);
  std::printf("%s: draw calls %d\n", v, drawCalls);
  std::printf("%s: triangles submitted %lld\n", v, static_cast<long long>(most));
  std::printf("%s: resident %.1f MB\n", v, static_cast<double>(ResidentKb()) / 1024.0);
  std::printf("%s: textures held %.1f MB\n", v, static_cast<double>(game.window().LastFrame().textureBytes) / 1048576.0);
  if (!options.dumpDir.empty()) {
    SubmittedFrame frame;
    // Asked for before the frame it is to record, and after the timing, so the capture costs no
    // measured frame anything.
    game.window().CaptureNextFrame(&frame);
    game.Frame();
    WriteFrame(frame, options.dumpDir + "/" + view + ".rbg");
  }
  std::string error;
  if (!options.screenshotDir.empty() &&
      !game.window().SaveScreenshot(options.screenshotDir + "/" + view + ".png", &error)) {
    // A screenshot that cannot be saved is reported, but the view still counts as measured.
    std::fprintf(stderr, "rookshot-bench-render: %s\n", error.c_str());
  }
  return true;
}

}  // namespace

int RunGameViews(const GameViewOptions& options, std::chrono::steady_clock::time_point processStart) {
  SetLogToStderr(false);
  WindowedGame game;
  std::string error;
  if (!game.Open(options, &error)) {
    std::fprintf(stderr, "rookshot-bench-render: %s\n", error.c_str());
    return WindowBackend::kNoDisplayStatus;
  }
  auto step = Clock::now();
  if (!game.scenes().LoadSceneNow("Splash")) return 2;
  const double sceneMs = MsSince(step);
  step = Clock::now();
  game.Frame();
  const double frameMs = MsSince(step);
  std::printf("splash: first frame %.1f ms\n", MsSince(processStart));
  std::printf("splash: of which content %.1f ms, window %.1f ms, scene %.1f ms, first frame drawn %.1f ms\n",
              game.contentMs, game.windowMs, sceneMs, frameMs);

  // The splash starts the main scene's background load after its pause;
  // timed from that frame to the frame the scene is active.
  std::shared_ptr<AsyncOperation> load;
  Clock::time_point loadStart;
  int loadFrames = 0;
  for (int i = 0; i < 6000 && game.scenes().ActiveSceneName() != "All_In_One"; ++i) {
    game.Frame();
    if (load) {
      ++loadFrames;
    } else if (LoadLevel_splashScript* splash = LoadLevel_splashScript::instance.Get()) {
      load = splash->asyncOpr;
      if (load) loadStart = Clock::now();
    }
  }
  if (!load || game.scenes().ActiveSceneName() != "All_In_One") {
    std::fprintf(stderr, "rookshot-bench-render: the main scene did not load from the splash\n");
    return 2;
  }
  std::printf("async load: All_In_One %.1f ms over %d frames\n", MsSince(loadStart), loadFrames);
  if (!options.dumpDir.empty()) {
    // The menu as the bare program replays it for the paced CPU figure.
    if (!game.Drive("frames 30\n")) return 1;
    SubmittedFrame frame;
    game.window().CaptureNextFrame(&frame);
    game.Frame();
    WriteFrame(frame, options.dumpDir + "/menu.frame");
  }

  for (int level = 1; level <= 3; ++level) {
    // The menu's buttons, as a player presses them; later levels start from
    // a fresh main scene.
    const std::string start = std::string(level > 1 ? "load All_In_One\nframes 2\n" : "frames 2\n") +
                              "press MenuController.playBtnClickedMenu\n"
                              "press MenuController.levelBtnClicked " + std::to_string(level) + "\n" +
                              "press MenuController.playBtnClickedLevel\n"
                              "wait-until active(/Canvas_GamePlay) == true max 5\n"
                              "expect active(/env_" + std::to_string(level) + ") == true\n"
                              "seconds 2\n";
    const std::string env = "env_" + std::to_string(level);
    if (!game.Drive(start) || !MeasureView(game, options, env + "-unzoomed")) return 1;
    if (!game.Drive("call GunHandler.Zoom\nseconds 1\nexpect GunHandler.zoomed == true\n") ||
        !MeasureView(game, options, env + "-zoomed")) {
      return 1;
    }
    if (!game.Drive("call GunHandler.Zoom\nframes 2\n")) return 1;
  }
  return 0;
}

namespace {

// Pixels whose colour moved by more than a rounding step, as a share.
double ChangedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1;
  size_t changed = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 4) {
    const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
    if (d > 24) ++changed;
  }
  const size_t pixels = a.size() / 4;
  return static_cast<double>(changed) / static_cast<double>(pixels);
}

SDL_Event MouseButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMove(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event Key(bool down, SDL_Keycode code) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = code;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
  return e;
}

struct Latency {
  int frames = -1;  // -1: not drawn within the frames looked at
  double share = 0;
  double idle = 0;
};

// Frames from pushing `input` into the window's event queue until a drawn
// frame shows it: the first whose change from the frame before stands out
// of the idle frames' own change (crows, sway, the spinner). 1 is the best
// a loop can do: the frame that polls the input draws its effect.
Latency FramesUntilDrawn(WindowedGame& game, std::vector<SDL_Event> input) {
  int w = 0, h = 0;
  Latency result;
  game.Frame();
  std::vector<uint8_t> previous = game.window().ReadPixels(&w, &h);
  for (int i = 0; i < 4; ++i) {
    game.Frame();
    std::vector<uint8_t> now = game.window().ReadPixels(&w, &h);
    result.idle = std::max(result.idle, ChangedShare(previous, now));
    previous = std::move(now);
  }
  for (SDL_Event& e : input) SDL_PushEvent(&e);
  const double threshold = std::max(result.idle * 3, result.idle + 0.01);
  for (int frame = 1; frame <= 10; ++frame) {
    game.Frame();
    std::vector<uint8_t> now = game.window().ReadPixels(&w, &h);
    const double share = ChangedShare(previous, now);
    previous = std::move(now);
    if (share > threshold) {
      result.frames = frame;
      result.share = share;
      return result;
    }
  }
  return result;
}

void PrintLatency(const char* what, const Latency& l) {
  if (l.frames < 0) {
    std::printf("latency %s: not drawn within 10 frames (idle frames change %.2f%% of pixels)\n", what, l.idle * 100);
    return;
  }
  std::printf("latency %s: %d frame%s (%.2f%% of pixels changed; idle frames change %.2f%%)\n", what, l.frames,
              l.frames == 1 ? "" : "s", l.share * 100, l.idle * 100);
}

}  // namespace

int RunLatency(const GameViewOptions& options) {
  SetLogToStderr(false);
  WindowedGame game;
  std::string error;
  if (!game.Open(options, &error, true)) {
    std::fprintf(stderr, "rookshot-bench-render: %s\n", error.c_str());
    return WindowBackend::kNoDisplayStatus;
  }
  if (!game.scenes().LoadSceneNow("Splash")) return 2;
  for (int i = 0; i < 6000 && game.scenes().ActiveSceneName() != "All_In_One"; ++i) game.Frame();
  if (!game.Drive("frames 30\n")) return 1;
  const float scale = Screen::dpiScale() > 0 ? Screen::dpiScale() : 1.0f;
  const auto window = [scale](Vector2 screen) {
    return std::pair<int, int>{static_cast<int>(screen.x / scale), static_cast<int>(screen.y / scale)};
  };

  // A menu tap: the button clicks on release, so the press goes first and
  // the release is timed; the level panel shows.
  Button* play = FindBoundButton(World::Current(), "MenuController", "playBtnClickedMenu");
  if (play == nullptr || play->GetComponent<RectTransform>() == nullptr) {
    std::fprintf(stderr, "rookshot-bench-render: no play button on the menu\n");
    return 1;
  }
  const auto [px, py] = window(play->GetComponent<RectTransform>()->ScreenRect().center());
  SDL_Event press = MouseButton(true, px, py);
  SDL_PushEvent(&press);
  game.Frame();
  const Latency tap = FramesUntilDrawn(game, {MouseButton(false, px, py)});

  if (!game.Drive("wait-until active(/Canvas_Menu/Panel_Level) == true max 3\n"
                  "press MenuController.levelBtnClicked 1\n"
                  "press MenuController.playBtnClickedLevel\n"
                  "wait-until active(/Canvas_GamePlay) == true max 5\n"
                  "seconds 2\n")) {
    return 1;
  }
  // A drag across the field, from a point clear of the buttons: the view turns.
  const auto [dx, dy] =
      window({static_cast<float>(Screen::width()) * 0.4f, static_cast<float>(Screen::height()) * 0.45f});
  SDL_Event down = MouseButton(true, dx, dy);
  SDL_PushEvent(&down);
  game.Frame();
  const Latency drag = FramesUntilDrawn(game, {MouseMove(dx + 120, dy, 120, 0)});
  SDL_Event up = MouseButton(false, dx + 120, dy);
  SDL_PushEvent(&up);
  if (!game.Drive("seconds 1\n")) return 1;

  // A fire press (the keyboard's fire key): the shot, its recoil and the
  // rifle's fire animation.
  const Latency fire = FramesUntilDrawn(game, {Key(true, SDLK_SPACE)});
  SDL_Event release = Key(false, SDLK_SPACE);
  SDL_PushEvent(&release);
  game.Frame();

  PrintLatency("tap", tap);
  PrintLatency("drag", drag);
  PrintLatency("fire", fire);
  return tap.frames == 1 && drag.frames == 1 && fire.frames == 1 ? 0 : 1;
}

}  // namespace rookshot::bench
