// The game's wiring, written once: what the program, the game tests, the
// autopilot's relaunch and the game benchmarks bring up and tear down, as
// ordered lists in wiring.cpp. A new process-wide static is reset
// everywhere by one added line in ResetProcessState.
#pragma once

namespace rookshot {

class World;

struct RegisterOptions {
  // The game's generated assets; the game tests make their own few instead.
  bool content = true;
};

// Component types, drive commands, the game's content and the kit's hooks.
// Safe to call more than once per process: each table is filled once, the
// content again only after the asset set was cleared.
void RegisterEverything(const RegisterOptions& options = {});

struct FrameOptions {
  // kFrameEnd commits the frame's preference writes; a benchmark measures
  // the frame without the store's commit.
  bool saveEachFrame = true;
  // kGui runs the UI and every OnGUI; off for a run that shows no UI.
  bool gui = true;
};

// Every phase handler the game's frame needs, in frame order, and the ad
// overlay's hold on the input. Before any scene wakes: colliders join the
// physics world as they are enabled.
void InstallFrame(World& world, const FrameOptions& options = {});

// How far a start over goes, each wider one including the narrower.
enum class ResetDepth {
  // The autopilot's next run in the same program: the game's statics and
  // the input; the clock, the services and their configuration go on.
  kRelaunch,
  // The program's end: the services stopped and the store closed as well.
  kExit,
  // As in a new process (tests, benchmarks): every engine static too.
  kProcess,
};

// Returns every process-wide static to its new-process state, up to `depth`.
// Kit hooks and the type and drive tables stay: RegisterEverything owns them.
void ResetProcessState(ResetDepth depth = ResetDepth::kProcess);

}  // namespace rookshot
