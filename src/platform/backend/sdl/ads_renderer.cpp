#include "platform/backend/sdl/ads_renderer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/ads.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/backend/sdl/gpu_cache.h"
#include "platform/backend/sdl/quad_batch.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/screen.h"

namespace rookshot::gl {
namespace {

// The game's dusk palette: night blue over a warm horizon, the field below.
constexpr Color kSkyHigh{0.10f, 0.14f, 0.25f};
constexpr Color kSkyLow{0.86f, 0.52f, 0.26f};
constexpr Color kField{0.25f, 0.24f, 0.12f};
constexpr Color kFieldDark{0.16f, 0.15f, 0.08f};
constexpr Color kInk{0.17f, 0.13f, 0.09f};
constexpr Color kCream{0.96f, 0.92f, 0.82f};
constexpr Color kOrange{0.95f, 0.62f, 0.22f};
constexpr Color kOrangeEdge{0.55f, 0.32f, 0.1f};
constexpr Color kBadge{0.98f, 0.80f, 0.18f};
constexpr Color kSmallPrint{0.78f, 0.78f, 0.74f};
constexpr Color kCloseFill{0.96f, 0.96f, 0.96f};
constexpr Color kCloseInk{0.0f, 0.0f, 0.0f};
constexpr Color kToastFill{0.07f, 0.08f, 0.1f, 0.88f};

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

TextStyle Style(float pixelSize, Color color, TextAnchor alignment = TextAnchor::kMiddleCenter) {
  TextStyle style;
  style.pixelSize = pixelSize;
  style.alignment = alignment;
  style.wrap = false;
  style.color = color;
  return style;
}

// One line that fits its box: the size comes down until it does.
void Line(TextRenderer& text, QuadBatch& batch, std::string_view line, const Rect& box, TextStyle style) {
  const float width = text.Measure(line, style).x;
  if (width > box.width && width > 0) style.pixelSize *= box.width / width;
  text.Draw(batch, line, box, style);
}

// A vertical gradient in bands, enough steps to look smooth.
void Gradient(QuadBatch& batch, const Rect& r, const Color& top, const Color& bottom, int bands) {
  for (int i = 0; i < bands; ++i) {
    const float y0 = r.y + r.height * static_cast<float>(i) / static_cast<float>(bands);
    const float y1 = r.y + r.height * static_cast<float>(i + 1) / static_cast<float>(bands);
    batch.Solid({r.x, y0, r.width, y1 - y0 + 0.5f}, Mix(top, bottom, static_cast<float>(i) / static_cast<float>(bands - 1)));
  }
}

// The game's logo picture fitted into `box`, kept to its shape and centred.
void Logo(QuadBatch& batch, TextureCache& textures, const Rect& box) {
  const Sprite* logo = Assets::Find<Sprite>("logo");
  if (logo == nullptr || logo->texture == nullptr || logo->rect.height <= 0) return;
  const float aspect = logo->rect.width / logo->rect.height;
  float w = box.width;
  float h = w / aspect;
  if (h > box.height) {
    h = box.height;
    w = h * aspect;
  }
  const auto tw = static_cast<float>(logo->texture->width);
  const auto th = static_cast<float>(logo->texture->height);
  const Rect uv{logo->rect.x / tw, logo->rect.y / th, logo->rect.width / tw, logo->rect.height / th};
  batch.Quad(textures.Get(logo->texture), {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h}, uv,
             Color::White());
}

// A call-to-action with an edge and a lit top, like the game's own buttons.
void Button(QuadBatch& batch, TextRenderer& text, const Rect& r, std::string_view label) {
  const float edge = std::max(1.0f, r.height * 0.07f);
  batch.Solid(r, kOrangeEdge);
  batch.Solid({r.x + edge, r.y + edge, r.width - 2 * edge, r.height - 2 * edge}, kOrange);
  batch.Solid({r.x + edge, r.y + edge, r.width - 2 * edge, (r.height - 2 * edge) * 0.35f},
              Mix(kOrange, kCream, 0.3f));
  Line(text, batch, label, {r.x + 2 * edge, r.y, r.width - 4 * edge, r.height}, Style(r.height * 0.5f, kInk));
}

// The "Ad" badge every ad carries, in its top-left corner.
void Badge(QuadBatch& batch, TextRenderer& text, float x, float y, float height) {
  const Rect r{x, y, height * 1.5f, height};
  batch.Solid(r, kBadge);
  text.Draw(batch, "Ad", r, Style(height * 0.72f, kInk));
}

// A few crows against the sky, as the game's fields show them: a body and
// two raised wings each.
void Crows(QuadBatch& batch, const Rect& sky, float size) {
  constexpr Vector2 kAt[] = {{0.18f, 0.30f}, {0.30f, 0.18f}, {0.78f, 0.26f}, {0.66f, 0.40f}, {0.88f, 0.14f}};
  const Color crow{0.05f, 0.05f, 0.06f};
  for (const Vector2& at : kAt) {
    const float x = sky.x + sky.width * at.x;
    const float y = sky.y + sky.height * at.y;
    batch.Solid({x - size * 0.35f, y - size * 0.1f, size * 0.7f, size * 0.2f}, crow);
    batch.Solid({x - size, y - size * 0.35f, size * 0.65f, size * 0.12f}, crow);
    batch.Solid({x + size * 0.35f, y - size * 0.35f, size * 0.65f, size * 0.12f}, crow);
  }
}

void DrawBanner(QuadBatch& batch, TextureCache& textures, TextRenderer& text, const BannerStrip& banner,
                const Rect& r) {
  // The house ad above, its unit id in small print along the foot, as the
  // ad services print theirs.
  const float h = r.height;
  const float foot = h * 0.26f;
  const float top = h - foot;
  const float pad = h * 0.08f;
  Gradient(batch, {r.x, r.y, r.width, top}, kSkyHigh, Mix(kSkyHigh, kSkyLow, 0.55f), 6);
  batch.Solid({r.x, r.y + top, r.width, foot}, kFieldDark);
  const float logoW = std::min(r.width * 0.3f, h * 1.9f);
  Logo(batch, textures, {r.x + h * 0.45f, r.y + pad, logoW, top - 2 * pad});
  const float buttonW = std::min(r.width * 0.22f, h * 1.4f);
  const Rect button{r.x + r.width - pad - buttonW, r.y + top * 0.16f, buttonW, top * 0.68f};
  Button(batch, text, button, "PLAY");
  const float middleX = r.x + h * 0.45f + logoW + pad;
  Line(text, batch, "Six fields. One rifle.", {middleX, r.y, button.x - pad - middleX, top},
       Style(h * 0.26f, kCream));
  Line(text, batch, banner.label, {r.x + pad, r.y + top, r.width - 2 * pad, foot}, Style(foot * 0.78f, kSmallPrint));
  Badge(batch, text, r.x, r.y, h * 0.3f);
}

void DrawInterstitial(QuadBatch& batch, TextureCache& textures, TextRenderer& text, int width, int height) {
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  const float unit = std::min(w, h);
  const float horizon = h * 0.68f;
  Gradient(batch, {0, 0, w, horizon}, kSkyHigh, kSkyLow, 24);
  Gradient(batch, {0, horizon, w, h - horizon}, kField, kFieldDark, 8);
  Crows(batch, {0, 0, w, horizon}, unit * 0.03f);
  // Logo, line, call to action: a column in the middle, clear of the close
  // square in the corner.
  const float column = std::min(w * 0.8f, unit * 1.3f);
  const float x = (w - column) / 2;
  Logo(batch, textures, {x, h * 0.12f, column, h * 0.28f});
  Line(text, batch, "Six fields of crows. One rifle. No time to waste.", {x, h * 0.43f, column, h * 0.08f},
       Style(unit * 0.05f, kCream));
  Line(text, batch, "Clear every field before the clock runs out.", {x, h * 0.51f, column, h * 0.06f},
       Style(unit * 0.035f, kCream));
  const float buttonW = std::min(column * 0.6f, unit * 0.6f);
  Button(batch, text, {(w - buttonW) / 2, h * 0.72f, buttonW, unit * 0.12f}, "PLAY NOW");
  Line(text, batch, AdsSdk::OverlayLabel(), {x, h - unit * 0.06f, column, unit * 0.04f},
       Style(unit * 0.025f, kSmallPrint));
  Badge(batch, text, unit * 0.03f, unit * 0.03f, std::max(20.0f, unit * 0.05f));
  // Exactly the square the tap handling tests, so what is seen is what closes.
  const AdsSdk::CloseControl close = AdsSdk::CloseControlOn(width, height);
  batch.Solid({close.x, close.y, close.size, close.size}, kCloseFill);
  text.Draw(batch, "X", {close.x, close.y, close.size, close.size}, Style(close.size * 0.6f, kCloseInk));
}

}  // namespace

void DrawAds(QuadBatch& batch, TextureCache& textures, TextRenderer& text, int width, int height,
             const std::function<Color(const Rect&)>& dimOver) {
  for (const BannerStrip& banner : AdsSdk::VisibleBanners()) {
    const Rect r = AdsSdk::BannerRectOn(banner, width, height);
    DrawBanner(batch, textures, text, banner, r);
    if (dimOver) {
      const Color dim = dimOver(r);
      if (dim.a > 0) batch.Solid(r, dim);
    }
  }
  if (AdsSdk::OverlayShown()) DrawInterstitial(batch, textures, text, width, height);
}

void DrawToast(QuadBatch& batch, TextRenderer& text, int width, int height) {
  const std::string message = Toast::Text();
  const float opacity = Toast::Opacity();
  if (message.empty() || opacity <= 0) return;
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  const float size = std::max(13.0f, std::min(w, h) * 0.03f);
  TextStyle style = Style(size, WithAlpha(kCream, opacity));
  const float pad = size * 0.7f;
  const float maxWidth = w * 0.9f - 2 * pad;
  const float textW = std::min(maxWidth, text.Measure(message, style).x);
  const float boxW = textW + 2 * pad;
  const float boxH = size + 2 * pad * 0.8f;
  const float above = AdsSdk::BannerInsetsOn(width, height).bottom;
  // Just above the banner, or near the bottom edge: clear of the middle of
  // the screen, where the controls are.
  const Rect box{(w - boxW) / 2, h - above - boxH - std::max(6.0f, h * 0.015f), boxW, boxH};
  batch.Solid(box, WithAlpha(kToastFill, kToastFill.a * opacity));
  Line(text, batch, message, {box.x + pad, box.y, textW, boxH}, style);
}

}  // namespace rookshot::gl
