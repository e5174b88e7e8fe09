// The menu front end: main menu, level screen, settings and quit dialogs,
// their buttons and the back key.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class MenuController final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "MenuController";
  static void Declare(TypeDecl<MenuController>& d);

  // The level the level screen's play button starts.
  static inline int selectedLevel = 1;

  Ref<GameObject> menuCanvas;
  Ref<GameObject> levelCanvas;
  Ref<GameObject> quitDialog;
  Ref<GameObject> settingDialog;
  // The loading panel, with the loader on it.
  Ref<GameObject> loading_level;
  Ref<GameObject> remove_ad_btn;
  // Entry n - 1 for level n.
  std::vector<Ref<Button>> levelBtns;
  Ref<GameObject> soundOn;
  Ref<GameObject> soundOff;
  Ref<GameObject> musicOn;
  Ref<GameObject> musicOff;
  Ref<GameObject> titleObj;
  // The settings dialog's language choice: the marker of the one chosen shows.
  Ref<GameObject> englishOn;
  Ref<GameObject> chineseOn;

  void playBtnClickedMenu();
  void backBtnClickLevels();
  void settingBtnClicked();
  void crossBtnClickSettingDialog();
  void soundToggleBtnClicked();
  void musicToggleBtnClicked();
  // The main menu's quit button: asks first, as the back key does.
  void quitBtnClicked();
  void yesBtnClickedQuitDialog();
  void noBtnClickedQuitDialog();
  void levelBtnClicked(int btn);
  void playBtnClickedLevel();
  // The game's pages in the browser ([links] in settings.ini).
  void moreBtnClicked();
  void fbBtnClicked();
  // The remove-ads offer through the payment sheet (remove_ads.h).
  void removeAdsBtnClick(std::string productId);
  // Copies the share text; no click, as before.
  void shareBtnClicked();
  // From the settings dialog: the older score-driven screens.
  void classicModeBtnClicked();
  // Opens the store scene.
  void storeBtnClicked();
  // "English" or "Chinese" into "m_Language"; anything else is ignored.
  void languageBtnClicked(std::string language);

  void Start() override;
  void Update() override;

 private:
  void sound_MusicSet();
  void Click();
  // A locked level's tile says what opens it.
  static void ExplainLocked(int level);
  void OpenQuitDialog();
};

}  // namespace rookshot
