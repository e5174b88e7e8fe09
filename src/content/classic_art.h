// Pictures, the skin "ourSkin", a material and a clip for the older
// score-driven screens, in the interface art's palette (slate panels, amber
// buttons, cream glyphs with an ink outline). The skin is every GUI pass's
// starting skin: its default styles stay the engine's, so only the named and
// custom styles of those screens come from it.
//
// The runner rig ("Run" loops on it; the root belongs to the runner):
//
//   runner            Animation: Run
//     Body            cube, runner_coat
//       Head          cube, runner_coat
//       Tail          cube, runner_coat
//     LegFL LegFR LegBL LegBR   hips; each has a child "Shin" (cube)
#pragma once

namespace rookshot::content {

// Needs the interface art registered first: its icons are drawn in.
void RegisterClassicArt();

}  // namespace rookshot::content
