/*
 * OnGUI works out its rectangles from the current screen size and tests both buttons on each pass,
 * keeping no state of its own.
 */
#include "legacy/game_end.h"

#include "gameplay/dummy_target.h"
#include "legacy/classic.h"
#include "legacy/layout.h"
#include "platform/application.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"

namespace rookshot {

void GameEnd::Declare(TypeDecl<GameEnd>& d) {
  d.Base<Behaviour>().Field("texture", &GameEnd::texture).Field("menu", &GameEnd::menu).Field("quite", &GameEnd::quite);
}

void GameEnd::OnGUI() {
  const int w = Screen::width();
  const int h = Screen::height();
  GUI::DrawTexture(classic::EndTitle(w, h), texture.Get());
  if (GUI::Button(classic::EndMenu(w, h), menu.Get(), "play")) {
    Log("start");
    // The score is static and does not go away with the scene, so it is cleared by hand on the way
    // out.
    DummyTarget::score = 0;
    Scenes::LoadScene(classic::kMenuScene);
  }
  if (GUI::Button(classic::EndQuit(w, h), quite.Get(), "Quite")) {
    Log("quite");
    Application::Quit();
  }
}

}  // namespace rookshot
