#include "platform/backend/sdl/overlay_cells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/backend/sdl/gpu_cache.h"
#include "platform/backend/sdl/quad_batch.h"

namespace rookshot::gl {
namespace {

// Overlays smaller than this draw as one quad: a few hundred pixels are
// not worth the runs.
constexpr int kSmallestSide = 64;
// Cells along the longer side: fine enough to follow a ring, coarse enough
// that the runs stay few.
constexpr int kCellsAcross = 64;

Color Texel(uint32_t rgba, const Color& tint) {
  uint8_t b[4];
  std::memcpy(b, &rgba, 4);
  return {b[0] / 255.0f * tint.r, b[1] / 255.0f * tint.g, b[2] / 255.0f * tint.b, b[3] / 255.0f * tint.a};
}

}  // namespace

OverlayCells::OverlayCells(const Texture& texture, const uint8_t* rgba) : width_(texture.width), height_(texture.height) {
  cell_ = std::max(1, (std::max(width_, height_) + kCellsAcross - 1) / kCellsAcross);
  columns_ = (width_ + cell_ - 1) / cell_;
  rows_ = (height_ + cell_ - 1) / cell_;
  cells_.resize(static_cast<size_t>(columns_) * rows_);
  const auto at = [&](int x, int y) {
    // The texture repeats, so filtering at an edge reads the other side.
    x = (x % width_ + width_) % width_;
    y = (y % height_ + height_) % height_;
    uint32_t v = 0;
    std::memcpy(&v, rgba + (static_cast<size_t>(y) * width_ + x) * 4, 4);
    return v;
  };
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const int x0 = column * cell_ - kMargin, x1 = std::min(width_, (column + 1) * cell_) + kMargin;
      const int y0 = row * cell_ - kMargin, y1 = std::min(height_, (row + 1) * cell_) + kMargin;
      const uint32_t first = at(x0, y0);
      bool same = true;
      for (int y = y0; y < y1 && same; ++y) {
        for (int x = x0; x < x1 && same; ++x) same = at(x, y) == first;
      }
      Cell& cell = cells_[static_cast<size_t>(row) * columns_ + column];
      if (!same) continue;
      const bool clear = (first >> 24) == 0;  // alpha, little-endian RGBA
      cell.kind = clear ? OverlayRun::Kind::kClear : OverlayRun::Kind::kFlat;
      cell.texel = first;
    }
  }
}

void OverlayCells::Runs(const Rect& rect, const Color& tint, std::vector<OverlayRun>& out) const {
  // Grid lines computed once each, so neighbouring runs share exact edges.
  std::vector<float> xs(columns_ + 1), ys(rows_ + 1);
  for (int i = 0; i <= columns_; ++i) {
    xs[i] = rect.x + rect.width * static_cast<float>(std::min(i * cell_, width_)) / static_cast<float>(width_);
  }
  for (int i = 0; i <= rows_; ++i) {
    ys[i] = rect.y + rect.height * static_cast<float>(std::min(i * cell_, height_)) / static_cast<float>(height_);
  }
  const auto u = [&](int column) { return static_cast<float>(std::min(column * cell_, width_)) / width_; };
  const auto v = [&](int row) { return static_cast<float>(std::min(row * cell_, height_)) / height_; };
  for (int row = 0; row < rows_; ++row) {
    const Cell* line = cells_.data() + static_cast<size_t>(row) * columns_;
    for (int start = 0; start < columns_;) {
      const Cell& first = line[start];
      int end = start + 1;
      while (end < columns_ && line[end].kind == first.kind &&
             (first.kind != OverlayRun::Kind::kFlat || line[end].texel == first.texel)) {
        ++end;
      }
      if (first.kind != OverlayRun::Kind::kClear) {
        OverlayRun run;
        run.kind = first.kind;
        run.rect = {xs[start], ys[row], xs[end] - xs[start], ys[row + 1] - ys[row]};
        run.uv = {u(start), v(row), u(end) - u(start), v(row + 1) - v(row)};
        run.color = first.kind == OverlayRun::Kind::kFlat ? Texel(first.texel, tint) : tint;
        if (run.color.a >= 0.004f) out.push_back(run);  // what the textured fill discards
      }
      start = end;
    }
  }
}

void DrawOverlay(QuadBatch& batch, GLuint texture, const OverlayCells& cells, const Rect& rect, const Color& tint,
                 bool flipped) {
  std::vector<OverlayRun> runs;
  cells.Runs(rect, tint, runs);
  // The runs do not overlap, so each kind of fill can go in one draw.
  for (const OverlayRun& run : runs) {
    if (run.Opaque()) batch.Solid(run.rect, run.color);
  }
  for (const OverlayRun& run : runs) {
    if (run.kind == OverlayRun::Kind::kFlat && !run.Opaque()) batch.Solid(run.rect, run.color);
  }
  for (const OverlayRun& run : runs) {
    if (run.kind != OverlayRun::Kind::kMixed) continue;
    const Rect uv = flipped ? Rect{run.uv.x, 1 - run.uv.y, run.uv.width, -run.uv.height} : run.uv;
    batch.Quad(texture, run.rect, uv, run.color);
  }
}

void CoveredByOverlay(const OverlayCells& cells, const Rect& rect, const Color& tint, std::vector<Rect>& out) {
  if (tint.a < 1) return;
  std::vector<OverlayRun> runs;
  cells.Runs(rect, tint, runs);
  for (const OverlayRun& run : runs) {
    if (run.Opaque()) out.push_back(run.rect);
  }
}

const OverlayCells* OverlayCache::Find(const Texture* texture, const Rect& rect) {
  if (texture == nullptr || texture->width < kSmallestSide || texture->height < kSmallestSide) return nullptr;
  // Made at first sight, whatever the size drawn: the pixels go once the
  // texture is on the GPU.
  Entry& entry = entries_[texture];
  if (entry.cells == nullptr || !PixelsUnchanged(*texture, entry.pixels)) {
    const uint8_t* rgba = textures_.Pixels(texture);
    if (rgba == nullptr) return nullptr;
    entry.cells = std::make_unique<OverlayCells>(*texture, rgba);
    entry.pixels = texture->pixels.data();
  }
  if (std::fabs(rect.width) * 2 < static_cast<float>(texture->width) ||
      std::fabs(rect.height) * 2 < static_cast<float>(texture->height)) {
    return nullptr;
  }
  return entry.cells.get();
}

}  // namespace rookshot::gl
