// The render benchmark on the game itself: the splash, the main scene's
// background load, then each of the first three levels' fields in play,
// unzoomed and through the scope.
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

int RunGameViews(const GameViewOptions& options, std::chrono::steady_clock::time_point processStart);

}  // namespace rookshot::bench
