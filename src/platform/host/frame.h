// The world's frame as the host runs it: the phases other engine modules
// fill, in frame order (World::RunFrame runs them; app/wiring.cpp installs
// the game's handlers, a backend its input and render). Components never
// set a phase; they override Behaviour's hooks.
#pragma once

#include "platform/world.h"

namespace rookshot {

// The parts of the frame that other engine modules run. The world calls
// each handler at its place in the frame order (see RunFrame).
enum class FramePhase {
  kInput,       // poll devices into the input queue; the world then applies it
  kSceneLoads,  // finish pending scene loads
  kPhysics,     // one fixed step; called once per step, with trigger and collision hooks
  kAnimation,   // advance animation clips
  kRender,      // draw the 3D view
  kGui,         // UI events and drawing; must call World::DispatchOnGUI once
  kFrameEnd,    // after end-of-frame destruction: the frame's writes are committed
  kCount,
};

}  // namespace rookshot
