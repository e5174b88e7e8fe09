// Index
//   - The glyph painter (shadow, ink outline, fill); colours in palette.h
//   - Panels, buttons, loading bar
//   - Icons (128 x 128)
//   - Logo: stroke letters spelling ROOKSHOT, the first O a reticle
//   - Scope and crosshair
#include "content/ui_art.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "content/canvas.h"
#include "content/noise.h"
#include "content/palette.h"

namespace rookshot::content {
namespace {

using namespace palette;

// BorderOf reads this table while the art is painted and NineSlices hands it out, so a size
// changed here reaches both. The names must match those given to AddWithSprite.
constexpr std::array kNineSlices{
    NineSlice{"panel", 36, 36, 36, 36},          NineSlice{"button", 22, 20, 22, 26},
    NineSlice{"button_pressed", 22, 24, 22, 22}, NineSlice{"loading_bar_bg", 16, 0, 16, 0},
    NineSlice{"loading_bar_fill", 16, 0, 16, 0}, NineSlice{"button_locked", 22, 20, 22, 26},
    NineSlice{"slider_track", 12, 0, 12, 0},     NineSlice{"slider_fill", 12, 0, 12, 0},
};

// A name that is not in the table gets a default Border and no error.
Sprite::Border BorderOf(std::string_view sprite) {
  for (const NineSlice& slice : kNineSlices) {
    if (slice.sprite == sprite) return {slice.left, slice.right, slice.top, slice.bottom};
  }
  return {};
}

using Distance = std::function<float(Vector2)>;

// A glyph: a soft shadow below, the ink outline, then the fill, which may
// change down the picture.
void PaintGlyph(Canvas& canvas, const Distance& shape, const Color& top, const Color& bottom, float outline,
                float shadow = 4.0f) {
  const float h = static_cast<float>(canvas.height());
  const float w = static_cast<float>(canvas.width());
  // The order matters, as each layer covers the one before: shadow, then ink, then fill.
  canvas.Fill(
      0, 0, w, h,
      [&](Vector2 p) {
        // Sampling the shape `shadow` pixels higher moves its picture down by as much. Subtracting
        // `outline` grows it to the ink's size, and halving the result makes the field climb half
        // as fast, which spreads the edge over twice the pixels.
        return (shape({p.x, p.y - shadow}) - outline) * 0.5f;
      },
      [](Vector2) { return WithAlpha(Color::Black(), 0.35f); });
  canvas.Fill(
      0, 0, w, h, [&](Vector2 p) { return shape(p) - outline; }, [](Vector2) { return WithAlpha(kInk, 0.9f); });
  // The gradient spans the canvas and not the glyph: a shape from y 24 to 104 on a 128 canvas
  // shows only the mix from 0.19 to 0.81.
  canvas.Fill(0, 0, w, h, shape, [&](Vector2 p) { return Mix(top, bottom, p.y / h); });
}

void PaintIcon(Batch& batch, const char* name, const Distance& shape) {
  // The shape is captured by value, so the painter needs nothing from this call's frame. The name
  // is still a bare pointer, so pass a string literal as Icons does.
  batch.Repaintable([name, shape](Batch& b) {
    Canvas canvas(128, 128);
    PaintGlyph(canvas, shape, kCream, Rgb(0xf1dcc0), 5.0f);
    canvas.AddWithSprite(b, name);
  });
}

// ---- Panels, buttons, loading bar ------------------------------------------

void Panel(Batch& batch) {
  // Curved parts have to stay within the 36-pixel borders set in kNineSlices, because what lies
  // between them is stretched. The keyline's corners reach deepest, to 64 - 52 + 15 = 27.
  Canvas c(128, 128);
  const Vector2 centre{64, 64};
  c.Fill(
      0, 0, 128, 128,
      [&](Vector2 p) {
        return sdf::RoundBox(p, centre, {63, 63}, 24);
      },
      [](Vector2) { return kInk; });
  c.Fill(
      0, 0, 128, 128,
      [&](Vector2 p) {
        // Box and radius both shrink by 3 from the ink below, which keeps the rim equally wide
        // round the corners.
        return sdf::RoundBox(p, centre, {60, 60}, 21);
      },
      [](Vector2 p) { return WithAlpha(Mix(kSlateTop, kSlateBottom, p.y / 128), 0.96f); });
  // An amber keyline inside the edge, and a faint top sheen.
  c.Fill(
      0, 0, 128, 128,
      [&](Vector2 p) {
        return sdf::Outline(sdf::RoundBox(p, centre, {52, 52}, 15), 2.5f);
      },
      [](Vector2) { return WithAlpha(kAmberTop, 0.85f); });
  c.Fill(
      0, 0, 128, 128,
      [&](Vector2 p) {
        // Adding to a distance shrinks the shape, here by half a pixel, just as subtracting grows
        // it.
        return sdf::RoundBox(p, {64, 14}, {44, 5}, 5) + 0.5f;
      },
      [](Vector2) { return WithAlpha(Color::White(), 0.06f); });
  c.AddWithSprite(batch, "panel", BorderOf("panel"));
}

// A locked tile: the button's shape in slate, so it reads as shut at a glance.
struct Face {
  // The lip is one flat colour; top and bottom are the ends of the face's gradient. Initialisers
  // rely on this order.
  Color lip, top, bottom;
};
constexpr Face kAmberFace{kAmberLip, kAmberTop, kAmberBottom};

void Button(Batch& batch, const char* name, bool pressed, const Face& look = kAmberFace) {
  // 128 x 64; a raised face on a darker lip, which the pressed state mostly
  // hides.
  Canvas c(128, 64);
  // The face is 55 pixels tall in both states (62 - 6 - 1 and 62 - 2 - 5), so pressing moves it
  // down by 4 without resizing it. The borders of "button" and "button_pressed" in kNineSlices
  // differ by the same 4, 20 and 26 against 24 and 22, so keep them in step.
  const float lip = pressed ? 2.0f : 6.0f;
  const float top = pressed ? 5.0f : 1.0f;
  const float face = 62.0f - lip - top;
  const Vector2 faceCentre{64, top + face * 0.5f};
  c.Fill(
      0, 0, 128, 64,
      [&](Vector2 p) {
        // Spans y from `top` to 63: pressing lowers the upper edge while the bottom stays put.
        return sdf::RoundBox(p, {64, top + (63 - top) * 0.5f}, {63.5f, (63 - top) * 0.5f}, 16);
      },
      [](Vector2) { return kInk; });
  c.Fill(
      0, 0, 128, 64,
      [&](Vector2 p) {
        // Spans `top` + 2 to 61, again with a fixed bottom, so how much lip shows depends only on
        // where the face ends.
        return sdf::RoundBox(p, {64, top + 2 + (61 - top - 2) * 0.5f}, {61, (61 - top - 2) * 0.5f}, 14);
      },
      [&](Vector2) { return look.lip; });
  const Color faceTop = pressed ? Scale(look.top, 0.88f) : look.top;
  const Color faceBottom = pressed ? Scale(look.bottom, 0.85f) : look.bottom;
  c.Fill(
      0, 0, 128, 64,
      [&](Vector2 p) {
        // The face covers y 2 to 55 when raised and 6 to 59 when pressed, leaving 6 or 2 pixels of
        // lip above its bottom edge at 61.
        return sdf::RoundBox(p, faceCentre, {61, face * 0.5f - 1}, 14);
      },
      [&](Vector2 p) { return Mix(faceTop, faceBottom, (p.y - top) / face); });
  // Highlight along the top edge of the face.
  c.Fill(
      0, 0, 128, 64,
      [&](Vector2 p) {
        return sdf::RoundBox(p, {64, top + 7}, {50, 3}, 3);
      },
      [&](Vector2) { return WithAlpha(Rgb(0xffe7b0), pressed ? 0.25f : 0.55f); });
  c.AddWithSprite(batch, name, BorderOf(name));
}

void LoadingBar(Batch& batch) {
  // The rounded ends of both bar pictures finish at x = 16 (0.5 + 15.5 for the ink, 4 + 12 for the
  // groove and the fill), exactly the border in kNineSlices. A larger radius would put part of the
  // curve in the stretched middle.
  Canvas bg(256, 32);
  bg.Fill(
      0, 0, 256, 32,
      [](Vector2 p) {
        return sdf::RoundBox(p, {128, 16}, {127.5f, 15.5f}, 15.5f);
      },
      [](Vector2) { return kInk; });
  bg.Fill(
      0, 0, 256, 32,
      [](Vector2 p) {
        return sdf::RoundBox(p, {128, 16}, {124, 12}, 12);
      },
      [](Vector2 p) { return Mix(Rgb(0x0f1317), Rgb(0x2a333d), p.y / 32); });
  bg.AddWithSprite(batch, "loading_bar_bg", BorderOf("loading_bar_bg"));

  // Drawn to sit inside the background's inset, with diagonal stripes.
  Canvas fill(256, 32);
  fill.Fill(
      0, 0, 256, 32,
      [](Vector2 p) {
        return sdf::RoundBox(p, {128, 16}, {124, 12}, 12);
      },
      [](Vector2 p) {
        // Lines of equal x + y run diagonally, in bands of 12 pixels each. A sum of 10 gives 266,
        // remainder 2, full brightness; a sum of 20 gives 276, remainder 12, the darker band.
        const float stripe = std::fmod(p.x + p.y + 256.0f, 24.0f) < 12.0f ? 1.0f : 0.9f;
        // The fill occupies y 4 to 28, so the gradient is measured over those 24 rows and not the
        // whole canvas.
        Color c = Scale(Mix(kAmberTop, kAmberBottom, (p.y - 4) / 24), stripe);
        return p.y < 10 ? Mix(c, Rgb(0xffe7b0), 0.35f) : c;
      });
  fill.AddWithSprite(batch, "loading_bar_fill", BorderOf("loading_bar_fill"));
}

// A settings slider: a slim groove, a smooth amber run (no stripes: short
// runs of it must not look like a stretched loading bar) and a round knob.
void SliderArt(Batch& batch) {
  // As with the loading bar, the round ends stop at the 12-pixel border: 0.5 + 11.5 for the ink, 3
  // + 9 for the groove and the run.
  Canvas track(128, 24);
  track.Fill(
      0, 0, 128, 24, [](Vector2 p) { return sdf::RoundBox(p, {64, 12}, {63.5f, 11.5f}, 11.5f); },
      [](Vector2) { return kInk; });
  track.Fill(
      0, 0, 128, 24, [](Vector2 p) { return sdf::RoundBox(p, {64, 12}, {61, 9}, 9); },
      [](Vector2 p) { return Mix(Rgb(0x0c1014), Rgb(0x2a333d), p.y / 24); });
  track.AddWithSprite(batch, "slider_track", BorderOf("slider_track"));

  Canvas fill(128, 24);
  // Uses the same box as the groove, so at equal size the run covers it exactly and leaves the ink
  // rim showing.
  fill.Fill(
      0, 0, 128, 24, [](Vector2 p) { return sdf::RoundBox(p, {64, 12}, {61, 9}, 9); },
      [](Vector2 p) { return Mix(Rgb(0xffd27a), kAmberBottom, (p.y - 3) / 18); });
  fill.AddWithSprite(batch, "slider_fill", BorderOf("slider_fill"));

  Canvas knob(64, 64);
  // Centred 3 pixels lower than the ink disc and 1 larger, the shadow reaches y = 62 against the
  // ink's 58, while at the top it stays hidden behind the ink.
  knob.Fill(
      0, 0, 64, 64, [](Vector2 p) { return Vector2::Distance(p, {32, 34}) - 28; },
      [](Vector2) { return WithAlpha(Color::Black(), 0.35f); });
  knob.Fill(
      0, 0, 64, 64, [](Vector2 p) { return Vector2::Distance(p, {32, 31}) - 27; }, [](Vector2) { return kInk; });
  knob.Fill(
      0, 0, 64, 64, [](Vector2 p) { return Vector2::Distance(p, {32, 31}) - 23.5f; },
      [](Vector2 p) { return Mix(kAmberTop, kAmberBottom, (p.y - 8) / 46); });
  knob.Fill(
      0, 0, 64, 64, [](Vector2 p) { return sdf::RoundBox(p, {32, 20}, {12, 4}, 4); },
      [](Vector2) { return WithAlpha(Rgb(0xffe7b0), 0.6f); });
  // Has no border and no entry in kNineSlices, as the knob is not cut into slices.
  knob.AddWithSprite(batch, "slider_knob");

  // The inside of a check box: a dark rounded square, shaded from the top.
  Canvas well(64, 64);
  well.Fill(
      0, 0, 64, 64, [](Vector2 p) { return sdf::RoundBox(p, {32, 32}, {31.5f, 31.5f}, 12); },
      [](Vector2) { return kInk; });
  // Sits one pixel low, so the ink rim is 4.5 pixels thick above and 2.5 below, which makes the
  // well look sunken.
  well.Fill(
      0, 0, 64, 64, [](Vector2 p) { return sdf::RoundBox(p, {32, 33}, {28, 28}, 10); },
      [](Vector2 p) { return Mix(Rgb(0x0c1014), Rgb(0x2a333d), p.y / 64); });
  well.AddWithSprite(batch, "check_well");
}

// ---- Icons -----------------------------------------------------------------

float Union(float a, float b) { return std::min(a, b); }
// Keeps what is inside `a` and outside `b`, since negating a distance swaps its inside and
// outside. A point in both, with a = -5 and b = -2, gives max(-5, 2) = 2 and is cut away.
float Cut(float a, float b) { return std::max(a, -b); }

// Negative inside a wedge opening along +x with half angle `deg`, apex at c.
float Wedge(Vector2 p, Vector2 c, float deg, float rotateDeg = 0) {
  // Turns the point back by the wedge's rotation so the test below can assume an axis along +x.
  // With y down, a positive rotation is clockwise on the screen.
  const float r = -rotateDeg * Mathf::kDeg2Rad;
  const Vector2 q0 = p - c;
  const Vector2 q{q0.x * std::cos(r) - q0.y * std::sin(r), q0.x * std::sin(r) + q0.y * std::cos(r)};
  const float a = deg * Mathf::kDeg2Rad;
  // The wedge is where two half planes overlap, so `deg` must stay below 90. At 48 degrees, q =
  // (10, 0) gives -7.4, inside, and q = (0, 10) gives 6.7, outside.
  return std::max(q.y * std::cos(a) - q.x * std::sin(a), -q.y * std::cos(a) - q.x * std::sin(a));
}

float Speaker(Vector2 p) {
  // Static because the shape function runs for every pixel and the points never change.
  static const std::array<Vector2, 6> body{{{24, 50}, {42, 50}, {64, 30}, {64, 98}, {42, 78}, {24, 78}}};
  return sdf::Polygon(p, body) - 1.5f;
}

float Waves(Vector2 p) {
  const Vector2 c{62, 64};
  // Taking the absolute distance to a circle and subtracting 5.5 gives a ring 11 pixels thick. The
  // wedge then keeps only the arcs facing away from the speaker.
  const float inner = std::fabs(sdf::Circle(p, c, 18)) - 5.5f;
  const float outer = std::fabs(sdf::Circle(p, c, 36)) - 5.5f;
  return std::max(Union(inner, outer), Wedge(p, c, 48));
}

float Cross(Vector2 p, Vector2 c, float arm, float half) {
  // Subtracting `half` from bare segments turns them into round-ended bars, so the cross reaches
  // arm + half from its centre. In the muted icon that is 19.5, so it starts at x = 72.5, clear of
  // the speaker.
  return Union(sdf::Segment(p, c - Vector2{arm, arm}, c + Vector2{arm, arm}),
               sdf::Segment(p, c - Vector2{arm, -arm}, c + Vector2{arm, -arm})) -
         half;
}

float Note(Vector2 p) {
  float d = Union(sdf::Circle(p, {42, 92}, 13), sdf::Circle(p, {90, 82}, 13));
  d = Union(d, sdf::Segment(p, {52, 92}, {52, 34}) - 5);
  d = Union(d, sdf::Segment(p, {100, 82}, {100, 24}) - 5);
  // The beam's corners lie on the stems' outer sides, 52 - 5 = 47 and 100 + 5 = 105; move a stem
  // and the beam has to follow.
  static const std::array<Vector2, 4> beam{{{47, 30}, {105, 18}, {105, 36}, {47, 48}}};
  return Union(d, sdf::Polygon(p, beam));
}

float Slash(Vector2 p) { return sdf::Segment(p, {24, 24}, {104, 104}) - 6; }

float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float round) {
  // Shrunk, then grown back by `round`, for softened corners.
  const Vector2 m = (a + b + c) / 3.0f;
  // `round` must stay below 30, where the triangle collapses to a point. The regrowth is a fixed
  // distance, so the size is not restored exactly: the play icon's tip at x = 104 is pulled in to
  // 95.2 and grown back to about 98.2.
  auto in = [&](Vector2 v) { return m + (v - m) * (1.0f - round / 30.0f); };
  const std::array<Vector2, 3> t{in(a), in(b), in(c)};
  return sdf::Polygon(p, t) - round * 0.5f;
}

float Lock(Vector2 p) {
  float body = sdf::RoundBox(p, {64, 80}, {34, 26}, 7);
  body = Cut(body, Union(sdf::Circle(p, {64, 76}, 7), sdf::RoundBox(p, {64, 88}, {3.5f, 9}, 2)));
  // Only the ring's part above y = 62 is kept. The legs stand at 64 - 21 and 64 + 21 with the
  // ring's own half width, and carry it straight down into the body, whose top is at y = 54.
  const float shackle = std::max(std::fabs(sdf::Circle(p, {64, 50}, 21)) - 6.5f, p.y - 62);
  const float legs = Union(sdf::RoundBox(p, {43, 60}, {6.5f, 8}, 1), sdf::RoundBox(p, {85, 60}, {6.5f, 8}, 1));
  return Union(body, Union(shackle, legs));
}

float Restart(Vector2 p) {
  const Vector2 c{64, 68};
  constexpr float kR = 32;
  // The gap is a wedge 26 degrees to either side of -45, so it runs from -71 to -19, at the upper
  // right because y points down.
  const float ring = std::max(std::fabs(sdf::Circle(p, c, kR)) - 6.5f, -Wedge(p, c, 26, -45));
  // The arrow head at the gap's clockwise end, pointing back into it.
  const float end = -20.0f * Mathf::kDeg2Rad;
  const Vector2 at = c + Vector2{std::cos(end), std::sin(end)} * kR;
  // Points towards decreasing angles, anticlockwise on the screen. The head's base is set 2 pixels
  // behind `at`, so it overlaps the ring and leaves no seam.
  const Vector2 tangent{std::sin(end), -std::cos(end)};
  const Vector2 radial{std::cos(end), std::sin(end)};
  return Union(ring, Triangle(p, at + tangent * 20, at + radial * 17 - tangent * 2, at - radial * 17 - tangent * 2, 3));
}

void Stars(Batch& batch);

// Each icon made again on its own: the classic art draws them into its own.
void Icons(Batch& batch) {
  PaintIcon(batch, "icon_lock", Lock);
  PaintIcon(batch, "icon_sound_on", [](Vector2 p) { return Union(Speaker(p), Waves(p)); });
  PaintIcon(batch, "icon_sound_off", [](Vector2 p) { return Union(Speaker(p), Cross(p, {92, 64}, 14, 5.5f)); });
  PaintIcon(batch, "icon_music_on", Note);
  // The slash has a half width of 6 and the note is cut with one of 12, which leaves a clear
  // 6-pixel strip along both sides of the slash.
  PaintIcon(batch, "icon_music_off", [](Vector2 p) { return Union(Cut(Note(p), Slash(p) - 6), Slash(p)); });
  PaintIcon(batch, "icon_pause", [](Vector2 p) {
    return Union(sdf::RoundBox(p, {46, 64}, {12, 36}, 4), sdf::RoundBox(p, {82, 64}, {12, 36}, 4));
  });
  PaintIcon(batch, "icon_play", [](Vector2 p) { return Triangle(p, {38, 24}, {104, 64}, {38, 104}, 6); });
  PaintIcon(batch, "icon_restart", Restart);
  PaintIcon(batch, "icon_next", [](Vector2 p) {
    return Union(Triangle(p, {26, 28}, {80, 64}, {26, 100}, 5), sdf::RoundBox(p, {94, 64}, {8, 36}, 3));
  });
  PaintIcon(batch, "icon_check", [](Vector2 p) {
    // The width is subtracted after the union, so both strokes share it and meet in a round joint
    // at (54, 90).
    return Union(sdf::Segment(p, {30, 66}, {54, 90}), sdf::Segment(p, {54, 90}, {100, 36})) - 9;
  });
  // An arrow pointing left: a head and its shaft.
  PaintIcon(batch, "icon_back", [](Vector2 p) {
    // The shaft starts at x = 50, well inside the head, whose softened base ends near 66, so the
    // two merge without a gap.
    return Union(Triangle(p, {20, 64}, {66, 22}, {66, 106}, 5), sdf::RoundBox(p, {80, 64}, {30, 13}, 4));
  });
  PaintIcon(batch, "icon_menu", [](Vector2 p) {
    // Starts farther away than any bar, so the first union takes the first bar's distance.
    float d = 1e9f;
    for (float y : {36.0f, 64.0f, 92.0f}) d = Union(d, sdf::RoundBox(p, {64, y}, {38, 8}, 4));
    return d;
  });

  // Both stars come from one painter because they share an outline; repainting either makes both.
  batch.Repaintable(Stars);
}

void Stars(Batch& batch) {
  const std::vector<Vector2> star = Star({64, 68}, 58, 24);
  // The outline is computed once and only borrowed here, which is fine as both canvases are
  // finished before this function returns.
  auto starShape = [&star](Vector2 p) { return sdf::Polygon(p, star) - 2.0f; };
  Canvas full(128, 128);
  PaintGlyph(full, starShape, kGoldTop, kGoldBottom, 5.0f);
  full.Fill(
      0, 0, 128, 128,
      [](Vector2 p) {
        return sdf::Circle(p, {52, 46}, 6);
      },
      [](Vector2) { return WithAlpha(Color::White(), 0.6f); });
  full.AddWithSprite(batch, "icon_star");
  Canvas empty(128, 128);
  PaintGlyph(empty, starShape, WithAlpha(Rgb(0x3a414b), 0.92f), WithAlpha(Rgb(0x2a3038), 0.92f), 5.0f);
  empty.Fill(
      0, 0, 128, 128, [&](Vector2 p) { return sdf::Outline(starShape(p) + 3, 2.5f); },
      [](Vector2) { return WithAlpha(Rgb(0x8a929c), 0.8f); });
  empty.AddWithSprite(batch, "icon_star_empty");
}

// ---- Logo ------------------------------------------------------------------
// Letters are strokes in a box 140 units tall, y down; round ends.

using Strokes = std::vector<std::vector<Vector2>>;

std::vector<Vector2> Ellipse(Vector2 c, float rx, float ry, float fromDeg, float toDeg, int steps) {
  // The angles belong to the unit circle before it is stretched, so on an uneven ellipse they are
  // not the true angles of the points. With y down, -90 is the top.
  std::vector<Vector2> points = Arc({0, 0}, 1, fromDeg, toDeg, steps);
  for (Vector2& p : points) p = {c.x + p.x * rx, c.y + p.y * ry};
  return points;
}

struct Letter {
  Strokes strokes;
  // The width counts stroke centre lines, not the painted edge, which lies a stroke's half width
  // further out.
  float width;
};

Letter Glyph(char ch) {
  switch (ch) {
    case 'R': {
      std::vector<Vector2> bowl{{0, 0}, {42, 0}};
      for (const Vector2& p : Ellipse({42, 36}, 38, 36, -90, 90, 14)) bowl.push_back(p);
      bowl.push_back({0, 72});
      return {{{{0, 0}, {0, 140}}, bowl, {{40, 72}, {82, 140}}}, 84};
    }
    case 'O':
      // The centre (45, 70) is repeated in Logo, which places the reticle by it; change them
      // together.
      return {{Ellipse({45, 70}, 45, 70, 0, 360, 40)}, 90};
    case 'K':
      return {{{{0, 0}, {0, 140}}, {{78, 0}, {6, 84}}, {{32, 56}, {82, 140}}}, 82};
    case 'S': {
      // The upper curve runs anticlockwise over the top and ends at the bottom of its ellipse,
      // (42, 72). The lower one starts at (42, 70), so one list joins them into a single stroke.
      std::vector<Vector2> s = Ellipse({42, 36}, 40, 36, -18, -270, 20);
      for (const Vector2& p : Ellipse({42, 105}, 42, 35, -90, 160, 20)) s.push_back(p);
      return {{s}, 84};
    }
    case 'H':
      return {{{{0, 0}, {0, 140}}, {{80, 0}, {80, 140}}, {{0, 70}, {80, 70}}}, 80};
    case 'T':
      return {{{{0, 0}, {92, 0}}, {{46, 0}, {46, 140}}}, 92};
    default:
      // An unknown character draws nothing but still takes up 60 units, like a space.
      return {{}, 60};
  }
}

void Logo(Batch& batch) {
  constexpr int kW = 1024;
  constexpr int kH = 256;
  constexpr float kScale = 1.0f;
  constexpr float kHalf = 15.0f * kScale;  // stroke half width, pixels
  // Measured between centre lines: two half widths of 15 leave just 4 pixels between straight
  // fills, which the 9-pixel ink round both letters closes.
  constexpr float kGap = 34.0f;
  const char* word = "ROOKSHOT";
  std::vector<Letter> letters;
  float total = 0;
  for (const char* ch = word; *ch != 0; ++ch) {
    letters.push_back(Glyph(*ch));
    // No gap follows the last letter, or the word would sit left of centre. ROOKSHOT comes to 692
    // + 7 * 34 = 930 pixels, so it starts at x = 47.
    total += letters.back().width * kScale + (ch[1] != 0 ? kGap : 0);
  }
  // Distance to the nearest stroke centre line; segments far from a pixel
  // are skipped by their bounding boxes.
  struct Segment {
    Vector2 a, b;
    Vector2 lo, hi;
  };
  std::vector<Segment> segments;
  // Gives 52, 6 pixels above centre, which leaves more room below for the shadow.
  const float top = (kH - 140.0f * kScale) * 0.5f - 6;
  float x = (kW - total) * 0.5f;
  std::vector<Vector2> reticleCentres;
  for (size_t i = 0; i < letters.size(); ++i) {
    for (const auto& stroke : letters[i].strokes) {
      // Starting at 1 pairs each point with the one before it; a stroke of fewer than two points
      // adds nothing.
      for (size_t k = 1; k < stroke.size(); ++k) {
        const Vector2 a{x + stroke[k - 1].x * kScale, top + stroke[k - 1].y * kScale};
        const Vector2 b{x + stroke[k].x * kScale, top + stroke[k].y * kScale};
        segments.push_back({a, b, {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}});
      }
    }
    // Index 1 is the first O of this particular word, so changing `word` means changing this too.
    if (i == 1) reticleCentres.push_back({x + 45 * kScale, top + 70 * kScale});
    x += letters[i].width * kScale + kGap;
  }
  // The widest layer, the shadow, fades out where the field reaches 15 + 9.5 = 24.5, so capping it
  // at 40 alters no pixel.
  constexpr float kReach = 40;  // beyond this the field is not needed
  // Candidate segments per band of columns.
  constexpr int kBand = 32;
  std::vector<std::vector<const Segment*>> bands(kW / kBand);
  for (size_t band = 0; band < bands.size(); ++band) {
    // Each band is widened by the reach, so a pixel at its edge still finds every segment that
    // could matter: the band from x = 96 to 128 takes those touching 56 to 168.
    const float x0 = static_cast<float>(band * kBand) - kReach;
    const float x1 = static_cast<float>((band + 1) * kBand) + kReach;
    for (const Segment& seg : segments) {
      // Keeps pointers into `segments`, which must not grow from here on.
      if (seg.hi.x >= x0 && seg.lo.x <= x1) bands[band].push_back(&seg);
    }
  }
  std::vector<float> field(static_cast<size_t>(kW) * kH, kReach);
  // Rows can be computed in parallel because each writes only its own part of the field and the
  // segments are only read.
  ParallelFor(kH, [&](int py) {
    for (int px = 0; px < kW; ++px) {
      const Vector2 p{static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f};
      float best = kReach;
      for (const Segment* seg : bands[static_cast<size_t>(px / kBand)]) {
        const float dx = std::max({seg->lo.x - p.x, 0.0f, p.x - seg->hi.x});
        const float dy = std::max({seg->lo.y - p.y, 0.0f, p.y - seg->hi.y});
        // The distance to a segment's bounding box is never more than that to the segment itself,
        // so a box already as far as the best cannot improve on it.
        if (dx >= best || dy >= best) continue;
        best = std::min(best, sdf::Segment(p, seg->a, seg->b));
      }
      field[static_cast<size_t>(py) * kW + px] = best;
    }
  });
  // Subtracting the half width puts zero on the stroke's edge. The clamping serves the shadow and
  // highlight, which look up and left and would otherwise read outside the field in the first rows
  // and columns.
  auto at = [&](int px, int py) {
    px = std::clamp(px, 0, kW - 1);
    py = std::clamp(py, 0, kH - 1);
    return field[static_cast<size_t>(py) * kW + px] - kHalf;
  };
  Canvas c(kW, kH);
  const float textTop = top - kHalf;
  const float textBottom = top + 140 * kScale + kHalf;
  // A second pass, because shading a row also reads the field 5 and 8 rows higher, which has to be
  // finished by then. The highlight is centred 4 pixels inside the edge and is kept only where the
  // point 5 rows up lies outside the stroke.
  c.Rows([&](int py) {
    for (int px = 0; px < kW; ++px) {
      const float d = at(px, py);
      const float shadow = at(px - 3, py - 8);
      // Fades over six pixels: full where the shifted distance is 3.5 or less, gone at 9.5.
      c.Blend(px, py, WithAlpha(Color::Black(), 0.45f), std::clamp((0.5f - (shadow - 9)) / 6.0f, 0.0f, 1.0f));
      c.Blend(px, py, kInk, std::clamp(0.5f - (d - 9), 0.0f, 1.0f));
      const float t = (static_cast<float>(py) - textTop) / (textBottom - textTop);
      Color fill = Mix(kCream, Rgb(0xffd27a), SmoothStep(0.35f, 0.75f, t));
      fill = Mix(fill, kAmberBottom, SmoothStep(0.7f, 1.0f, t));
      c.Blend(px, py, fill, std::clamp(0.5f - d, 0.0f, 1.0f));
      // A thin bright line just inside the top of each stroke.
      c.Blend(px, py, WithAlpha(Color::White(), 0.5f),
              std::clamp(0.5f - std::fabs(d + 4), 0.0f, 1.0f) * (at(px, py - 5) > 0 ? 1.0f : 0.0f));
    }
  });
  // The first O becomes a scope: crosshair and a centre dot in red.
  for (const Vector2& centre : reticleCentres) {
    // These are the half sizes of the O's opening, 30 by 55, so the hairs end where its stroke
    // begins. The ink comes as close as 9.5 to the centre, the red only to 12 and the dot reaches
    // 5, which keeps the dot separate.
    const float rx = 45 * kScale - kHalf;
    const float ry = 70 * kScale - kHalf;
    auto hair = [&](Vector2 p) {
      const float h = sdf::Segment(p, centre - Vector2{rx, 0}, centre + Vector2{rx, 0});
      const float v = sdf::Segment(p, centre - Vector2{0, ry}, centre + Vector2{0, ry});
      return std::min(h, v) - 3.5f;
    };
    // Ink first, a little wider, then red; both leave a gap round the dot.
    c.Fill(
        centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry,
        [&](Vector2 p) { return std::max(hair(p) - 2.5f, -sdf::Circle(p, centre, 9.5f)); },
        [](Vector2) { return kInk; });
    c.Fill(
        centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry,
        [&](Vector2 p) { return std::max(hair(p), -sdf::Circle(p, centre, 12)); }, [](Vector2) { return kReticleRed; });
    c.Fill(
        centre.x - 10, centre.y - 10, centre.x + 10, centre.y + 10,
        [&](Vector2 p) { return sdf::Circle(p, centre, 5); }, [](Vector2) { return kReticleRed; });
  }
  c.AddWithSprite(batch, "logo");
}

// ---- Scope and crosshair ----------------------------------------------------

void Scope(Batch& batch) {
  // Square; the kit draws it centred with black bars beside it.
  constexpr int kSide = 1024;
  constexpr float kCentre = kSide * 0.5f;
  constexpr float kLens = kSide * 0.485f;
  constexpr float kThin = 1.4f;  // half width of the fine lines
  constexpr float kPost = 7.0f;  // half width of the heavy posts
  constexpr float kPostFrom = 0.58f * kLens;
  // About 42.2 pixels, so the fifth dot sits 211 from the centre, well short of the heavy posts,
  // which begin at 288.
  constexpr float kMil = 0.085f * kLens;
  constexpr float kDot = 5.0f;
  Canvas c(kSide, kSide);
  c.Rows([&](int y) {
    for (int x = 0; x < kSide; ++x) {
      const float px = static_cast<float>(x) + 0.5f - kCentre;
      const float py = static_cast<float>(y) + 0.5f - kCentre;
      const float r = std::sqrt(px * px + py * py);
      // The 2-pixel margin leaves the blended rim below its soft edge; anything further out is
      // solid black and needs no more work.
      if (r > kLens + 2) {
        c.At(x, y) = Color::Black();
        continue;
      }
      // Lens: a faint cool tint that darkens into the tube's edge.
      const float edge = SmoothStep(0.78f * kLens, kLens, r);
      // Squaring `edge` holds the darkening back until close to the rim. Alpha rises from 0.07,
      // nearly clear, to 0.92.
      Color lens = Mix(Color{0.08f, 0.16f, 0.2f, 0.07f}, Color{0, 0, 0, 0.92f}, edge * edge);
      c.At(x, y) = lens;
      // Reticle: fine cross, heavy posts left, right and below, mil-dots.
      const float ax = std::fabs(px);
      const float ay = std::fabs(py);
      float d = std::min(ay - kThin, ax - kThin);
      if (ax > kPostFrom) d = std::min(d, ay - kPost);
      // Uses the signed py where the line above uses ax, so there is a post below the centre and
      // none above.
      if (py > kPostFrom) d = std::min(d, ax - kPost);
      // Only pixels within 7 of an axis can touch a dot of radius 5, so the rest skip the search.
      if (ay < kDot + 2 || ax < kDot + 2) {
        const float along = ay < kDot + 2 ? px : py;
        const float across = ay < kDot + 2 ? py : px;
        // Finds the nearest dot by rounding: 100 pixels along is 2.37 steps, so k = 2, the dot at
        // 84.4. Excluding k = 0 leaves the middle free for the lit dot.
        const float k = std::round(along / kMil);
        if (k != 0 && std::fabs(k) <= 5) d = std::min(d, sdf::Length(along - k * kMil, across) - kDot);
      }
      // Coverage goes from full half a pixel inside the edge to none half a pixel outside, which
      // smooths the thin lines.
      c.Blend(x, y, Color{0.02f, 0.02f, 0.02f, 1}, std::clamp(0.5f - d, 0.0f, 1.0f));
      // Outer rim of the tube.
      c.Blend(x, y, Color::Black(), std::clamp(0.5f - (kLens - r), 0.0f, 1.0f));
    }
  });
  // A lit centre dot.
  c.Fill(
      kCentre - 8, kCentre - 8, kCentre + 8, kCentre + 8,
      [&](Vector2 p) {
        return sdf::Circle(p, {kCentre, kCentre}, 3.2f);
      },
      [](Vector2) { return kReticleRed; });
  c.AddWithSprite(batch, "scope");
}

// White strokes on a dark rim, so they read on sky and ground alike.
void OutlinedMark(Batch& batch, const char* name, const std::function<float(Vector2)>& shape) {
  Canvas c(64, 64);
  // The rim has to go first, since the white is painted over its middle and leaves 1.6 pixels
  // showing all round.
  c.Fill(
      0, 0, 64, 64, [&](Vector2 p) { return shape(p) - 1.6f; }, [](Vector2) { return WithAlpha(kInk, 0.8f); });
  c.Fill(0, 0, 64, 64, shape, [](Vector2) { return Color::White(); });
  c.AddWithSprite(batch, name);
}

void Crosshair(Batch& batch) {
  const Vector2 m{32, 32};
  OutlinedMark(batch, "crosshair", [m](Vector2 p) {
    float d = sdf::Circle(p, m, 2.2f);
    for (const Vector2& dir : {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1}}) {
      // With round ends the arms run from 6 to 26 pixels out, and the rim takes that to 27.6,
      // inside the canvas's 32.
      d = std::min(d, sdf::Segment(p, m + dir * 8, m + dir * 24) - 2.0f);
    }
    return d;
  });
}

