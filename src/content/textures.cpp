// Each surface is a function of (u, v) in [0, 1) that tiles: its noise is
// sampled on lattices that wrap at whole periods. The same function paints
// the tiling texture and the atlas cell.
#include "content/textures.h"

#include <array>
#include <cmath>
#include <vector>

#include "content/canvas.h"
#include "content/noise.h"
#include "platform/assets.h"

namespace rookshot::content {
namespace {

using SurfaceFn = Color (*)(float u, float v);

// Tiling fBm: `px` x `py` cells across the picture.
float Tiled(float u, float v, int px, int py, uint32_t seed, int octaves = 4) {
  // The cell counts are passed again as the wrap periods, so the lattice at u = 1 is the one at u
  // = 0. Scaling u or v by a fraction before the call would break that and show a seam.
  return Fbm(u * static_cast<float>(px), v * static_cast<float>(py), seed, octaves, px, py);
}

// Folding the noise about 0.5 turns its mid level into ridge crests (0.5 gives 1, while 0 and 1
// give 0). With 10 cells across and 2 down, the ridges stretch along v.
Color Bark(float u, float v) {
  const float furrow = Tiled(u, v, 10, 2, 11, 3);
  const float ridge = 1.0f - std::fabs(furrow * 2 - 1);
  const float grain = Tiled(u, v, 32, 8, 12, 2);
  const Color light = Rgb(0x6b4c36);
  const Color dark = Rgb(0x2b1d14);
  return Scale(Mix(dark, light, SmoothStep(0.35f, 0.8f, ridge)), 0.8f + 0.4f * grain);
}

// The fine leaf noise drives both the pale tint and the brightness, so the palest spots are also
// the brightest.
Color Leaves(float u, float v) {
  const float blotch = Tiled(u, v, 6, 6, 21);
  const float leaf = Tiled(u, v, 24, 24, 22, 2);
  Color c = Mix(Rgb(0x2c4a1b), Rgb(0x5e8a32), SmoothStep(0.3f, 0.7f, blotch));
  c = Mix(c, Rgb(0x8fb64c), SmoothStep(0.62f, 0.8f, leaf) * 0.7f);
  return Scale(c, 0.75f + 0.4f * leaf);
}

// The shear adds v to u, a shift of exactly one tile, or 40 cells, from v = 0 to v = 1, so the
// streaks still meet at the edge. Half that slope would still land on a whole 20 cells, but not on
// the same ones.
Color PineNeedles(float u, float v) {
  // Needles lean across the tile: noise sheared along the diagonal.
  const float streak = Tiled(u + v, v, 40, 4, 31, 2);
  const float clump = Tiled(u, v, 5, 5, 32, 3);
  const Color c = Mix(Rgb(0x1c3320), Rgb(0x3d6236), SmoothStep(0.25f, 0.75f, clump));
  return Scale(c, 0.7f + 0.55f * streak);
}

// With 64 cells across u and only 6 along v, the noise stretches into thin upright blades; the
// bleached tint touches just the highest values.
Color Grass(float u, float v) {
  const float blades = Tiled(u, v, 64, 6, 41, 2);
  const float patch = Tiled(u, v, 4, 4, 42, 3);
  Color c = Mix(Rgb(0x3f6e24), Rgb(0x7da03e), SmoothStep(0.3f, 0.75f, patch));
  c = Mix(c, Rgb(0xb0ad5a), SmoothStep(0.7f, 0.9f, blades) * 0.5f);
  return Scale(c, 0.7f + 0.45f * blades);
}

Color Rock(float u, float v) {
  const float body = Tiled(u, v, 6, 6, 51, 5);
  // The distance from the 0.5 level is zero along the noise's contour lines, which gives thin
  // winding cracks instead of blobs.
  const float crack = std::fabs(Tiled(u, v, 8, 8, 52, 3) - 0.5f);
  const float lichen = Tiled(u, v, 10, 10, 53, 3);
  Color c = Mix(Rgb(0x55534f), Rgb(0x9a978f), body);
  c = Mix(c, Rgb(0x8c9454), SmoothStep(0.68f, 0.78f, lichen) * 0.6f);
  // Only distances under 0.04 darken, from a factor of 1.0 down to 0.55 on the contour itself.
  return Scale(c, 0.55f + 0.45f * SmoothStep(0.0f, 0.04f, crack));
}

Color Wood(float u, float v) {
  // Grain runs along u; rings wobble with low noise.
  const float wobble = Tiled(u, v, 2, 4, 61, 3);
  // Going from v = 0 to v = 1 adds 24 whole cycles, so the rings meet at the seam. The factor on v
  // must stay a whole number; the wobble tiles by itself.
  const float rings = 0.5f + 0.5f * std::sin((v * 24.0f + wobble * 5.0f) * Mathf::kPi * 2.0f);
  const float fibre = Tiled(u, v, 4, 64, 62, 2);
  const Color c = Mix(Rgb(0x6e4d2f), Rgb(0xa37b52), rings * 0.6f + fibre * 0.4f);
  return Scale(c, 0.85f + 0.25f * fibre);
}

// Swapping the arguments turns the grain to run along v. The swap keeps the tiling, since Wood
// wraps both ways.
Color PoleWood(float u, float v) {
  const Color c = Wood(v, u);
  const float grey = 0.55f;
  const float luma = (c.r + c.g + c.b) / 3.0f;
  // The result moves 55% of the way to a grey of the same average brightness, with green and blue
  // cut slightly to keep it warm.
  return Mix(c, Color{luma, luma * 0.95f, luma * 0.9f}, grey);
}

Color BarnRed(float u, float v) {
  // Vertical boards, eight to the tile, each a shade apart, dark seams.
  const float board = u * 8.0f;
  const int index = static_cast<int>(board);
  // This is the distance from the board's middle: 0 at the centre and 0.5 at either edge. Values
  // over 0.45 cover the outer 5% on each side, so a joint is a tenth of a board, about 1.6 pixels
  // in the 128-pixel texture.
  const float seam = std::fabs(board - std::floor(board) - 0.5f);
  const float shade = 0.85f + 0.25f * HashUnit(index % 8, 0, 71);
  const float weather = Tiled(u, v, 16, 3, 72, 3);
  Color c = Scale(Mix(Rgb(0x7a1f19), Rgb(0xa8392c), weather), shade);
  c = Mix(c, Rgb(0xc9b6a3), SmoothStep(0.72f, 0.9f, Tiled(u, v, 24, 12, 73, 2)) * 0.35f);
  return Scale(c, seam > 0.45f ? 0.45f : 1.0f);
}

// Sixteen whole waves cross the tile, so the ridges join at its edges. The rust noise has 8 cells
// by 2, which draws it out along v.
Color Roof(float u, float v) {
  // Corrugated sheet: ridges across u, rust streaks down v.
  const float ridge = 0.5f + 0.5f * std::cos(u * 16.0f * Mathf::kPi * 2.0f);
  const float rust = Tiled(u, v, 8, 2, 81, 3);
  const Color c = Mix(Rgb(0x4d5356), Rgb(0x7a5a3e), SmoothStep(0.55f, 0.8f, rust));
  return Scale(c, 0.7f + 0.35f * ridge);
}

Color Trim(float u, float v) {
  const float dirt = Tiled(u, v, 6, 6, 91, 3);
  return Scale(Rgb(0xe6e0d2), 0.8f + 0.2f * dirt);
}

Color Metal(float u, float v) {
  // Two cells along u against 96 along v make fine brush lines that run along u.
  const float brushed = Tiled(u, v, 2, 96, 101, 2);
  const float blotch = Tiled(u, v, 4, 4, 102, 3);
  return Scale(Rgb(0x8c9399), 0.75f + 0.2f * brushed + 0.15f * blotch);
}

Color GunMetal(float u, float v) {
  const float brushed = Tiled(u, v, 2, 96, 111, 2);
  return Scale(Rgb(0x2c3034), 0.85f + 0.3f * brushed);
}

Color Stone(float u, float v) {
  // Four courses of blocks, every other one shifted half a block.
  const float row = v * 4.0f;
  const int course = static_cast<int>(row);
  // Odd courses start half a block in. Four courses, an even number, keep the alternation intact
  // where the tile repeats in v.
  const float shift = course % 2 == 0 ? 0.0f : 0.5f;
  const float col = u * 3.0f + shift;
  const int block = static_cast<int>(std::floor(col));
  const float fx = col - std::floor(col);
  const float fy = row - std::floor(row);
  const float mortar = std::min(std::min(fx, 1 - fx) * 3.0f, std::min(fy, 1 - fy) * 4.0f) * 10.0f;
  // The remainder joins the blocks cut by the tile's edge: in a shifted course col runs from 0.5
  // to 3.5, so the last half is block 3, which takes the tone of block 0 at the left edge.
  const float tone = HashUnit(block % 3, course, 121);
  const float grit = Tiled(u, v, 12, 12, 122, 3);
  const Color stone = Scale(Mix(Rgb(0x7a7366), Rgb(0xa69e8c), tone), 0.8f + 0.3f * grit);
  // A mortar value of 0.3 or less is pure joint colour and 1 or more is pure stone, with a soft
  // edge between.
  return Mix(Rgb(0x4a463f), stone, SmoothStep(0.3f, 1.0f, mortar));
}

Color Brass(float u, float v) { return Scale(Rgb(0xc9a04a), 0.85f + 0.25f * Tiled(u, v, 2, 32, 131, 2)); }

// A plain gradient without noise: at u = 0 the weight falls from 1.0 at v = 0 to 0.2 at v = 1. Its
// top and bottom edges don't match, so it suits an atlas cell but not a repeating texture.
Color Lens(float u, float v) { return Mix(Rgb(0x0d1a2b), Rgb(0x2d5a7a), 1.0f - v * 0.8f + 0.1f * u); }

Color CrowBlack(float u, float v) {
  // Feather scallops with a faint blue sheen on their edges.
  const float fv = v * 10.0f + 0.5f * std::sin(u * 12.0f * Mathf::kPi);
  // The value climbs from 0 to 1 within each of the ten rows and then drops back, so the sheen
  // builds up over the last 30% and ends in a sharp edge.
  const float scallop = fv - std::floor(fv);
  const float sheen = SmoothStep(0.7f, 1.0f, scallop) * (0.5f + 0.5f * Tiled(u, v, 4, 4, 141, 2));
  return Mix(Rgb(0x101114), Rgb(0x2a3347), sheen * 0.8f);
}

// Loose feathers: a dark vane over a pale downy base, so a puff of them
// shows on dark soil as well as on grass.
Color Feather(float u, float v) {
  const float shaft = 1.0f - SmoothStep(0.0f, 0.06f, std::fabs(u - 0.5f));
  const float barbs = 0.5f + 0.5f * std::sin((v * 24.0f + std::fabs(u - 0.5f) * 10.0f) * Mathf::kPi);
  const Color down = Mix(Rgb(0x9aa0ab), Rgb(0xd4d8de), Tiled(u, v, 4, 4, 155, 2));
  const Color vane = Mix(Rgb(0x262a33), Rgb(0x4a5570), barbs * 0.6f);
  return Mix(Mix(down, vane, SmoothStep(0.35f, 0.75f, v)), Rgb(0xe6e8ec), shaft * 0.5f);
}

Color CrowBeak(float u, float v) { return Scale(Rgb(0x2b2a28), 0.85f + 0.3f * Tiled(u, v, 4, 8, 151, 2)); }

Color GroundFarm(float u, float v) {
  const float patch = Tiled(u, v, 3, 3, 161, 4);
  // Twelve whole furrows fit the tile along v. The noise is added to the phase in radians, so it
  // bends the rows without breaking the wrap.
  const float furrow = 0.5f + 0.5f * std::sin(v * 12.0f * Mathf::kPi * 2.0f + Tiled(u, v, 2, 2, 162, 2) * 3.0f);
  const float clod = Tiled(u, v, 32, 32, 163, 2);
  const Color soil = Scale(Mix(Rgb(0x4e3a28), Rgb(0x7a5c3e), furrow * 0.6f + clod * 0.4f), 0.9f);
  const Color grass = Scale(Mix(Rgb(0x5b7a2c), Rgb(0x9a9a48), Tiled(u, v, 24, 24, 164, 2)), 0.8f + 0.3f * clod);
  // The low-frequency patch noise chooses the cover: bare soil up to 0.4, full grass from 0.65 and
  // a mix between.
  return Mix(soil, grass, SmoothStep(0.4f, 0.65f, patch));
}

Color GroundWood(float u, float v) {
  const float moss = Tiled(u, v, 3, 3, 171, 4);
  const float litter = Tiled(u, v, 40, 40, 172, 2);
  const float twig = std::fabs(Tiled(u, v, 10, 10, 173, 2) - 0.5f);
  Color c = Mix(Rgb(0x2e261b), Rgb(0x4a5a28), SmoothStep(0.45f, 0.7f, moss));
  c = Mix(c, Rgb(0x7a4e26), SmoothStep(0.62f, 0.78f, litter) * 0.7f);
  // The weight is inverted because twigs lie where the distance is near zero; beyond 0.02 from the
  // contour the ground is unchanged.
  c = Mix(c, Rgb(0x1c160f), (1.0f - SmoothStep(0.0f, 0.02f, twig)) * 0.6f);
  return Scale(c, 0.8f + 0.3f * litter);
}

Color GroundVillage(float u, float v) {
  const float dust = Tiled(u, v, 4, 4, 181, 4);
  const float gravel = Tiled(u, v, 48, 48, 182, 1);
  const float weeds = Tiled(u, v, 5, 5, 183, 3);
  Color c = Mix(Rgb(0x6e604a), Rgb(0x9c8c6c), dust);
  // Faint grit: repeated every few metres, bright stones read as a pattern.
  c = Mix(c, Rgb(0xb4ab98), SmoothStep(0.7f, 0.85f, gravel) * 0.3f);
  // The edges run from high to low so that the weight grows as the gravel value falls, darkening
  // the low end where the line above lightens the high end. It relies on SmoothStep accepting them
  // in that order.
  c = Mix(c, Rgb(0x3a3328), SmoothStep(0.15f, 0.05f, gravel) * 0.25f);
  c = Mix(c, Rgb(0x7f7f3c), SmoothStep(0.62f, 0.75f, weeds) * 0.8f);
  return c;
}

// The blend layers: a second ground laid over the first in soft-edged
// patches (alpha), tiled at a length of their own so the two never repeat
// together.
float BlendMask(float u, float v, uint32_t seed) {
  // Two seeds are used, `seed` and the one after it, so a caller must keep both clear of its other
  // noise: 194 here also takes 195.
  const float patch = Tiled(u, v, 3, 3, seed, 4);
  const float fray = Tiled(u, v, 24, 24, seed + 1, 2);
  // The fray moves the patch value by at most 0.06 either way for noise in 0 to 1, enough to
  // roughen the border without making new patches far from it.
  return SmoothStep(0.42f, 0.6f, patch + 0.12f * (fray - 0.5f));
}

Color MeadowBlend(float u, float v) {
  // Lush grass with a scatter of pale flower heads.
  const float blade = Tiled(u, v, 64, 64, 191, 2);
  const float tone = Tiled(u, v, 6, 6, 192, 3);
  Color c = Mix(Rgb(0x4f7424), Rgb(0x86a03c), tone);
  c = Scale(c, 0.8f + 0.35f * blade);
  // Faint: each head is a hand across, and bright ones read as litter.
  c = Mix(c, Rgb(0xd8d4a0), SmoothStep(0.84f, 0.92f, Tiled(u, v, 96, 96, 193, 1)) * 0.3f);
  // The grass colour is painted over the whole tile and only alpha carries the patches, so blended
  // edges fade between true ground colours.
  return WithAlpha(c, BlendMask(u, v, 194));
}

Color MossBlend(float u, float v) {
  // Deep moss and fern, darker than the leaf litter round it.
  const float tuft = Tiled(u, v, 48, 48, 201, 2);
  const Color c = Scale(Mix(Rgb(0x2f4a1c), Rgb(0x5a7a2a), Tiled(u, v, 5, 5, 202, 3)), 0.75f + 0.4f * tuft);
  return WithAlpha(c, BlendMask(u, v, 203));
}

Color DryGrassBlend(float u, float v) {
  // Sun-bleached grass over the village's dust.
  const float blade = Tiled(u, v, 64, 64, 211, 2);
  const Color c = Scale(Mix(Rgb(0x8a8442), Rgb(0xb8a860), Tiled(u, v, 6, 6, 212, 3)), 0.8f + 0.3f * blade);
  return WithAlpha(c, BlendMask(u, v, 213));
}

// One tiling texture: the asset name it is registered under, its side in pixels and its painter.
// The painter's address also serves as its identity when the atlas looks for a finished copy.
struct Surface {
  const char* name;
  int size;
  SurfaceFn paint;
};

constexpr std::array kSurfaces{
    Surface{"bark", 128, Bark},
    Surface{"leaves", 128, Leaves},
    Surface{"pine_needles", 128, PineNeedles},
    Surface{"grass", 128, Grass},
    Surface{"rock", 128, Rock},
    Surface{"wood", 128, Wood},
    Surface{"barn_red", 128, BarnRed},
    Surface{"stone", 128, Stone},
    Surface{"metal", 128, Metal},
    Surface{"crow_black", 64, CrowBlack},
    Surface{"crow_beak", 32, CrowBeak},
    Surface{"feather", 32, Feather},
    Surface{"ground_farm", 256, GroundFarm},
    Surface{"ground_wood", 256, GroundWood},
    Surface{"ground_village", 256, GroundVillage},
    Surface{"ground_farm_blend", 256, MeadowBlend},
    Surface{"ground_wood_blend", 256, MossBlend},
    Surface{"ground_village_blend", 256, DryGrassBlend},
    Surface{"brass", 32, Brass},
};

// In Tile order.
constexpr std::array<SurfaceFn, kAtlasTiles * kAtlasTiles> kTilePaint{
    Bark,     Leaves, PineNeedles, Wood,     BarnRed, Roof, Trim,      Metal,
    GunMetal, Stone,  Rock,        PoleWood, Brass,   Lens, CrowBlack, Grass,
};

// Rebuilds a surface's pixels from nothing, for the remake callbacks. The painters depend only on
// (u, v) and fixed seeds, so the result matches the first painting.
std::vector<uint8_t> Painted(int size, SurfaceFn paint) {
  Canvas canvas(size, size);
  canvas.Shade(paint);
  return canvas.ToRgba8();
}

// The atlas's cells in Tile order; a surface already painted at the cell's
// size (in `painted`, beside kSurfaces) is copied, not repainted.
Canvas PaintAtlas(const std::vector<Canvas>& painted) {
  constexpr int kSide = kAtlasTiles * kAtlasTileSize;
  Canvas atlas(kSide, kSide);
  for (size_t tile = 0; tile < kTilePaint.size(); ++tile) {
    const Canvas* source = nullptr;
    for (size_t i = 0; i < painted.size(); ++i) {
      // Both the painter and the size must match, since the copy below is pixel for pixel with no
      // scaling.
      if (kSurfaces[i].paint == kTilePaint[tile] && kSurfaces[i].size == kAtlasTileSize) source = &painted[i];
    }
    Canvas cell(kAtlasTileSize, kAtlasTileSize);
    // Without a match the tile is painted here, so an empty `painted` list still gives a complete
    // atlas.
    if (source == nullptr) cell.Shade(kTilePaint[tile]);
    const Canvas& from = source != nullptr ? *source : cell;
    // Tiles fill the atlas row by row. With four to a side, index 6 lands in column 2, row 1.
    // TileUv does the same arithmetic, so the two must change together.
    const int ox = static_cast<int>(tile % kAtlasTiles) * kAtlasTileSize;
    const int oy = static_cast<int>(tile / kAtlasTiles) * kAtlasTileSize;
    for (int y = 0; y < kAtlasTileSize; ++y) {
      for (int x = 0; x < kAtlasTileSize; ++x) atlas.At(ox + x, oy + y) = from.At(x, y);
    }
  }
  return atlas;
}

}  // namespace

Rect TileUv(Tile tile) {
  constexpr float kCell = 1.0f / kAtlasTiles;
  // Six texels, as a fraction of the atlas side, are trimmed from every edge of the cell. This
  // keeps filtering and the first smaller mip levels from picking up the neighbouring tile; a
  // 128-texel cell would expose 116.
  constexpr float kInset = 6.0f / (kAtlasTiles * kAtlasTileSize);
  const int index = static_cast<int>(tile);
  const float x = static_cast<float>(index % kAtlasTiles) * kCell;
  const float y = static_cast<float>(index / kAtlasTiles) * kCell;
  return {x + kInset, y + kInset, kCell - 2 * kInset, kCell - 2 * kInset};
}

// Registers directly instead of through a batch. The store's tinted materials look this texture up
// by name, so it has to exist before they are made.
void RegisterPlainWhite() {
  const Texture& white = Assets::Make<Texture>("white", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  Assets::Make<Sprite>("white", &white, Rect{0, 0, 1, 1});
}

// Paints the surfaces first and keeps their canvases, so the atlas can reuse any of the right
// size. Each texture also gets a callback that can produce its pixels again later.
Batch MakeSurfaceTextures() {
  Batch batch;
  std::vector<Canvas> painted;
  for (const Surface& surface : kSurfaces) {
    // This reference is good only until the next emplace_back, which may move the canvases, so it
    // must not outlive the loop pass.
    Canvas& canvas = painted.emplace_back(surface.size, surface.size);
    canvas.Shade(surface.paint);
    batch.SetRemake(canvas.AddTo(batch, surface.name), [surface] { return Painted(surface.size, surface.paint); });
  }
  // The remake passes an empty list because the canvases are gone once this function returns; it
  // repaints every cell, slower but with the same painters.
  batch.SetRemake(PaintAtlas(painted).AddTo(batch, "props"), [] { return PaintAtlas({}).ToRgba8(); });
  return batch;
}

}  // namespace rookshot::content
