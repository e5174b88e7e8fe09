// The classic menu's way back to the main game: a button in the free corner
// below the sound toggle and right of play, clear of every control the
// menu draws, that opens the main scene on its main menu.
#pragma once

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/gui.h"

namespace rookshot {

class BackToMainGame final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BackToMainGame";
  static void Declare(TypeDecl<BackToMainGame>& d);

  // The scene that opens the main scene through its normal start.
  static constexpr const char* kEntryScene = "MainMenu_New";

  AssetRef<GUISkin> skin;  // its "mainGame" style

  void OnGUI() override;
  // What the button does; reachable by name from a drive script.
  void mainGameBtnClicked();
};

}  // namespace rookshot
