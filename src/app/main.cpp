// rookshot: reads the command line, checks the content, opens the
// preferences, loads the start-up scene and runs the loop (or a drive script).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <random>

#include "app/app_events.h"
#include "app/autopilot.h"
#include "app/files.h"
#include "app/game_types.h"
#include "app/options.h"
#include "app/wiring.h"
#include "platform/ads.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/window_backend.h"
#include "platform/host/automation.h"
#include "platform/host/backend.h"
#include "platform/host/file_io.h"
#include "platform/host/frame_clock.h"
#include "platform/host/scene_manager.h"
#include "platform/host/service_clock.h"
#include "platform/host/settings.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/log.h"
#include "platform/payment.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace {

using namespace rookshot;

constexpr int kContentError = exit_status::kBrokenFile;
static_assert(exit_status::kNoDisplay == WindowBackend::kNoDisplayStatus && exit_status::kNoGl == WindowBackend::kNoGlStatus,
              "one table of exit statuses");

// Start-up is timed from here to the first frame on screen.
const auto gProcessStart = std::chrono::steady_clock::now();

// A caught ending signal lets the frame under way finish, then the game ends
// as at a normal exit, keeping what it wrote, and the signal ends the process.
volatile std::sig_atomic_t gEndingSignal = 0;
void OnEndingSignal(int signal) { gEndingSignal = signal; }

void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // One ignored by whoever started the game (nohup, a background job) stays so.
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

// Thrown out of a frame of a drive script or the autopilot, which run their
// own loops, to end the run there.
struct EndingSignalCaught {};
void StopAtEndingSignal() {
  if (gEndingSignal != 0) throw EndingSignalCaught{};
}

// Installed, the data sits in ../share/rookshot beside the binary; in a
// build tree it is the source tree's assets/.
const std::string& AssetRoot() {
  static const std::string root = GameDataFolder(ROOKSHOT_INSTALLED_DATA_DIR, ROOKSHOT_ASSET_DIR);
  return root;
}

// A start that cannot go on says why in one line, with its own status.
int Fail(int status, const std::string& why) {
  LogLine("rookshot: " + why);
  return status;
}

