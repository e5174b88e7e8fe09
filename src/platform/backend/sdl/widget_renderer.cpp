/*
 * Turns the event system's draw list into textured quads and text calls on the caller's batch,
 * which the caller begins and ends. Drawing walks an index range of the list, so something else
 * can be drawn between two stretches of it; each image then becomes overlay cells, one quad or a
 * nine-slice. The same cell lookup serves drawing and the report of covered areas, so what is
 * masked out of the 3D view matches what is later painted there. The shade query folds the same
 * list into one colour for things drawn after the widgets.
 */
#include "platform/backend/sdl/widget_renderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/application.h"
#include "platform/backend/sdl/gpu_cache.h"
#include "platform/backend/sdl/overlay_cells.h"
#include "platform/backend/sdl/quad_batch.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/game_object.h"
#include "platform/host/event_system.h"
#include "platform/ui.h"

namespace rookshot::gl {
namespace {

// The position in kNames is cast straight to the enum, so the names must stay in the enum's
// numeric order: "MiddleCenter" is found at 4 and becomes value 4. An unknown name falls back to
// the upper left.
TextAnchor AnchorNamed(std::string_view name) {
  static constexpr std::string_view kNames[] = {"UpperLeft", "UpperCenter", "UpperRight",
                                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                "LowerLeft", "LowerCenter", "LowerRight"};
  for (int i = 0; i < 9; ++i) {
    if (kNames[i] == name) return static_cast<TextAnchor>(i);
  }
  return TextAnchor::kUpperLeft;
}

// Screen pixels per canvas unit for this widget (canvas scale and any
// transform scale above it).
float PixelsPerUnit(const RectTransform& rect) {
  const float local = rect.LocalRect().height;
  // A rect with no local height gives 1 instead of a division by zero, and fabs drops the sign a
  // flipped rect would bring. A local height of 100 shown 150 pixels high gives 1.5.
  return local != 0 ? std::fabs(rect.ScreenRect().height / local) : 1.0f;
}

// The cells of an image that shows its whole texture, unfilled and
// unsliced (overlays); null for any other.
const OverlayCells* CellsOf(OverlayCache& overlays, const Image& image, const Rect& rect) {
  const Sprite* sprite = image.sprite.Get();
  const Texture* texture = sprite != nullptr ? sprite->texture : nullptr;
  // Cells describe the picture stretched once over the whole rect, so a nine-slice or a partly
  // filled image has to take the ordinary path in DrawImage.
  if (texture == nullptr || !sprite->border.empty() || image.fillAmount < 1) return nullptr;
  // A sprite cut from a larger texture is refused too, because the cells are looked up by texture
  // alone and know nothing of a sub-rect.
  if (sprite->rect.x != 0 || sprite->rect.y != 0 || sprite->rect.width != static_cast<float>(texture->width) ||
      sprite->rect.height != static_cast<float>(texture->height)) {
    return nullptr;
  }
  return overlays.Find(texture, rect);
}

void DrawImage(QuadBatch& batch, TextureCache& textures, OverlayCache& overlays, const Image& image, Rect rect,
               float scale) {
  const Sprite* sprite = image.sprite.Get();
  const Texture* texture = sprite != nullptr ? sprite->texture : nullptr;
  // Looked up even without a sprite or texture, because such an image is still drawn below, as one
  // quad with this name and the full uv.
  const GLuint name = textures.Get(texture);
  if (const OverlayCells* cells = CellsOf(overlays, image, rect)) {
    DrawOverlay(batch, name, *cells, rect, image.ShownColor());
    return;
  }
  Rect uv{0, 0, 1, 1};
  if (sprite != nullptr && texture != nullptr && texture->width > 0 && texture->height > 0) {
    const auto tw = static_cast<float>(texture->width);
    const auto th = static_cast<float>(texture->height);
    // Texel rect to 0..1 coordinates: x 64 and width 32 in a 256-wide texture give 0.25 and 0.125.
    // The size check above keeps the divisions from meeting zero.
    uv = {sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th};
  }
  const Color color = image.ShownColor();
  const float fill = std::fmin(std::fmax(image.fillAmount, 0.0f), 1.0f);
  if (fill <= 0) return;
  // Screen width and uv width shrink by the same factor, so the picture is cut off at the right
  // and not squeezed. A fill of 0.25 on a 200-pixel image draws 50 pixels showing the left
  // quarter.
  if (fill < 1) {
    rect.width *= fill;
    uv.width *= fill;
  }
  if (sprite == nullptr || sprite->border.empty() || texture == nullptr) {
    batch.Quad(name, rect, uv, color);
    return;
  }
  // Nine-slice: the corners keep their size, the edges stretch one way and
  // the middle both.
  const Sprite::Border& b = sprite->border;
  const auto tw = static_cast<float>(texture->width);
  const auto th = static_cast<float>(texture->height);
  // Four cut lines on each axis bound the nine parts. On screen a border is scaled to pixels, in
  // the texture it is divided by the texture's size: a left border of 8 at scale 2 takes 16
  // pixels, and 0.125 of a 64-wide texture.
  const float xs[4] = {rect.x, rect.x + b.left * scale, rect.x + rect.width - b.right * scale, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + b.top * scale, rect.y + rect.height - b.bottom * scale, rect.y + rect.height};
  const float us[4] = {uv.x, uv.x + b.left / tw, uv.x + uv.width - b.right / tw, uv.x + uv.width};
  const float vs[4] = {uv.y, uv.y + b.top / th, uv.y + uv.height - b.bottom / th, uv.y + uv.height};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      // Drops the parts of a zero border, and a middle turned inside out when the borders outgrow
      // the rect: 20 pixels with borders of 16 and 16 leave -12.
      if (part.width <= 0 || part.height <= 0) continue;
      batch.Quad(name, part, {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}, color);
    }
  }
}

}  // namespace

