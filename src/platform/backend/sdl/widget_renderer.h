// The widget UI as drawn: each active canvas's draw list over the 3D view,
// images (sprite, colour, fill from the left, nine-slice borders) and text
// labels, then the busy spinner over everything.
#pragma once

#include <vector>

#include "platform/math.h"

namespace rookshot::gl {

class OverlayCache;
class QuadBatch;
class TextRenderer;
class TextureCache;

// The draw list's graphics from `begin` up to (not including) `end`.
void DrawWidgets(QuadBatch& batch, TextureCache& textures, OverlayCache& overlays, TextRenderer& text, size_t begin,
                 size_t end);
// The screen rects the widgets will cover with opaque colour, whatever is
// drawn under them.
void CoveredByWidgets(OverlayCache& overlays, std::vector<Rect>& out);
// What the drawn widgets' shades (translucent plain fills over all of
// `rect`, a dialog's dimming) do to whatever lies beneath them there, as one
// colour with its alpha; alpha 0 when nothing shades it.
Color DimOver(const Rect& rect);
void DrawBusySpinner(QuadBatch& batch, TextureCache& textures, int width, int height, float seconds);

}  // namespace rookshot::gl