// The shipped settings, with the user's own file over them. A file that is
// there but cannot be read stops the start with its status and one line,
// except a folder where the user's file goes: said, and the defaults kept.
int LoadSettings(Settings& settings, std::string& why) {
  FileFault fault = FileFault::kNone;
  if (auto shipped = Settings::FromFile(AssetRoot() + "/settings.ini", &why, &fault)) {
    settings = std::move(*shipped);
  } else if (fault != FileFault::kMissing) {
    return exit_status::kUnreadableData;
  }
  const std::string config = UserFolderPath(UserFolder::kConfig);
  if (config.empty()) return 0;
  if (auto mine = Settings::FromFile(config + "/settings.ini", &why, &fault)) {
    settings.Merge(*mine);
  } else if (fault == FileFault::kFolder) {
    LogLine("rookshot: " + why + "; the defaults are used");
  } else if (fault != FileFault::kMissing) {
    return kContentError;
  }
  why.clear();
  return 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Scripts are a few kilobytes; a device or a runaway pipe is refused.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;

// A drive script from a file, or from standard input for "-".
FileText ReadScript(const std::string& where) {
  if (where == "-") return ReadStreamText(STDIN_FILENO, "standard input", kMaxScriptBytes);
  return ReadFileText(where, kMaxScriptBytes);
}

int RunGame(const Options& options) {
  Random::InitState(options.seed ? *options.seed : std::random_device{}());
  RegisterEverything();

  std::string error;
  if (std::string why = UnreadableData(AssetRoot()); !why.empty()) return Fail(exit_status::kUnreadableData, why);
  auto builds = BuildList::Load(AssetRoot() + "/build.yaml", &error);
  if (!builds) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kContentError;
  }
  World world;
  InstallFrame(world);
  SceneManager scenes(world, *builds, AssetRoot());
  if (std::optional<std::string> why = scenes.UnreadableFile()) return Fail(exit_status::kUnreadableData, *why);

  // Broken content never starts half a game. Played in a window from the
  // splash, the check waits on content still being made; it runs beside the
  // splash instead, and no scene switch happens before its verdict.
  const bool checkBeside = !options.check && !options.headless && !options.drive && !options.autoplay &&
                           !options.scene && !options.classic;
  if (!checkBeside) {
    const std::vector<std::string> problems = scenes.CheckAllProblems();
    if (options.check) {
      for (const auto& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
      std::printf("%zu scene(s) checked: %s\n", builds->Scenes().size(),
                  problems.empty() ? "no problems" : (std::to_string(problems.size()) + " problem(s)").c_str());
      return problems.empty() ? 0 : kContentError;
    }
    if (!problems.empty()) {
      std::fprintf(stderr, "%s\n", problems.front().c_str());
      return kContentError;
    }
  }
  // A start that stops before the verdict still reports broken content first.
  const auto stop = [&](int status, const std::string& why) {
    if (checkBeside) {
      if (std::optional<std::string> problem = scenes.CheckAll()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return kContentError;
      }
    }
    return why.empty() ? status : Fail(status, why);
  };

  Settings settings;
  if (const int status = LoadSettings(settings, error); status != 0) return stop(status, error);
  ConfigureGame(settings);
  AdsConfig ads = AdsConfig::FromSettings(settings);
  if (options.ads && !ads.ApplyFlag(*options.ads, &error)) {
    return stop(kContentError, error);
  }
  AdsSdk::Configure(ads);
  if (options.seed) AdsSdk::Seed(*options.seed);
  PaymentConfig payment = PaymentConfig::FromSettings(settings);
  if (options.payment && !payment.ApplyFlag(*options.payment, &error)) {
    return stop(kContentError, error);
  }
  PaymentProvider::Configure(payment);

  // The drive script is read before anything starts, so a broken one
  // changes nothing.
  std::optional<DriveScript> script;
  if (options.drive) {
    const FileText text = ReadScript(*options.drive);
    if (!text.ok()) {
      const std::string from = *options.drive == "-" ? "from standard input" : *options.drive;
      return Fail(kContentError, "cannot read the drive script " + from + ": " + text.why);
    }
    DriveParseResult parsed = DriveScript::Parse(text.text, *options.drive == "-" ? "stdin" : *options.drive);
    if (!parsed.script) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return kContentError;
    }
    script = std::move(parsed.script);
  }

  // The backend: no window with --headless, else a window, opened before
  // anything is written, so a start with nowhere to show leaves nothing
  // behind.
  std::unique_ptr<Backend> backend;
  if (options.headless) {
    backend = HeadlessBackend::Open(options.width, options.height);
  } else {
    WindowConfig config = WindowConfig::FromSettings(settings);
    config.width = options.width;
    config.height = options.height;
    // A script may take screenshots of any frame.
    config.keepFrames = script.has_value();
    int status = exit_status::kNoDisplay;
    backend = WindowBackend::Open(config, &error, &status);
    if (!backend) return stop(status, error);
  }

  // The autopilot empties the store each run: without --prefs it keeps it,
  // and the payment stand-in's ledger, in memory and writes nothing.
  const bool inMemory = options.autoplay && !options.prefsPath;
  const std::string prefsPath = options.prefsPath ? *options.prefsPath : DefaultPrefsPath();
  if (!inMemory) {
    if (std::string why = MakeWritableFolder(prefsPath.empty() ? "" : FolderOf(prefsPath)); !why.empty()) {
      return stop(exit_status::kUnwritableData, "cannot keep progress: " + why);
    }
  }
  // From here on there is progress to keep.
  CatchEndingSignals();
  // Each frame's save (InstallFrame) reaches this store; a file busy with
  // another program takes the writes later.
  Prefs::Install(inMemory ? std::make_unique<PrefsStore>() : std::make_unique<PrefsStore>(prefsPath));
  // The stand-in's own records sit beside the preferences they pay into.
  PaymentProvider::OpenLedger(inMemory ? std::string() : prefsPath + ".payments");
  FrameClock clock = FrameClock::Fixed();
  // A frame of a drive script or the autopilot: a fixed step, in a window
  // too, so both count the same frames anywhere; a caught signal ends the run.
  const auto fixedFrame = [&] {
    world.RunFrame(clock.NextFrame());
    backend->Present();
    StopAtEndingSignal();
  };
  // Only play on a screen runs on the real clock; every other run takes
  // fixed steps, and the services' latencies must count those steps, or
  // they come a machine's speed late and a seeded run cannot repeat.
  ServiceClock::UseGameClock(!backend->ShowsFrames() || script.has_value() || options.autoplay);
  SceneManagerDriveScenes driveScenes(scenes);
  std::unique_ptr<Driver> driver;
  if (script) {
    // Drive runs keep the fixed step in a window too, so scripts count the same frames.
    driver = std::make_unique<Driver>(*script, DriveHost{fixedFrame, FrameClock::kHeadlessStep, &driveScenes});
    driver->ApplyLeadingPrefs();
  }

  backend->Install(world, [&world](bool paused) { PauseApplication(world, paused); });
  RegisterWindowDrive(DriveTable::Global(), backend.get());

  // Start-up: --scene, else the build list's start-up (or classic) scene.
  std::string start = options.classic ? builds->Classic() : builds->Startup();
  if (options.scene) {
    const SceneEntry* entry = builds->Find(*options.scene);
    if (entry == nullptr && !options.scene->empty() &&
        options.scene->find_first_not_of("0123456789") == std::string::npos) {
      entry = builds->At(std::stoi(*options.scene));
    }
    if (entry == nullptr) {
      return stop(kContentError, "no scene \"" + *options.scene + "\" in the build list");
    }
    start = entry->name;
  }
  if (start.empty()) {
    return stop(kContentError, options.classic ? "this build has no classic screens" : "the build list is empty");
  }
  if (!scenes.LoadSceneNow(start)) return stop(kContentError, "");

  int status = 0;
  if (options.autoplay) {
    try {
      status = RunAutopilot({&world, &scenes, start, fixedFrame, FrameClock::kHeadlessStep, !backend->ShowsFrames()},
                            options.loops, std::cout);
    } catch (const EndingSignalCaught&) {
      status = 1;  // the runs did not all finish, as when a level is not completed
    }
  } else if (driver) {
    try {
      status = driver->Run(std::cout);
    } catch (const EndingSignalCaught&) {
      status = exit_status::kScriptFailed;
    }
    driver.reset();
  } else {
    // Plain play, timed and shown by the backend.
    std::future<std::vector<std::string>> verdict;
    bool shown = false;
    scenes.HoldActivations(checkBeside);
    backend->BeginPlay(gProcessStart);
    while (gEndingSignal == 0 && !Application::quitting()) {
      backend->PlayFrame(world);
      if (!shown) {
        shown = true;
        // Started once the window shows something, so it never delays that.
        if (checkBeside) verdict = std::async(std::launch::async, [&scenes] { return scenes.CheckAllProblems(); });
      }
      if (verdict.valid() && verdict.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        const std::vector<std::string> problems = verdict.get();
        if (!problems.empty()) {
          std::fprintf(stderr, "%s\n", problems.front().c_str());
          status = kContentError;
          break;
        }
        scenes.HoldActivations(false);
      }
    }
  }
  if (gEndingSignal != 0) Log("rookshot: ", SignalName(gEndingSignal), " received; saving and quitting");
  // The world goes first: its OnDestroy hooks may still write settings.
  for (GameObject* root : world.Roots()) world.DestroyImmediate(*root);
  // A normal exit keeps everything the game wrote: the store's last save
  // waits out another program's lock.
  ResetProcessState(ResetDepth::kExit);
  return status;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): the stop at a caught signal is caught in RunGame
int main(int argc, char** argv) {
  // One line at a time even into a pipe: a watcher sees each drive result
  // and autopilot line as it happens.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseOptions(args);
  if (parsed.exitCode) {
    std::fputs(parsed.output.c_str(), *parsed.exitCode == 0 ? stdout : stderr);
    return *parsed.exitCode;
  }
  // The game components' lines reach the terminal only when asked; the log
  // file and the drive scripts' log() see every line.
  SetGameLogToStderr(parsed.options.verbose);
  // Every log line also goes to the state folder, which is made with the first.
  LogFile log(UserFolderPath(UserFolder::kState));
  const int sink = AddLogSink([&log](std::string_view line) {
    log.Write(line);
    // With no file to keep them, the game's lines stay on the terminal.
    if (!log.Keeping()) SetGameLogToStderr(true);
  });
  const int status = RunGame(parsed.options);
  RemoveLogSink(sink);
  if (const int signal = gEndingSignal; signal != 0) {
    // Whoever sent it sees the game end by it, as it asked.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}
