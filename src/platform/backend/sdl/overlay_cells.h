// Overlay pictures (the scope, vignettes, frames) drawn as what they are
// made of: a coarse grid over the texture, each cell clear (not drawn),
// flat (one colour, drawn untextured, and without blending when opaque) or
// mixed (drawn from the texture as before). The opaque cells also tell the
// 3D view which pixels it need not draw.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/assets.h"

namespace rookshot::gl {

class QuadBatch;
class TextureCache;

struct OverlayRun {
  enum class Kind : uint8_t { kClear, kFlat, kMixed };
  Kind kind = Kind::kClear;
  Rect rect;   // screen pixels
  Rect uv;     // into the texture, for mixed runs
  Color color;  // flat runs: the texel times the tint
  bool Opaque() const { return kind == Kind::kFlat && color.a >= 1; }
};

class OverlayCells {
 public:
  // Texels round a cell that must match it too: filtering reads that far
  // (bilinear, and one mip level down).
  static constexpr int kMargin = 4;

  // `rgba`: the texture's pixels (its own, or painted again).
  OverlayCells(const Texture& texture, const uint8_t* rgba);
  // The whole texture over `rect`, tinted: clear cells left out, runs of
  // alike cells along each row merged.
  void Runs(const Rect& rect, const Color& tint, std::vector<OverlayRun>& out) const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  struct Cell {
    OverlayRun::Kind kind = OverlayRun::Kind::kMixed;
    uint32_t texel = 0;  // RGBA, flat cells
  };
  int width_ = 0;
  int height_ = 0;
  int cell_ = 1;  // texels a side
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
};

// `texture` (its GL name) over `rect`, tinted, cell run by cell run;
// `flipped` reads its rows bottom up.
void DrawOverlay(QuadBatch& batch, GLuint texture, const OverlayCells& cells, const Rect& rect, const Color& tint,
                 bool flipped = false);
// The screen rects that drawing leaves opaque.
void CoveredByOverlay(const OverlayCells& cells, const Rect& rect, const Color& tint, std::vector<Rect>& out);

// One analysis per texture for the run, redone when its pixels change.
class OverlayCache {
 public:
  // Reads pictures whose pixels went through `textures`.
  explicit OverlayCache(TextureCache& textures) : textures_(textures) {}
  // Null when splitting would not pay or could show: a small texture, or
  // one drawn at under half its size (where coarser mip levels blur cells
  // into each other).
  const OverlayCells* Find(const Texture* texture, const Rect& rect);

 private:
  struct Entry {
    const uint8_t* pixels = nullptr;
    std::unique_ptr<OverlayCells> cells;
  };
  TextureCache& textures_;
  std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace rookshot::gl
