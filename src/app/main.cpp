// rookshot: reads the command line, opens the preferences, runs the loop.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "app/options.h"
#include "platform/frame_clock.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {

volatile std::sig_atomic_t gQuit = 0;

void OnQuitSignal(int) { gQuit = 1; }

int RunGame(const rookshot::Options& options) {
  using namespace rookshot;
  Random::InitState(options.seed ? *options.seed : std::random_device{}());
  Prefs::Install(std::make_unique<PrefsStore>(options.prefsPath ? *options.prefsPath : DefaultPrefsPath()));

  if (!options.headless) LogLine("rookshot: no window backend in this build; running headless");
  LogLine("rookshot: running; press Ctrl+C to quit");
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
  {
    World world;
    // Headless play keeps a phone's frame rate, on a fixed step.
    FrameClock clock = FrameClock::Fixed();
    auto next = std::chrono::steady_clock::now();
    while (gQuit == 0) {
      const double frame = clock.NextFrame();
      world.RunFrame(frame);
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(frame));
      std::this_thread::sleep_until(next);
    }
  }  // the world goes first: its OnDestroy hooks may still write settings
  // A normal exit keeps everything the game wrote.
  Prefs::Save();
  Prefs::Install(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const rookshot::ParseResult parsed = rookshot::ParseOptions(args);
  if (parsed.exitCode) {
    std::fputs(parsed.output.c_str(), *parsed.exitCode == 0 ? stdout : stderr);
    return *parsed.exitCode;
  }
  return RunGame(parsed.options);
}
