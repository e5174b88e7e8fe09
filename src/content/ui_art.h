// Pictures for the interface: panels and buttons drawn for nine-slice
// scaling, icons, the loading bar, the title logo, the scope and the
// crosshair. Each is registered as a Texture and a Sprite of one name.
//
// Palette: slate panels, amber buttons, cream glyphs with a dark ink
// outline, gold stars, so every picture reads on the others and on the 3D
// view behind them.
#pragma once

#include <span>
#include <string_view>

#include "content/batch.h"

namespace rookshot::content {

// The sprites drawn nine-slice and their borders in pixels (also set on
// each Sprite): the corners keep their size, the edges stretch one way,
// the middle both.
struct NineSlice {
  std::string_view sprite;
  float left;
  float top;
  float right;
  float bottom;
};

std::span<const NineSlice> NineSlices();

Batch MakeInterfaceArt();

}  // namespace rookshot::content
