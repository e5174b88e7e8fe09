// Where the older screens put their controls, from the screen size W x H in
// pixels. `W / 20` style terms are integer divisions done before any
// conversion; `0.15f * W` style terms are single-precision products. These
// formulas are the screens' stored look: keep them exactly as written.
#pragma once

#include "platform/math.h"

namespace rookshot::classic {

// -- Gameplay overlay (FireButtonScript) ------------------------------------
Rect PauseButton(int w, int h);
Rect BoxBackground(int w, int h);
// Slot 1 to 3 of a box's button row.
Rect BoxSlot(int slot, int w, int h);

// -- Menu (guimain) -----------------------------------------------------------
Rect MenuTitle(int w, int h);
Rect MenuPlay(int w, int h);
Rect MenuDeveloperPage(int w, int h);
// The sound-on and the sound-off button share it.
Rect MenuSound(int w, int h);
Rect MenuQuitBox(int w, int h);
Rect MenuQuit(int w, int h);
Rect MenuBack(int w, int h);
// Not one of the menu's own: the way back to the main game (BackToMainGame),
// in the corner none of the above reaches.
Rect MenuMainGame(int w, int h);

// -- Level picker (levels): slot 1 to 8, four a row ----------------------------
Rect LevelSlot(int slot, int w, int h);

// -- End screen (GameEnd) -------------------------------------------------------
Rect EndTitle(int w, int h);
Rect EndMenu(int w, int h);
Rect EndQuit(int w, int h);

// -- Help (HowTo): fixed, whatever the screen -----------------------------------
inline constexpr Rect kHelpArea{20, 20, 300, 170};

}  // namespace rookshot::classic
