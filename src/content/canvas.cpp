/*
 * Builds shape outlines and distances, blends colour into float pixels and converts the result to
 * 8-bit RGBA. Arc and Star make points that Stroke and Polygon can measure, Fill turns such
 * distances into coverage for Blend, and AddTo hands the finished picture to a Batch as a texture.
 */
#include "content/canvas.h"

#include <memory>
#include <utility>

namespace rookshot::content {

namespace sdf {

float Polygon(Vector2 p, std::span<const Vector2> points) {
  float best = 1e30f;
  bool inside = false;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Vector2 a = points[j];
    const Vector2 b = points[i];
    best = std::min(best, Segment(p, a, b));
    // Counts the edges crossed by a ray towards +x. Using the same strict test on both ends skips
    // horizontal edges, so the division never meets zero, and counts a vertex the ray passes
    // through only once.
    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
  }
  return inside ? -best : best;
}

// Fewer than two points leave the distance huge, so nothing gets drawn.
float Stroke(Vector2 p, std::span<const Vector2> points, float halfWidth) {
  float best = 1e30f;
  for (size_t i = 1; i < points.size(); ++i) best = std::min(best, Segment(p, points[i - 1], points[i]));
  return best - halfWidth;
}

}  // namespace sdf

// Gives steps + 1 points, both ends included; steps must be at least 1.
std::vector<Vector2> Arc(Vector2 centre, float radius, float fromDeg, float toDeg, int steps) {
  std::vector<Vector2> points;
  points.reserve(static_cast<size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::kDeg2Rad;
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return points;
}

std::vector<Vector2> Star(Vector2 centre, float outer, float inner) {
  std::vector<Vector2> points;
  for (int i = 0; i < 10; ++i) {
    // Starts at -90 degrees, which is up because y grows downwards; tips and notches then
    // alternate every 36 degrees.
    const float a = (-90.0f + 36.0f * static_cast<float>(i)) * Mathf::kDeg2Rad;
    const float r = i % 2 == 0 ? outer : inner;
    points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return points;
}

Canvas::Canvas(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::Blend(int x, int y, const Color& colour, float coverage) {
  Color& dst = At(x, y);
  // Opaque white at coverage 0.5 over opaque black gives sa 0.5, da 0.5 and a 1, so mid grey. Over
  // a clear pixel da is 0, and dividing by a keeps the white pure at alpha 0.5.
  const float sa = colour.a * coverage;
  const float da = dst.a * (1 - sa);
  const float a = sa + da;
  if (a <= 0) {
    dst = Color::Clear();
    return;
  }
  dst = {(colour.r * sa + dst.r * da) / a, (colour.g * sa + dst.g * da) / a, (colour.b * sa + dst.b * da) / a, a};
}

std::vector<uint8_t> Canvas::ToRgba8() const {
  std::vector<uint8_t> out(pixels_.size() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  // Rows is not const, but this callback only reads the pixels and writes its own row's bytes.
  const_cast<Canvas*>(this)->Rows([&](int y) {
    for (size_t i = static_cast<size_t>(y) * width_; i < static_cast<size_t>(y + 1) * width_; ++i) {
      out[i * 4 + 0] = byte(pixels_[i].r);
      out[i * 4 + 1] = byte(pixels_[i].g);
      out[i * 4 + 2] = byte(pixels_[i].b);
      out[i * 4 + 3] = byte(pixels_[i].a);
    }
  });
  return out;
}

const Texture& Canvas::AddTo(Batch& batch, std::string name) const {
  return batch.Make<Texture>(std::move(name), width_, height_, ToRgba8());
}

const Texture& Canvas::AddWithSprite(Batch& batch, const std::string& name, const Sprite::Border& border) const {
  const Texture& texture = AddTo(batch, name);
  auto sprite = std::make_unique<Sprite>(
      name, &texture, Rect{0, 0, static_cast<float>(texture.width), static_cast<float>(texture.height)});
  sprite->border = border;
  batch.Add(std::move(sprite));
  return texture;
}

}  // namespace rookshot::content
