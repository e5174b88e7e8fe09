// Xlib's names (None, Status, Window...) stay in this file.
#include "platform/backend/sdl/x11_window.h"

#include <SDL_syswm.h>

namespace rookshot::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return SDL_GetWindowWMInfo(window, info) == SDL_TRUE && info->subsystem == SDL_SYSWM_X11;
}

// The window a manager names as its own under _NET_SUPPORTING_WM_CHECK.
::Window SupportingWindow(Display* display, ::Window of, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window found = 0;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    found = *reinterpret_cast<::Window*>(data);
  }
  if (data != nullptr) XFree(data);
  return found;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool HasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  const ::Window child = SupportingWindow(display, DefaultRootWindow(display), check);
  if (child == 0) return false;
  // A manager that has gone leaves the root's property naming a window that
  // no longer exists; a live one names itself on that window too.
  XSync(display, False);
  auto* previous = XSetErrorHandler(IgnoreXError);
  const ::Window self = SupportingWindow(display, child, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return self == child;
}

bool RealWindowSize(SDL_Window* window, int* width, int* height) {
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return false;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) == 0) {
    return false;
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

#else

bool HasWindowManager(SDL_Window*) { return true; }
bool RealWindowSize(SDL_Window*, int*, int*) { return false; }

#endif

}  // namespace rookshot::x11
