/*
 * Paints the simulated ads as rectangles and text through the caller's quad batch. DrawAds asks
 * AdsSdk what is showing at each call and keeps nothing itself. Banners go first, so a shown
 * interstitial, which fills the target, covers them. Begin and End of the batch are left to the
 * caller.
 */
#include "platform/backend/sdl/ads_renderer.h"

#include <algorithm>
#include <string>

#include "platform/ads.h"
#include "platform/backend/sdl/quad_batch.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/screen.h"

namespace rookshot::gl {
namespace {

constexpr Color kBannerFill{0.95f, 0.94f, 0.88f};
constexpr Color kBannerEdge{0.55f, 0.55f, 0.5f};
constexpr Color kBannerInk{0.15f, 0.15f, 0.15f};
constexpr Color kPanelFill{0.11f, 0.13f, 0.17f};
constexpr Color kPanelInk{0.9f, 0.9f, 0.9f};
constexpr Color kCloseFill{0.96f, 0.96f, 0.96f};
constexpr Color kCloseInk{0.0f, 0.0f, 0.0f};

TextStyle Style(float pixelSize, Color color) {
  TextStyle style;
  style.pixelSize = pixelSize;
  style.alignment = TextAnchor::kMiddleCenter;
  style.wrap = false;
  style.color = color;
  return style;
}

void DrawBanner(QuadBatch& batch, TextRenderer& text, const BannerStrip& banner, int width, int height) {
  // The size is in points, as on a phone; never wider than the screen.
  const float scale = Screen::dpiScale();
  // Each side is clamped by itself, so the shape may change: 320x50 points at scale 2 make 640x100
  // pixels, but 600x100 on a target 600 wide.
  const float w = std::min(static_cast<float>(width), static_cast<float>(banner.size.width) * scale);
  const float h = std::min(static_cast<float>(height), static_cast<float>(banner.size.height) * scale);
  const float x = (static_cast<float>(width) - w) / 2;
  const float y = banner.position == AdPosition::kTop ? 0.0f : static_cast<float>(height) - h;
  // At least one pixel, or the border would thin away at scales below 1.
  const float edge = std::max(1.0f, scale);
  batch.Solid({x, y, w, h}, kBannerEdge);
  batch.Solid({x + edge, y + edge, w - 2 * edge, h - 2 * edge}, kBannerFill);
  // The two boxes overlap a little, the glyphs do not: with h = 100 the title is 32 pixels centred
  // on 27.5 and the label 24 pixels centred on 72.5.
  text.Draw(batch, "Advertisement", {x, y, w, h * 0.55f}, Style(h * 0.32f, kBannerInk));
  text.Draw(batch, banner.label, {x, y + h * 0.5f, w, h * 0.45f}, Style(h * 0.24f, kBannerInk));
}

void DrawInterstitial(QuadBatch& batch, TextRenderer& text, int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // Text follows the shorter side, so it keeps its size when width and height trade places.
  const float shortSide = std::min(w, h);
  batch.Solid({0, 0, w, h}, kPanelFill);
  // Text stays off the centre and clear of the close square.
  text.Draw(batch, "Simulated ad", {0, h * 0.22f, w, h * 0.16f}, Style(shortSide * 0.09f, kPanelInk));
  text.Draw(batch, AdsSdk::OverlayLabel(), {0, h * 0.62f, w, h * 0.1f}, Style(shortSide * 0.05f, kPanelInk));
  // Exactly the square the tap handling tests, so what is seen is what closes.
  const AdsSdk::CloseControl close = AdsSdk::CloseControlOn(width, height);
  batch.Solid({close.x, close.y, close.size, close.size}, kCloseFill);
  text.Draw(batch, "X", {close.x, close.y, close.size, close.size}, Style(close.size * 0.6f, kCloseInk));
}

}  // namespace

void DrawAds(QuadBatch& batch, TextRenderer& text, int width, int height) {
  for (const BannerStrip& banner : AdsSdk::VisibleBanners()) DrawBanner(batch, text, banner, width, height);
  if (AdsSdk::OverlayShown()) DrawInterstitial(batch, text, width, height);
}

}  // namespace rookshot::gl
