// The render benchmark on the game itself: the splash, the main scene's
// background load, then each of the first three levels' fields in play,
// unzoomed and through the scope. The latency run injects a menu tap, a
// drag and a fire press into the window backend's event queue and counts
// the frames until each one's effect is drawn.
#pragma once

#include <chrono>
#include <string>

namespace rookshot::bench {

struct GameViewOptions {
  int frames = 600;
  int width = 1280;
  int height = 720;
  std::string dumpDir;        // one geometry file a view for the bare program
  std::string screenshotDir;  // one PNG a view
};

// With dumpDir, the main menu's frame goes to DIR/menu.frame too (for the
// bare program's paced run).
int RunGameViews(const GameViewOptions& options, std::chrono::steady_clock::time_point processStart);
// Prints "latency TAP|DRAG|FIRE: N frame(s) ..." for each input.
int RunLatency(const GameViewOptions& options);

}  // namespace rookshot::bench
