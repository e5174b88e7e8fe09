// The scenes the store leaves for, "MainMenu_New" and
// "Kestrelvale_LevelSelection": each holds only this, which opens the main
// scene through its normal start, on the main menu or on the level screen.
#pragma once

#include "platform/component.h"

namespace rookshot {

class MainSceneEntry final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "MainSceneEntry";
  static void Declare(TypeDecl<MainSceneEntry>& d);

  // Open the main scene on the level screen rather than the main menu.
  bool levelScreen = false;

  // Whether the main scene now starting was asked for the level screen;
  // the request is used up.
  static bool TakeLevelScreen();

  void Start() override;

 private:
  static inline bool openLevelScreen = false;
};

}  // namespace rookshot
