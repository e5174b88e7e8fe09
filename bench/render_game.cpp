#include "render_game.h"

#include <algorithm>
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
  bool Open(const GameViewOptions& options, std::string* error) {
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
    config.keepFrames = !options.screenshotDir.empty();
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
    Driver driver(*parsed.script, DriveHost{[this] { Frame(); }, FrameClock::kHeadlessStep, driveScenes_.get()});
    std::ostringstream out;
    if (driver.Run(out) == 0) return true;
    std::fprintf(stderr, "%s", out.str().c_str());
    return false;
  }

 private:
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
  const float levelTime = GamePlayBtnHandler::TotalTimeGiven;
  std::vector<double> ms;
  std::vector<int64_t> triangles;
  int drawCalls = 0;
  for (int i = 0; i < options.frames; ++i) {
    if (GamePlayBtnHandler::TotalTimeGiven < levelTime * 0.5f) GamePlayBtnHandler::TotalTimeGiven = levelTime;
    const auto start = Clock::now();
    game.Frame();
    ms.push_back(MsSince(start));
    triangles.push_back(game.window().LastFrame().sceneTriangles);
    drawCalls = game.window().LastFrame().drawCalls;
  }
  if (!InPlay()) {
    std::fprintf(stderr, "rookshot-bench-render: %s left play while measured\n", view.c_str());
    return false;
  }
  const double median = Percentile(ms, 0.5);
  const int64_t most = *std::max_element(triangles.begin(), triangles.end());
  const char* v = view.c_str();
  std::printf("%s: frames %zu\n", v, ms.size());
  std::printf("%s: median %.2f ms\n", v, median);
  std::printf("%s: p99 %.2f ms\n", v, Percentile(ms, 0.99));
  std::printf("%s: fps %.1f\n", v, median > 0 ? 1000.0 / median : 0.0);
  std::printf("%s: draw calls %d\n", v, drawCalls);
  std::printf("%s: triangles submitted %lld\n", v, static_cast<long long>(most));
  std::printf("%s: resident %.1f MB\n", v, static_cast<double>(ResidentKb()) / 1024.0);
  std::printf("%s: textures held %.1f MB\n", v, static_cast<double>(game.window().LastFrame().textureBytes) / 1048576.0);
  if (!options.dumpDir.empty()) {
    SubmittedFrame frame;
    game.window().CaptureNextFrame(&frame);
    game.Frame();
    WriteFrame(frame, options.dumpDir + "/" + view + ".rbg");
  }
  std::string error;
  if (!options.screenshotDir.empty() &&
      !game.window().SaveScreenshot(options.screenshotDir + "/" + view + ".png", &error)) {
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

}  // namespace rookshot::bench
