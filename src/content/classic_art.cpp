// Index
//   - Painters (tiles, discs, panels, glyphs, icons drawn in)
//   - Overlay: round buttons and the three box backgrounds
//   - Menu: quit box and the custom-style buttons
//   - Picker tiles, end screen
//   - The skin, the runner's coat and its "Run" clip
#include "content/classic_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/batch.h"
#include "content/canvas.h"
#include "content/palette.h"
#include "platform/anim.h"
#include "platform/assets.h"
#include "platform/gui.h"

namespace rookshot::content {
namespace {

// ---- Painters ----------------------------------------------------

using namespace palette;
// The lower end of a glyph's fill.
constexpr Color kCreamLow = Rgb(0xf1dcc0);

using Shape = std::function<float(Vector2)>;

float W(const Canvas& c) { return static_cast<float>(c.width()); }
float H(const Canvas& c) { return static_cast<float>(c.height()); }

void Paint(Canvas& c, const Shape& shape, const Color& top, const Color& bottom) {
  c.Fill(0, 0, W(c), H(c), shape, [&](Vector2 p) { return Mix(top, bottom, p.y / H(c)); });
}

// A raised face: ink rim, a darker lip below, the face, a sheen on top.
void Raised(Canvas& c, const std::function<float(Vector2, float)>& shape, const Color& top, const Color& bottom,
            const Color& lip) {
  Paint(
      c, [&](Vector2 p) { return shape(p, 0); }, kInk, kInk);
  Paint(
      c,
      [&](Vector2 p) {
        return shape({p.x, p.y - 2}, 3);
      },
      lip, lip);
  Paint(
      c,
      [&](Vector2 p) {
        return shape({p.x, p.y + 3}, 5);
      },
      top, bottom);
  c.Fill(
      0, 0, W(c), H(c),
      [&](Vector2 p) {
        return std::max(shape({p.x, p.y + 3}, 9), p.y - H(c) * 0.3f);
      },
      [](Vector2) { return WithAlpha(Rgb(0xffe7b0), 0.45f); });
}

// A rounded amber tile filling the picture; `inset` shrinks it all round.
void AmberTile(Canvas& c, float radius) {
  const Vector2 centre{W(c) * 0.5f, H(c) * 0.5f};
  Raised(
      c,
      [&](Vector2 p, float in) {
        return sdf::RoundBox(p, centre, {W(c) * 0.5f - 1 - in, H(c) * 0.5f - 1 - in}, radius);
      },
      kAmberTop, kAmberBottom, kAmberLip);
}

void AmberDisc(Canvas& c) {
  const Vector2 centre{W(c) * 0.5f, H(c) * 0.5f};
  const float r = std::min(W(c), H(c)) * 0.5f - 1;
  Raised(
      c, [&](Vector2 p, float in) { return sdf::Circle(p, centre, r - in); }, kAmberTop, kAmberBottom, kAmberLip);
}

// A slate panel with an amber keyline, as the interface's "panel".
void SlatePanel(Canvas& c) {
  const Vector2 centre{W(c) * 0.5f, H(c) * 0.5f};
  const Vector2 half{W(c) * 0.5f - 1, H(c) * 0.5f - 1};
  Paint(
      c, [&](Vector2 p) { return sdf::RoundBox(p, centre, half, 26); }, kInk, kInk);
  c.Fill(
      0, 0, W(c), H(c),
      [&](Vector2 p) {
        return sdf::RoundBox(p, centre, half - Vector2{4, 4}, 22);
      },
      [&](Vector2 p) { return WithAlpha(Mix(kSlateTop, kSlateBottom, p.y / H(c)), 0.96f); });
  c.Fill(
      0, 0, W(c), H(c),
      [&](Vector2 p) {
        return sdf::Outline(sdf::RoundBox(p, centre, half - Vector2{14, 14}, 14), 2.5f);
      },
      [](Vector2) { return WithAlpha(kAmberTop, 0.85f); });
}

// A glyph: soft shadow, ink outline, then the fill.
void Glyph(Canvas& c, const Shape& shape, const Color& top, const Color& bottom, float outline) {
  c.Fill(
      0, 0, W(c), H(c),
      [&](Vector2 p) {
        return (shape({p.x, p.y - 3}) - outline) * 0.5f;
      },
      [](Vector2) { return WithAlpha(Color::Black(), 0.3f); });
  Paint(
      c, [&](Vector2 p) { return shape(p) - outline; }, WithAlpha(kInk, 0.9f), WithAlpha(kInk, 0.9f));
  Paint(c, shape, top, bottom);
}

// Draws a registered picture (an icon of the interface art) into `area`,
// bilinear, over what is there.
void DrawIn(Canvas& c, const char* textureName, Rect area) {
  const Texture* t = Assets::Find<Texture>(textureName);
  if (t == nullptr || t->width <= 0 || t->height <= 0) return;
  // Painted again, the icon's own pixels may have gone with it on the GPU.
  const std::vector<uint8_t> remade = t->pixels.empty() && t->remake ? t->remake() : std::vector<uint8_t>{};
  const std::vector<uint8_t>& pixels = remade.empty() ? t->pixels : remade;
  if (pixels.size() < static_cast<size_t>(t->width) * t->height * 4) return;
  auto texel = [t, &pixels](int x, int y) {
    x = std::clamp(x, 0, t->width - 1);
    y = std::clamp(y, 0, t->height - 1);
    const uint8_t* px = &pixels[(static_cast<size_t>(y) * t->width + x) * 4];
    return Color{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
  };
  const int x0 = std::max(0, static_cast<int>(area.x));
  const int y0 = std::max(0, static_cast<int>(area.y));
  const int x1 = std::min(c.width(), static_cast<int>(std::ceil(area.x + area.width)));
  const int y1 = std::min(c.height(), static_cast<int>(std::ceil(area.y + area.height)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float u = (static_cast<float>(x) + 0.5f - area.x) / area.width * static_cast<float>(t->width) - 0.5f;
      const float v = (static_cast<float>(y) + 0.5f - area.y) / area.height * static_cast<float>(t->height) - 0.5f;
      const int iu = static_cast<int>(std::floor(u));
      const int iv = static_cast<int>(std::floor(v));
      const float fu = u - static_cast<float>(iu);
      const float fv = v - static_cast<float>(iv);
      const Color top = Mix(texel(iu, iv), texel(iu + 1, iv), fu);
      const Color bottom = Mix(texel(iu, iv + 1), texel(iu + 1, iv + 1), fu);
      const Color s = Mix(top, bottom, fv);
      if (s.a > 0) c.Blend(x, y, {s.r, s.g, s.b, 1}, s.a);
    }
  }
}

// An icon in a centred square of `share` of the picture's smaller side.
void IconIn(Canvas& c, const char* icon, float share, float dy = 0) {
  const float side = std::min(W(c), H(c)) * share;
  DrawIn(c, icon, {(W(c) - side) * 0.5f, (H(c) - side) * 0.5f + dy, side, side});
}

// The picture and a pressed look of it (darker, the glyph a little lower).
void WithPressed(Batch& batch, const std::string& name, const std::function<void(Canvas&)>& draw, int w, int h) {
  batch.Repaintable([name, draw, w, h](Batch& b) {
    Canvas up(w, h);
    draw(up);
    up.AddTo(b, name);
    Canvas down(w, h);
    draw(down);
    down.Rows([&](int y) {
      for (int x = 0; x < w; ++x) down.At(x, y) = Scale(down.At(x, y), 0.8f);
    });
    down.AddTo(b, name + "_pressed");
  });
}

// The power sign: a ring open at the top and a bar through the gap.
float Power(Vector2 p, Vector2 c, float r) {
  const float ring = std::fabs(sdf::Circle(p, c, r)) - r * 0.16f;
  const float gap = sdf::Segment(p, c, c - Vector2{0, r * 1.6f}) - r * 0.42f;
  const float bar = sdf::Segment(p, c - Vector2{0, r * 1.08f}, c - Vector2{0, r * 0.25f}) - r * 0.16f;
  return std::min(std::max(ring, -gap), bar);
}

// A globe: the rim, the equator, two meridians.
float Globe(Vector2 p, Vector2 c, float r) {
  float d = std::fabs(sdf::Circle(p, c, r)) - r * 0.1f;
  d = std::min(d, sdf::Segment(p, c - Vector2{r, 0}, c + Vector2{r, 0}) - r * 0.08f);
  d = std::min(d, sdf::Segment(p, c - Vector2{0, r}, c + Vector2{0, r}) - r * 0.08f);
  const float ellipse = (std::sqrt(std::pow((p.x - c.x) / 0.5f, 2.0f) + std::pow(p.y - c.y, 2.0f)) - r) * 0.5f;
  d = std::min(d, std::max(std::fabs(ellipse) - r * 0.05f, sdf::Circle(p, c, r)));
  for (float y : {-0.5f, 0.5f}) {
    const float half = r * std::sqrt(1 - y * y);
    d = std::min(d, sdf::Segment(p, c + Vector2{-half, y * r}, c + Vector2{half, y * r}) - r * 0.06f);
  }
  return d;
}

// An hourglass: two triangles meeting at the waist, with caps.
float Hourglass(Vector2 p, Vector2 c, float r) {
  const std::array<Vector2, 6> glass{{c + Vector2{-0.6f * r, -r}, c + Vector2{0.6f * r, -r}, c + Vector2{0.08f * r, 0},
                                      c + Vector2{0.6f * r, r}, c + Vector2{-0.6f * r, r}, c + Vector2{-0.08f * r, 0}}};
  float d = std::fabs(sdf::Polygon(p, glass)) - r * 0.07f;
  d = std::min(d, sdf::RoundBox(p, c - Vector2{0, r}, {0.8f * r, 0.1f * r}, 0.05f * r));
  d = std::min(d, sdf::RoundBox(p, c + Vector2{0, r}, {0.8f * r, 0.1f * r}, 0.05f * r));
  const std::array<Vector2, 3> sand{
      {c + Vector2{-0.4f * r, 0.9f * r}, c + Vector2{0.4f * r, 0.9f * r}, c + Vector2{0, 0.45f * r}}};
  return std::min(d, sdf::Polygon(p, sand));
}

// Digits 1 to 4 as strokes in a box of 1 x 1.6 units, y down.
std::vector<std::vector<Vector2>> Digit(int digit) {
  switch (digit) {
    case 1:
      return {{{0.22f, 0.38f}, {0.56f, 0.08f}, {0.56f, 1.52f}}, {{0.24f, 1.52f}, {0.86f, 1.52f}}};
    case 2: {
      std::vector<Vector2> s = Arc({0.5f, 0.46f}, 0.38f, 196, 380, 16);
      s.push_back({0.1f, 1.52f});
      s.push_back({0.92f, 1.52f});
      return {s};
    }
    case 3: {
      std::vector<Vector2> s = Arc({0.5f, 0.42f}, 0.34f, 200, 450, 16);
      for (const Vector2& p : Arc({0.5f, 1.12f}, 0.4f, 270, 520, 16)) s.push_back(p);
      return {s};
    }
    default:
      return {{{0.7f, 1.52f}, {0.7f, 0.08f}, {0.06f, 1.06f}, {0.94f, 1.06f}}};
  }
}

// The capitals the classic screens spell their few words with, as strokes
// in a box of 1 x 1.6 units, y down.
std::vector<std::vector<Vector2>> Capital(char letter) {
  switch (letter) {
    case 'A':
      return {{{0, 1.6f}, {0.5f, 0}, {1, 1.6f}}, {{0.2f, 1.0f}, {0.8f, 1.0f}}};
    case 'E':
      return {{{0.9f, 0}, {0, 0}, {0, 1.6f}, {0.9f, 1.6f}}, {{0, 0.8f}, {0.7f, 0.8f}}};
    case 'G':
      return {{{0.95f, 0.25f}, {0.7f, 0}, {0.3f, 0}, {0, 0.35f}, {0, 1.25f}, {0.3f, 1.6f}, {0.7f, 1.6f}, {1, 1.3f},
               {1, 0.85f}, {0.55f, 0.85f}}};
    case 'I':
      return {{{0.5f, 0}, {0.5f, 1.6f}}, {{0.2f, 0}, {0.8f, 0}}, {{0.2f, 1.6f}, {0.8f, 1.6f}}};
    case 'L':
      return {{{0, 0}, {0, 1.6f}, {0.9f, 1.6f}}};
    case 'M':
      return {{{0, 1.6f}, {0, 0}, {0.5f, 0.9f}, {1, 0}, {1, 1.6f}}};
    case 'N':
      return {{{0, 1.6f}, {0, 0}, {1, 1.6f}, {1, 0}}};
    case 'P':
      return {{{0, 1.6f}, {0, 0}, {0.7f, 0}, {0.95f, 0.2f}, {0.95f, 0.6f}, {0.7f, 0.8f}, {0, 0.8f}}};
    case 'R':
      return {{{0, 1.6f}, {0, 0}, {0.7f, 0}, {0.95f, 0.2f}, {0.95f, 0.6f}, {0.7f, 0.8f}, {0, 0.8f}},
              {{0.45f, 0.8f}, {1, 1.6f}}};
    case 'T':
      return {{{0, 0}, {1, 0}}, {{0.5f, 0}, {0.5f, 1.6f}}};
    case 'U':
      return {{{0, 0}, {0, 1.2f}, {0.15f, 1.5f}, {0.5f, 1.6f}, {0.85f, 1.5f}, {1, 1.2f}, {1, 0}}};
    case 'X':
      return {{{0, 0}, {1, 1.6f}}, {{1, 0}, {0, 1.6f}}};
    case 'Y':
      return {{{0, 0}, {0.5f, 0.8f}, {1, 0}}, {{0.5f, 0.8f}, {0.5f, 1.6f}}};
    default:
      return {};
  }
}

// A word centred on `centre`, `unit` the letter width.
float WordShape(Vector2 p, std::string_view word, Vector2 centre, float unit, float half) {
  constexpr float kAdvance = 1.45f;
  const float width = (static_cast<float>(word.size()) * kAdvance - (kAdvance - 1)) * unit;
  Vector2 origin{centre.x - width * 0.5f, centre.y - 0.8f * unit};
  float d = 1e9f;
  for (char letter : word) {
    for (auto stroke : Capital(letter)) {
      for (Vector2& q : stroke) q = origin + q * unit;
      d = std::min(d, sdf::Stroke(p, stroke, half));
    }
    origin.x += kAdvance * unit;
  }
  return d;
}

void Word(Canvas& c, std::string_view word, Vector2 centre, float unit) {
  Glyph(
      c, [&](Vector2 p) { return WordShape(p, word, centre, unit, unit * 0.13f); }, kCream, kCreamLow,
      std::max(2.0f, unit * 0.14f));
}

float DigitShape(Vector2 p, int digit, Vector2 origin, float unit, float half) {
  float d = 1e9f;
  for (auto stroke : Digit(digit)) {
    for (Vector2& q : stroke) q = origin + q * unit;
    d = std::min(d, sdf::Stroke(p, stroke, half));
  }
  return d;
}

// ---- Overlay -------------------------------------------------------------------

// An icon with its word under it, so a box's choices read in words too; the
// pause button, alone on the play screen, keeps its icon only.
void RoundButton(Batch& batch, const char* name, const char* icon, std::string_view word = {}) {
  batch.Repaintable([name, icon, word](Batch& b) {
    Canvas c(160, 160);
    AmberDisc(c);
    if (word.empty()) {
      IconIn(c, icon, 0.62f, 2);
    } else {
      IconIn(c, icon, 0.46f, -16);
      Word(c, word, {80, 118}, 12.5f);
    }
    c.AddTo(b, name);
  });
}

// A box: the panel, an emblem in the upper part (the buttons sit on its
// lower edge).
void BoxBackground(Batch& batch, const char* name, const std::function<void(Canvas&)>& emblem) {
  batch.Repaintable([name, emblem](Batch& b) {
    Canvas c(512, 224);
    SlatePanel(c);
    emblem(c);
    c.AddTo(b, name);
  });
}

void OverlayArt(Batch& batch) {
  RoundButton(batch, "classic_pause", "icon_pause");
  RoundButton(batch, "classic_resume", "icon_play", "PLAY");
  RoundButton(batch, "classic_restart", "icon_restart", "RETRY");
  RoundButton(batch, "classic_mainmenu", "icon_menu", "MENU");
  RoundButton(batch, "classic_nextlevel", "icon_next", "NEXT");
  BoxBackground(batch, "classic_pausebox", [](Canvas& c) { DrawIn(c, "icon_pause", {206, 14, 100, 100}); });
  // The level failed: the time ran out short of the score. Said in words
  // beside the hourglass.
  BoxBackground(batch, "classic_exitbox", [](Canvas& c) {
    Glyph(
        c,
        [](Vector2 p) {
          return Hourglass(p, {150, 64}, 44);
        },
        kCream, kCreamLow, 4);
    Word(c, "TIME UP", {310, 64}, 22);
  });
  BoxBackground(batch, "classic_nextlevelbox", [](Canvas& c) {
    DrawIn(c, "icon_star", {150, 30, 76, 76});
    DrawIn(c, "icon_star", {206, 6, 100, 100});
    DrawIn(c, "icon_star", {286, 30, 76, 76});
  });
}

// ---- Menu ------------------------------------------------------------------------

void QuitBox(Batch& batch) {
  Canvas quitBox(512, 240);
  SlatePanel(quitBox);
  Glyph(
      quitBox,
      [](Vector2 p) {
        return Power(p, {256, 88}, 46);
      },
      kCream, kCreamLow, 4);
  quitBox.AddTo(batch, "classic_quitbox");
}

void MenuArt(Batch& batch) {
  batch.Repaintable(QuitBox);

  const auto tile = [](const char* icon, float share) {
    return [icon, share](Canvas& c) {
      AmberTile(c, 26);
      IconIn(c, icon, share, 2);
    };
  };
  WithPressed(batch, "classic_menu_play", tile("icon_play", 0.7f), 224, 200);
  WithPressed(
      batch, "classic_menu_page",
      [](Canvas& c) {
        AmberTile(c, 22);
        Glyph(
            c,
            [&](Vector2 p) {
              return Globe(p, {W(c) * 0.5f, H(c) * 0.5f + 1}, 34);
            },
            kCream, kCreamLow, 4);
      },
      128, 112);
  WithPressed(batch, "classic_menu_sound_on", tile("icon_sound_on", 0.86f), 128, 112);
  WithPressed(batch, "classic_menu_sound_off", tile("icon_sound_off", 0.86f), 128, 112);
  WithPressed(
      batch, "classic_menu_quit",
      [](Canvas& c) {
        AmberTile(c, 24);
        Glyph(
            c,
            [&](Vector2 p) {
              return Power(p, {W(c) * 0.5f, H(c) * 0.5f + 3}, 17);
            },
            kCream, kCreamLow, 3);
      },
      224, 64);
  WithPressed(
      batch, "classic_menu_back",
      [](Canvas& c) {
        AmberTile(c, 24);
        DrawIn(c, "icon_menu", {W(c) * 0.5f - 26, 7, 52, 52});
      },
      224, 64);
}

// The way from the classic menu back to the main game.
void MainGameArt(Batch& batch) {
  WithPressed(
      batch, "classic_menu_main_game",
      [](Canvas& c) {
        AmberTile(c, 24);
        DrawIn(c, "icon_next", {18, 14, 68, 68});
        Word(c, "MAIN GAME", {W(c) * 0.5f + 36, H(c) * 0.5f}, 17);
      },
      352, 96);
}

// ---- Picker tiles, end screen -------------------------------------------------------

void PickerArt(Batch& batch) {
  for (int digit = 1; digit <= 4; ++digit) {
    batch.Repaintable([digit](Batch& b) {
      Canvas c(192, 128);
      AmberTile(c, 24);
      constexpr float kUnit = 46;
      const Vector2 origin{96 - kUnit * 0.5f, 64 - kUnit * 0.8f + 2};
      Glyph(
          c, [&](Vector2 p) { return DigitShape(p, digit, origin, kUnit, 6.5f); }, kCream, kCreamLow, 4);
      c.AddTo(b, "classic_level" + std::to_string(digit));
    });
  }
  batch.Repaintable([](Batch& b) {
    Canvas locked(192, 128);
    SlatePanel(locked);
    IconIn(locked, "icon_lock", 0.62f);
    locked.AddTo(b, "classic_locked");
  });
}

void EndTitle(Batch& batch) {
  // A ribbon with three stars.
  Canvas title(640, 120);
  const std::array<Vector2, 8> ribbon{
      {{4, 20}, {636, 20}, {610, 60}, {636, 100}, {4, 100}, {30, 60}, {4, 20}, {4, 20}}};
  Paint(
      title, [&](Vector2 p) { return sdf::Polygon(p, ribbon) - 2; }, kInk, kInk);
  Paint(
      title, [&](Vector2 p) { return sdf::Polygon(p, ribbon) + 3; }, kSlateTop, kSlateBottom);
  title.Fill(
      0, 0, 640, 120, [&](Vector2 p) { return sdf::Outline(sdf::Polygon(p, ribbon) + 11, 2.5f); },
      [](Vector2) { return WithAlpha(kAmberTop, 0.85f); });
  DrawIn(title, "icon_star", {214, 22, 76, 76});
  DrawIn(title, "icon_star", {282, 8, 100, 100});
  DrawIn(title, "icon_star", {374, 22, 76, 76});
  title.AddTo(batch, "classic_end_title");
}

void EndButtons(Batch& batch) {
  Canvas menu(208, 156);
  AmberTile(menu, 28);
  IconIn(menu, "icon_menu", 0.62f, 2);
  menu.AddTo(batch, "classic_end_menu");
  Canvas quit(208, 156);
  AmberTile(quit, 28);
  Glyph(
      quit,
      [](Vector2 p) {
        return Power(p, {104, 82}, 36);
      },
      kCream, kCreamLow, 4);
  quit.AddTo(batch, "classic_end_quit");
}

void EndArt(Batch& batch) {
  batch.Repaintable(EndTitle);
  batch.Repaintable(EndButtons);
}

// ---- The skin, the runner's coat and its clip -----------------------------------------

GUIStyle Spare(std::string name) {
  GUIStyle style;
  style.name = std::move(name);
  return style;
}

// A picture button: the picture keeps its shape in the middle; a faint glow
// behind it while held.
GUIStyle PictureStyle(std::string name, TextAnchor alignment = TextAnchor::kMiddleCenter) {
  GUIStyle style;
  style.name = std::move(name);
  style.alignment = alignment;
  style.active.backgroundColor = WithAlpha(kCream, 0.18f);
  return style;
}

// A menu button: its picture is the background, stretched over the rectangle.
GUIStyle BackgroundStyle(std::string name, const char* picture) {
  GUIStyle style;
  style.name = std::move(name);
  style.normal.background = Assets::Find<Texture>(picture);
  style.hover.background = style.normal.background;
  style.active.background = Assets::Find<Texture>(std::string(picture) + "_pressed");
  return style;
}

void RegisterSkin() {
  auto skin = std::make_unique<GUISkin>("ourSkin");
  // The help text's area in the panel colours.
  skin->textArea.normal.backgroundColor = skin->textArea.hover.backgroundColor = skin->textArea.active.backgroundColor =
      WithAlpha(kSlateBottom, 0.86f);
  skin->textArea.normal.textColor = skin->textArea.hover.textColor = skin->textArea.active.textColor = kCream;
  // Its ten lines fill the fixed 300 x 170 area at a size that reads.
  skin->textArea.fontSize = 16;
  // The older menu addresses its buttons by index: 1 and 3 to 7; 0 and 2 are spare.
  skin->customStyles = {
      Spare("spare0"),
      BackgroundStyle("menuPlay", "classic_menu_play"),
      Spare("spare2"),
      BackgroundStyle("menuDeveloperPage", "classic_menu_page"),
      BackgroundStyle("menuSoundOn", "classic_menu_sound_on"),
      BackgroundStyle("menuSoundOff", "classic_menu_sound_off"),
      BackgroundStyle("menuQuit", "classic_menu_quit"),
      BackgroundStyle("menuBack", "classic_menu_back"),
  };
  // The other screens by name. The pause button's rectangle runs off the
  // right edge, so its picture keeps to the left.
  skin->customStyles.push_back(PictureStyle("pause", TextAnchor::kMiddleLeft));
  skin->customStyles.push_back(BackgroundStyle("mainGame", "classic_menu_main_game"));
  for (const char* name : {"resume", "restart", "mainmenu", "Next Level", "level1", "level2", "level3", "level4",
                           "level5", "level6", "level8", "play", "Quite"}) {
    skin->customStyles.push_back(PictureStyle(name));
  }
  const auto& added = static_cast<const GUISkin&>(Assets::Add(std::move(skin)));
  GUI::SetDefaultSkin(&added);
}

void RegisterRunner() {
  auto coat = std::make_unique<Material>("runner_coat");
  coat->color = Rgb(0x7a4a26);
  Assets::Add(std::move(coat));

  // A loping gallop: diagonal legs together, the body rising between strides.
  auto run = std::make_unique<AnimationClip>("Run", 0.44f);
  run->wrapMode = AnimationClip::WrapMode::kLoop;
  run->loop = true;
  constexpr float kSwing = 34;
  for (int k = 0; k <= 4; ++k) {
    const float t = 0.11f * static_cast<float>(k);
    const float phase = std::sin(static_cast<float>(k) * Mathf::kPi * 0.5f);
    run->AddEulerKey("LegFL", t, {kSwing * phase, 0, 0}).AddEulerKey("LegBR", t, {kSwing * phase, 0, 0});
    run->AddEulerKey("LegFR", t, {-kSwing * phase, 0, 0}).AddEulerKey("LegBL", t, {-kSwing * phase, 0, 0});
    run->AddPositionKey("Body", t, {0, 0.62f + 0.05f * std::fabs(phase), 0});
    run->AddEulerKey("Body/Tail", t, {-30 + 12 * phase, 0, 0});
  }
  Assets::Add(std::move(run));
}

}  // namespace

void RegisterClassicArt() {
  Batch batch;
  // Each picture can be made again on its own.
  OverlayArt(batch);
  MenuArt(batch);
  MainGameArt(batch);
  PickerArt(batch);
  EndArt(batch);
  batch.Register();
  RegisterSkin();
  RegisterRunner();
}

}  // namespace rookshot::content
