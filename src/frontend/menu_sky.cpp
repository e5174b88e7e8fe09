/*
 * Checks once at Start and sets the assigned material only if RenderSettings holds no skybox.
 */
#include "frontend/menu_sky.h"

#include "platform/render.h"

namespace rookshot {

void MenuSky::Declare(TypeDecl<MenuSky>& d) { d.Base<Behaviour>().Field("sky", &MenuSky::sky); }

void MenuSky::Start() {
  if (RenderSettings::skybox() == nullptr && sky) RenderSettings::SetSkybox(sky.Get());
}

}  // namespace rookshot
