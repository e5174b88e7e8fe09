// The widget UI as drawn: each active canvas's draw list over the 3D view,
// images (sprite, colour, fill from the left, nine-slice borders) and text
// labels, then the busy spinner over everything.
#pragma once

namespace rookshot::gl {

class QuadBatch;
class TextRenderer;
class TextureCache;

void DrawWidgets(QuadBatch& batch, TextureCache& textures, TextRenderer& text);
void DrawBusySpinner(QuadBatch& batch, TextureCache& textures, int width, int height, float seconds);

}  // namespace rookshot::gl
