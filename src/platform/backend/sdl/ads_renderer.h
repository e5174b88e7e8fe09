// The simulated ads as drawn: house ads for the game itself, made of the
// game's own art and plain shapes, each with a clear "Ad" badge and its unit
// id in small print. Shown banners sit at their edge; the shown
// interstitial covers the screen with its close square.
#pragma once

#include <functional>

#include "platform/math.h"

namespace rookshot::gl {

class QuadBatch;
class TextRenderer;
class TextureCache;

// After the widgets. `dimOver` gives the dimming the widgets lay over a
// screen rect (a dialog's shade): a banner takes it as if drawn beneath the
// dialog. The interstitial is over everything, since it takes all input.
void DrawAds(QuadBatch& batch, TextureCache& textures, TextRenderer& text, int width, int height,
             const std::function<Color(const Rect&)>& dimOver);
// The toast on show, above any bottom banner.
void DrawToast(QuadBatch& batch, TextRenderer& text, int width, int height);

}  // namespace rookshot::gl
