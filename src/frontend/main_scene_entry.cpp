/*
 * Passes a one-time request across a scene change: Start sets the static flag before loading, and
 * TakeLevelScreen clears it so a later start sees false.
 */
#include "frontend/main_scene_entry.h"

#include "frontend/scene_flow.h"
#include "platform/scene_manager.h"

namespace rookshot {

void MainSceneEntry::Declare(TypeDecl<MainSceneEntry>& d) {
  d.Base<Behaviour>().Field("levelScreen", &MainSceneEntry::levelScreen).Static("openLevelScreen", &openLevelScreen);
}

bool MainSceneEntry::TakeLevelScreen() {
  const bool levels = openLevelScreen;
  openLevelScreen = false;
  return levels;
}

void MainSceneEntry::Start() {
  openLevelScreen = levelScreen;
  Scenes::LoadScene(kMainScene);
}

}  // namespace rookshot