// Four diagonal ticks round an open centre: the shot landed.
void HitMarker(Batch& batch) {
  const Vector2 m{32, 32};
  OutlinedMark(batch, "hit_marker", [m](Vector2 p) {
    float d = 1e9f;
    for (const Vector2& dir : {Vector2{1, 1}, Vector2{-1, 1}, Vector2{1, -1}, Vector2{-1, -1}}) {
      // The directions are not unit length, so the ticks lie about 11.3 to 28.3 pixels from the
      // centre, measured along the diagonal.
      d = std::min(d, sdf::Segment(p, m + dir * 8, m + dir * 20) - 2.2f);
    }
    return d;
  });
}

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run.
std::span<const NineSlice> NineSlices() { return kNineSlices; }

Batch MakeInterfaceArt() {
  Batch batch;
  batch.Repaintable(Panel);
  // Repaintable passes a painter nothing but the batch, so a lambda has to supply the name and
  // state.
  batch.Repaintable([](Batch& b) { Button(b, "button", false); });
  batch.Repaintable([](Batch& b) { Button(b, "button_pressed", true); });
  batch.Repaintable([](Batch& b) { Button(b, "button_locked", false, {Rgb(0x2a3038), Rgb(0x9aa3ad), Rgb(0x737c87)}); });
  batch.Repaintable(LoadingBar);
  batch.Repaintable(SliderArt);
  // Called directly, because it registers a painter of its own for each icon.
  Icons(batch);
  batch.Repaintable(Logo);
  batch.Repaintable(Scope);
  batch.Repaintable(Crosshair);
  batch.Repaintable(HitMarker);
  return batch;
}

}  // namespace rookshot::content
