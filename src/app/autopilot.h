// The autopilot (`rookshot --autoplay`): plays from launch through all six
// levels the way a player would, through the input queue only: taps on the
// buttons, finger drags that turn the view, taps on the open view that fire
// (leading flying crows and lifting for the drop), and a tap on the close
// control of each full-screen ad. It prints one line a level and one a run,
// and doubles as the soak tool (`--loop N`).
//
// Every run starts as a first launch: the store is emptied, every object
// (kept-alive ones too) goes, the shared statics go back to their defaults
// and the start-up scene loads again.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include "platform/host/scene_manager.h"

namespace rookshot {

class SceneManager;
class World;

struct AutopilotHost {
  World* world = nullptr;
  SceneManager* scenes = nullptr;
  std::string startScene;
  // One whole frame of the game loop.
  std::function<void()> runFrame;
  // Game seconds a frame takes.
  double frameSeconds = 1.0 / 60.0;
  // Frames far faster than real time (headless): each takes at least a
  // moment of real time, so the ads SDK, which answers from its own thread
  // in real time, keeps pace with the game.
  bool paceFrames = false;
};

// Plays `runs` runs; 0 when every level of every run was completed.
int RunAutopilot(const AutopilotHost& host, int runs, std::ostream& out);

}  // namespace rookshot
