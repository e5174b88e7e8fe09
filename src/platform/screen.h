// The screen the game draws on: the window's drawable size, or the --size
// of a headless run. The UI scales its canvases from this and the
// immediate-mode GUI works in these pixels, from the top-left corner.
#pragma once

namespace rookshot {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // Physical pixels per logical pixel (2 on a high-density display).
  static float dpiScale() { return dpiScale_; }
  // Set by the backend when the window is made or resized.
  static void SetSize(int width, int height, float dpiScale = 1.0f) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    dpiScale_ = dpiScale > 0 ? dpiScale : 1.0f;
  }

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
  static inline float dpiScale_ = 1.0f;
};

}  // namespace rookshot