// Goes over the whole list, including canvases drawn above the immediate-mode GUI. Text labels and
// images without cells add nothing. `out` is not cleared here, so a caller can gather rects from
// several sources.
void CoveredByWidgets(OverlayCache& overlays, std::vector<Rect>& out) {
  for (const Graphic* graphic : EventSystem::Get().DrawList()) {
    const auto* image = dynamic_cast<const Image*>(graphic);
    if (image == nullptr || !image->isActiveAndEnabled() || image->rectTransform() == nullptr) continue;
    const Rect& screen = image->rectTransform()->ScreenRect();
    if (const OverlayCells* cells = CellsOf(overlays, *image, screen)) {
      CoveredByOverlay(*cells, screen, image->ShownColor(), out);
    }
  }
}

Color DimOver(const Rect& rect) {
  // Premultiplied, layer over layer in draw order.
  float r = 0, g = 0, b = 0, a = 0;
  for (const Graphic* graphic : EventSystem::Get().DrawList()) {
    const auto* image = dynamic_cast<const Image*>(graphic);
    if (image == nullptr || !image->isActiveAndEnabled() || image->rectTransform() == nullptr) continue;
    const Color c = image->ShownColor();
    // Fully opaque and invisible images are left out; only translucent ones count as a shade.
    if (c.a <= 0 || c.a >= 1) continue;
    const Sprite* sprite = image->sprite.Get();
    // Only an image with no sprite, or with the one named "white", has one colour all over; any
    // other picture could not be summed up in a single result.
    if (sprite != nullptr && sprite->name() != "white") continue;
    const Rect& s = image->rectTransform()->ScreenRect();
    // A shade that covers just part of `rect` is ignored, since one colour could not describe it.
    if (s.xMin() > rect.xMin() || s.yMin() > rect.yMin() || s.xMax() < rect.xMax() || s.yMax() < rect.yMax()) continue;
    // Each later layer goes over the sum so far: two black shades of alpha 0.5 give 0.5 + 0.5 *
    // 0.5 = 0.75.
    r = c.r * c.a + r * (1 - c.a);
    g = c.g * c.a + g * (1 - c.a);
    b = c.b * c.a + b * (1 - c.a);
    a = c.a + a * (1 - c.a);
  }
  // With no shade there is nothing to divide by; otherwise the division turns the premultiplied
  // sum back into a plain colour.
  if (a <= 0) return {0, 0, 0, 0};
  return {r / a, g / a, b / a, a};
}

void DrawWidgets(QuadBatch& batch, TextureCache& textures, OverlayCache& overlays, TextRenderer& text, size_t begin,
                 size_t end) {
  const std::vector<Graphic*>& list = EventSystem::Get().DrawList();
  // Clamping lets a caller pass SIZE_MAX for "to the end of the list"; a `begin` past the end then
  // draws nothing.
  end = std::min(end, list.size());
  for (size_t i = begin; i < end; ++i) {
    const Graphic* graphic = list[i];
    if (!graphic->isActiveAndEnabled()) continue;
    const RectTransform* rect = graphic->rectTransform();
    if (rect == nullptr || graphic->ShownColor().a <= 0) continue;
    const Rect& screen = rect->ScreenRect();
    if (screen.width <= 0 || screen.height <= 0) continue;
    // One scale serves nine-slice borders and font size, so both grow with the canvas: size 14 at
    // scale 1.5 is laid out at 21 pixels.
    const float scale = PixelsPerUnit(*rect);
    if (const auto* image = dynamic_cast<const Image*>(graphic)) {
      DrawImage(batch, textures, overlays, *image, screen, scale);
    } else if (const auto* label = dynamic_cast<const Text*>(graphic)) {
      TextStyle style;
      style.family = label->font ? label->font->family : std::string();
      style.pixelSize = static_cast<float>(label->fontSize) * scale;
      style.alignment = AnchorNamed(label->alignment);
      style.wrap = label->wrap;
      style.color = label->ShownColor();
      text.Draw(batch, label->text, screen, style);
    }
  }
}

void DrawBusySpinner(QuadBatch& batch, TextureCache& textures, int width, int height, float seconds) {
  if (!BusyIndicator::IsShown()) return;
  constexpr int kDots = 8;
  // Sizes follow the shorter side: at 1920 by 1080 the unit is 27 pixels, the ring's radius 54 and
  // a dot 21.6 wide.
  const float unit = static_cast<float>(std::min(width, height)) / 40.0f;
  const float cx = static_cast<float>(width) * 0.5f;
  const float cy = static_cast<float>(height) * 0.5f;
  // Moves on ten times a second, so a full turn takes 0.8 seconds.
  const int lead = static_cast<int>(seconds * 10) % kDots;
  for (int i = 0; i < kDots; ++i) {
    const float angle = 2 * Mathf::kPi * static_cast<float>(i) / kDots;
    // The dot at `lead` is the faintest and the one before it the brightest. With lead 3, dot 3
    // gets 0.25, dot 4 about 0.36 and dot 2 (2 - 3 + 8 = 7) the full 1. Adding kDots keeps the
    // remainder from going negative.
    const float fade = 0.25f + 0.75f * static_cast<float>((i - lead + kDots) % kDots) / (kDots - 1);
    const float x = cx + std::cos(angle) * unit * 2;
    const float y = cy + std::sin(angle) * unit * 2;
    batch.Quad(textures.White(), {x - unit * 0.4f, y - unit * 0.4f, unit * 0.8f, unit * 0.8f}, {0, 0, 1, 1},
               {1, 1, 1, fade});
  }
}

}  // namespace rookshot::gl
