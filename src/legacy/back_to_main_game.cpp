#include "legacy/back_to_main_game.h"

#include "legacy/layout.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"

namespace rookshot {

void BackToMainGame::Declare(TypeDecl<BackToMainGame>& d) {
  d.Base<Behaviour>()
      .Field("skin", &BackToMainGame::skin)
      .Method("mainGameBtnClicked", &BackToMainGame::mainGameBtnClicked);
}

void BackToMainGame::OnGUI() {
  const GUISkin* own = skin.Get();
  const GUIStyle* style = own != nullptr ? own->FindStyle("mainGame") : nullptr;
  if (style == nullptr) return;
  if (GUI::Button(classic::MenuMainGame(Screen::width(), Screen::height()), "", *style)) mainGameBtnClicked();
}

// No busy indicator: only the classic screens end it, and the main game
// does not come back to them.
void BackToMainGame::mainGameBtnClicked() { Scenes::LoadScene(kEntryScene); }

}  // namespace rookshot
