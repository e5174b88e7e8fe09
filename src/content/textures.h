// Surface pictures for the 3D world: tiling ground, bark, foliage, stone,
// wood and metal textures, and the props atlas that lets a many-coloured
// prop (a tree, the barn, the rifle) be one mesh with one material.
#pragma once

#include <string_view>

#include "content/batch.h"
#include "platform/math.h"

namespace rookshot::content {

// The cells of the "props" atlas, four by four.
enum class Tile {
  kBark,
  kLeaves,
  kPineNeedles,
  kWood,
  kBarnRed,
  kRoof,
  kTrim,
  kMetal,
  kGunMetal,
  kStone,
  kRock,
  kPoleWood,
  kBrass,
  kLens,
  kCrowBlack,
  kGrass,
};
inline constexpr int kAtlasTiles = 4;
inline constexpr int kAtlasTileSize = 128;

// A tile's UV rectangle, inset so filtering never reaches the neighbours.
// UV (0, 0) is the picture's top-left.
Rect TileUv(Tile tile);

// Plain white (texture and sprite): the untextured look and flat UI fills.
void RegisterPlainWhite();

// The tiling surface textures ("bark", "grass", "ground_farm", ...) and the
// atlas "props".
Batch MakeSurfaceTextures();

}  // namespace rookshot::content
