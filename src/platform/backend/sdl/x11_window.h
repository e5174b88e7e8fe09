// What only the X server can say about the window: SDL takes full screen
// on X11 to be the window manager's job, and with none running it reports
// the display's size for a window that never changed.
#pragma once

#include <SDL.h>

namespace rookshot::x11 {

// True when a window manager runs on the window's X display; true off X11,
// where full screen is the system's own.
bool HasWindowManager(SDL_Window* window);

// The window's size as the X server has it; false off X11.
bool RealWindowSize(SDL_Window* window, int* width, int* height);

}  // namespace rookshot::x11
