// The interface art's colours: slate panels, amber buttons, cream glyphs
// with a dark ink outline, gold stars, a red reticle.
#pragma once

#include "content/canvas.h"

namespace rookshot::content::palette {

inline constexpr Color kInk = Rgb(0x1b1d22);
inline constexpr Color kCream = Rgb(0xfff4e0);
inline constexpr Color kAmberTop = Rgb(0xf6bd4c);
inline constexpr Color kAmberBottom = Rgb(0xd9832a);
inline constexpr Color kAmberLip = Rgb(0x8f5418);
inline constexpr Color kSlateTop = Rgb(0x2c3845);
inline constexpr Color kSlateBottom = Rgb(0x1b222b);
inline constexpr Color kGoldTop = Rgb(0xffe07a);
inline constexpr Color kGoldBottom = Rgb(0xf0a020);
inline constexpr Color kReticleRed = Rgb(0xd8352a);

}  // namespace rookshot::content::palette
