// The overlay of the older level scenes: a pause button, the pause box, and
// 30 s of game time after the scene starts the result check, which freezes
// the game, raises the unlock progress ("L2") and opens the next-level box
// or the exit box. Levels count from 0 here; level k is build index k + 2.
#pragma once

#include <optional>

#include "platform/assets.h"
#include "platform/component.h"

namespace rookshot {

class FireButtonScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "FireButtonScript";
  static void Declare(TypeDecl<FireButtonScript>& d);

  enum State { kPlay = 0, kPauseBox = 1, kExitBox = 2, kNextLevelBox = 3 };

  // Kept for the whole run, across scene loads.
  static inline int score = 0;       // DummyTarget.score, copied every frame
  static inline int levelcount = 0;  // unlock progress: levels 1 to n + 1 open
  static inline int levelTemp = 0;   // the level being played, from 0

  // The progress after a result check: at most one step up.
  static int RaisedProgress(int levelcount, int score, int levelTemp);
  // The score a level needs for the next-level box; none outside 0 to 3.
  static std::optional<int> PassThreshold(int levelTemp);

  int gamestate = kPlay;
  AssetRef<Texture> pause;
  AssetRef<Texture> resume;
  AssetRef<Texture> restart;
  AssetRef<Texture> mainmenu;
  AssetRef<Texture> nextlevel;
  AssetRef<Texture> pausebox;
  AssetRef<Texture> exitbox;
  AssetRef<Texture> nextlevelbox;

  // Scheduled by name.
  void Timer();
  void timeScaleZero();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  void OpenPauseBox();
  void Resume();
  void RestartLevel();
  void GoToMenu();
  void GoToNextLevel();
  void DrawBox(const Texture* background);
};

}  // namespace rookshot
