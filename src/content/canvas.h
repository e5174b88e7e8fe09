// A float RGBA drawing surface for generated pictures: anti-aliased shapes
// from signed distances, straight-alpha "over" blending, and the hand-off to
// a Texture (and Sprite).
//
// Coordinates are pixels from the top-left; a pixel's centre is (x + 0.5,
// y + 0.5). A shape is a signed distance in pixels (negative inside); its
// edge is one pixel of coverage wide, which keeps small icons crisp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/batch.h"
#include "content/parallel.h"
#include "platform/assets.h"
#include "platform/math.h"

namespace rookshot::content {

// ---- Signed distances ------------------------------------------------------

namespace sdf {

inline float Length(float x, float y) { return std::sqrt(x * x + y * y); }

inline float Circle(Vector2 p, Vector2 centre, float radius) { return Length(p.x - centre.x, p.y - centre.y) - radius; }

// A box of half size `half` with corners rounded by `radius`.
inline float RoundBox(Vector2 p, Vector2 centre, Vector2 half, float radius) {
  const float qx = std::fabs(p.x - centre.x) - half.x + radius;
  const float qy = std::fabs(p.y - centre.y) - half.y + radius;
  return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to the segment a-b.
inline float Segment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 pa = p - a;
  const Vector2 ba = b - a;
  const float len2 = Vector2::Dot(ba, ba);
  const float h = len2 > 0 ? std::clamp(Vector2::Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return (pa - ba * h).Magnitude();
}

// A closed polygon, either winding; inside by the even-odd rule.
float Polygon(Vector2 p, std::span<const Vector2> points);

// A thick open polyline with round ends.
float Stroke(Vector2 p, std::span<const Vector2> points, float halfWidth);

// The outline of a shape `width` wide, centred on its edge.
inline float Outline(float d, float width) { return std::fabs(d) - width * 0.5f; }

}  // namespace sdf

// Points on a circular arc from `fromDeg` to `toDeg` (0 = +x, 90 = down the picture).
std::vector<Vector2> Arc(Vector2 centre, float radius, float fromDeg, float toDeg, int steps);

// A five-pointed star with one point up.
std::vector<Vector2> Star(Vector2 centre, float outer, float inner);

// ---- The surface -----------------------------------------------------------

class Canvas {
 public:
  Canvas(int width, int height, Color fill = Color::Clear());

  int width() const { return width_; }
  int height() const { return height_; }
  Color& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Color& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // `colour` over the pixel, its alpha scaled by `coverage`.
  void Blend(int x, int y, const Color& colour, float coverage);

  // Paints the shape `distance(p)` with `paint(p)` (a Color) over the pixels
  // of the box [x0, x1) x [y0, y1), clipped to the picture.
  template <typename Distance, typename Paint>
  void Fill(float x0, float y0, float x1, float y1, Distance distance, Paint paint) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    auto row = [&](int y) {
      for (int x = ix0; x < ix1; ++x) {
        const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float coverage = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
        if (coverage > 0) Blend(x, y, paint(p), coverage);
      }
    };
    // Each row writes only its own pixels.
    if (static_cast<long>(ix1 - ix0) * (iy1 - iy0) >= kParallelPixels) {
      ParallelFor(iy1 - iy0, [&](int i) { row(iy0 + i); });
    } else {
      for (int y = iy0; y < iy1; ++y) row(y);
    }
  }
  // The same over the whole picture, in one colour.
  template <typename Distance>
  void Fill(Distance distance, const Color& colour) {
    Fill(0, 0, static_cast<float>(width_), static_cast<float>(height_), distance,
         [&colour](Vector2) { return colour; });
  }

  // Sets every pixel to `shade(x, y)` with x, y in [0, 1) across the picture.
  template <typename F>
  void Shade(F shade) {
    Rows([&](int y) {
      for (int x = 0; x < width_; ++x) {
        At(x, y) = shade((static_cast<float>(x) + 0.5f) / width_, (static_cast<float>(y) + 0.5f) / height_);
      }
    });
  }

  // Runs row(y) for every row; large pictures on several cores, so `row`
  // must touch only its own row.
  template <typename F>
  void Rows(F row) {
    if (static_cast<long>(width_) * height_ >= kParallelPixels) {
      ParallelFor(height_, row);
    } else {
      for (int y = 0; y < height_; ++y) row(y);
    }
  }

  // Work of at least this many pixels is spread over the cores.
  static constexpr long kParallelPixels = 160 * 160;

  std::vector<uint8_t> ToRgba8() const;
  // The picture as a texture of that name.
  const Texture& AddTo(Batch& batch, std::string name) const;
  // The texture and a sprite of the whole picture, both named `name`; a
  // border makes the sprite nine-slice.
  const Texture& AddWithSprite(Batch& batch, const std::string& name, const Sprite::Border& border = {}) const;

 private:
  int width_;
  int height_;
  std::vector<Color> pixels_;
};

inline Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
inline Color WithAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}
// Scales the colour channels, leaving alpha alone.
inline Color Scale(const Color& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }
// An opaque colour from 0xRRGGBB.
constexpr Color Rgb(uint32_t hex) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
}

}  // namespace rookshot::content
