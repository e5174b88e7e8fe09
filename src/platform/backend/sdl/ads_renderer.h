// The simulated ads as drawn: shown banners as labelled strips at their
// edge, the shown interstitial as a full-screen panel with its close square.
#pragma once

namespace rookshot::gl {

class QuadBatch;
class TextRenderer;

// Over everything else in a target of that size, since the ads take input
// wherever they are drawn.
void DrawAds(QuadBatch& batch, TextRenderer& text, int width, int height);

}  // namespace rookshot::gl
