#include "legacy/how_to.h"

#include <string>

#include "legacy/layout.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/world.h"

namespace rookshot {

// The spaces are part of it: the preset name follows the last line's five.
const char HowTo::kHelpText[] =
    "\n  How to play\n\n   - Shoot :Left Mouse\n   - Zoom :Right Mouse\n   - Zoom Scale:Scroll Mouse\n   - Keep Breath "
    ":Hold Left Shift\n   - Switch Guns :Q \n   - Change Bullet Action :F \n     ";

void HowTo::Declare(TypeDecl<HowTo>& d) { d.Base<Behaviour>().Field("presetname", &HowTo::presetname); }

void HowTo::OnGUI() {
  GUI::TextArea(classic::kHelpArea, kHelpText + presetname);
  // Looked up every pass; a scene without one leaves F doing nothing.
  ActionCamera* camera = World::Current().FindObjectOfType<ActionCamera>();
  if (camera == nullptr || !Input::GetKeyDown("f")) return;
  camera->presetIndex += 1;
  presetname = "Preset " + std::to_string(camera->presetIndex);
  if (camera->presetIndex >= static_cast<int>(camera->Presets().size())) {
    camera->presetIndex = -1;
    presetname = kRandomPresets;
  }
}

}  // namespace rookshot
