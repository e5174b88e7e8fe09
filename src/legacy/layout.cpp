/*
 * Turns a screen size into the rectangles of the older screens' controls. Each function depends on
 * its arguments alone, so a control can be drawn at any size without set-up.
 */
#include "legacy/layout.h"

namespace rookshot::classic {
namespace {

float F(int v) { return static_cast<float>(v); }

// (f·W, g·H, p·W, q·H) in single precision.
Rect Scaled(float f, float g, float p, float q, int w, int h) { return {f * F(w), g * F(h), p * F(w), q * F(h)}; }

}  // namespace

// At 1280 x 720 this gives x 1088, y 36, width 320 and height 120.
Rect PauseButton(int w, int h) { return {F(w - 3 * (w / 20)), F(h - 19 * (h / 20)), F(w / 4), F(h / 6)}; }

Rect BoxBackground(int w, int h) { return Scaled(0.15f, 0.25f, 0.65f, 0.5f, w, h); }

// The slot indexes kX unchecked, so it must be 1 to 3.
Rect BoxSlot(int slot, int w, int h) {
  constexpr float kX[] = {0.2f, 0.4f, 0.6f};
  return {kX[slot - 1] * F(w), 0.55f * F(h), F(w / 6), F(h / 4)};
}

Rect MenuTitle(int w, int h) { return Scaled(0.05f, 0.2f, 0.6f, 0.3f, w, h); }
Rect MenuPlay(int w, int h) { return Scaled(0.06f, 0.55f, 0.25f, 0.4f, w, h); }
Rect MenuDeveloperPage(int w, int h) { return Scaled(0.8f, 0.3f, 0.13f, 0.2f, w, h); }
Rect MenuSound(int w, int h) { return Scaled(0.8f, 0.5f, 0.13f, 0.2f, w, h); }
Rect MenuQuitBox(int w, int h) { return Scaled(0.2f, 0.25f, 0.6f, 0.5f, w, h); }
Rect MenuQuit(int w, int h) { return Scaled(0.25f, 0.6f, 0.2f, 0.1f, w, h); }
Rect MenuBack(int w, int h) { return Scaled(0.55f, 0.6f, 0.2f, 0.1f, w, h); }
Rect MenuMainGame(int w, int h) { return Scaled(0.62f, 0.77f, 0.33f, 0.16f, w, h); }

Rect LevelSlot(int slot, int w, int h) {
  constexpr float kX[] = {0.13f, 0.33f, 0.53f, 0.73f};
  // The column repeats every four slots: slot 6 takes index 1, the 0.33 column.
  const float x = kX[(slot - 1) % 4] * F(w);
  // The rows differ in kind: row 1's height is an integer division, row 2's a product.
  if (slot <= 4) return {x, 0.3f * F(h), F(w / 6), F(h / 5)};
  // At a height of 768 this is 153.6, where row 1 gets 153.
  return {x, 0.65f * F(h), F(w / 6), 0.2f * F(h)};
}

Rect EndTitle(int w, int h) { return Scaled(0.05f, 0.05f, 0.6f, 0.2f, w, h); }
// The division cuts first: a width of 1366 gives 68 a step and x 278, not the 273.2 of an exact
// fifth.
Rect EndMenu(int w, int h) { return {F(w - 16 * (w / 20)), F(h - 10 * (h / 20)), F(w / 4), F(h / 3)}; }
Rect EndQuit(int w, int h) { return {F(w - 8 * (w / 20)), F(h - 10 * (h / 20)), F(w / 4), F(h / 3)}; }

}  // namespace rookshot::classic
